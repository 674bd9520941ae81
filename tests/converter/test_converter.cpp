// The converter's window: loading by the open dialog's filter entry, Save as,
// Convert to a data base or a spreadsheet, errors, the help window and the
// about box.
#include "ui/table_model.h"
#include "converter/ConverterWindow.h"
#include "converter/ConverterHelpWindow.h"

#include "core/database.h"
#include "core/error.h"
#include "tests/common/fake_desktop.h"
#include "core/spreadsheet.h"
#include "ui/splash.h"
#include "tests/common/test_util.h"
#include "core/textfile.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>
#include <unistd.h>

using kor::test::writeTemp;

namespace {

class Converter : public ::testing::Test {
protected:
    // Declared before the window, so it is constructed first and destroyed last: the window lives
    // wholly within its lifetime. Its error and message lists grow over a test, so counts include
    // earlier steps unless the test clears them.
    kor::FakeDesktop dlg;
    QTemporaryDir dir;
    std::unique_ptr<cv::ConverterWindow> w = std::make_unique<cv::ConverterWindow>();

    QString path(const QString& name) const { return dir.filePath(name); }
    QString file(const QString& name, const QByteArray& bytes) const { return writeTemp(dir, name, bytes); }

    // The filter number counts from 1 in the order of the open dialog's entries: 1 is Excel files,
    // 2 the data base, 3 text, 4 CSV. It decides the reader, whatever the file's extension.
    void open(const QString& p, int filter)
    {
        // The answer has to be there before the trigger: the action's handler runs inside
        // trigger() and asks for the file there.
        dlg.answerFile(p, filter);
        w->OpenAction->trigger();
    }
    // The save dialog has its own order, so the same number means something else than in open(): 1
    // is the data base, 2 the Excel files.
    void saveAs(const QString& p, int filter)
    {
        dlg.answerFile(p, filter);
        w->SaveAction->trigger();
    }
    // Writes to the target of the last Save as, in the format the format box shows. The outcome is
    // read from dlg.messages, dlg.errors and the folder.
    void convert() { w->ConvertAction->trigger(); }

    // Fills the grid as a load would: cols x rows, columns given top down.
    void setGrid(const std::vector<std::vector<QString>>& columns, int rows)
    {
        // The whole refill happens inside the model's change(), since it alters the table behind
        // the model, sizes included.
        w->Model->change([&] {
            // Reset first, or cells of the earlier table could remain where the new columns are
            // shorter.
            w->Table.reset();
            w->Table.setColCount(int(columns.size()));
            w->Table.setRowCount(rows);
            // A column may hold fewer cells than there are rows; the rest are not set and read as
            // empty. With 5 rows, a column given as {"", "7"} has rows 2 to 4 empty.
            for (size_t c = 0; c < columns.size(); ++c)
                for (size_t r = 0; r < columns[c].size(); ++r) w->Table.setCell(int(c), int(r), columns[c][r]);
        });
    }
    // A grid loaded from a data base file, with Save as done to `target`.
    void loadAndTarget(const QString& target, int saveFilter)
    {
        // The first two lines are the size, 2 columns by 4 rows. The cells follow column by
        // column: A, 1,5 and 2 go to column 0, then the word B opens column 1, which gets 3. The
        // fourth row stays empty.
        open(file(QStringLiteral("in.kvb"), "2\r\n4\r\nA\r\n1,5\r\n2\r\nB\r\n3\r\n"), 2);
        // An ASSERT leaves only this helper: after a failure here the Save as is skipped, but the
        // calling test still goes on.
        ASSERT_TRUE(dlg.errors.isEmpty()) << dlg.errors.join('\n').toStdString();
        saveAs(target, saveFilter);
    }
    // Reads down to the grid's row count, so empty cells below the stored ones are in the list,
    // while cells stored below the last grid row are not.
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < w->Table.rowCount(); ++r) out.append(w->Table.cell(c, r));
        return out;
    }
};

// A spreadsheet written by the export, or a skip while it is not there yet.
#define EXPORT_OR_SKIP(table, cols, rows, p)                                                   \
    do {                                                                                       \
        try {                                                                                  \
            kor::exportSpreadsheet(table, cols, rows, p);                                      \
        } catch (const kor::Error& e) {                                                        \
            FAIL() << e.message().toStdString();                                               \
        }                                                                                      \
    } while (0)

// One text per entry, as caption, bar, shortcut; a separator becomes a single dash. An entry
// without a shortcut keeps the bar at its end, as in "About|".
QStringList menuTexts(QMenu* m)
{
    QStringList out;
    for (QAction* a : m->actions())
        out.append(a->isSeparator() ? QStringLiteral("-") : a->text() + QLatin1Char('|') + a->shortcut().toString());
    return out;
}

}  // namespace

TEST_F(Converter, WindowAtStart)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("\"KORVANE\" Converter"));
    EXPECT_EQ(w->width(), 489);
    // The menu bar's height depends on the style and font, so it is taken off before comparing:
    // 295 is the height that remains for the rest of the window.
    EXPECT_EQ(w->height() - w->menuBar()->sizeHint().height(), 295);
    // Nothing is loaded yet, although the grid already shows five rows and columns. The same state
    // keeps Save as and Convert disabled in the table below.
    EXPECT_FALSE(w->TableLoaded);

    struct {
        QAction* action;
        const char* name;
        const char* caption;
        // Null where no tool tip is expected; the loop then leaves the tool tip unchecked.
        const char* hint;
        QKeySequence shortcut;
        bool enabled;
    } actions[] = {
        {w->OpenAction, "OpenAction", "Open data base", "Open data base", QKeySequence::Open, true},
        {w->SaveAction, "SaveAction", "Save as...", "Save as...", QKeySequence::Save, false},
        {w->ConvertAction, "ConvertAction", "Convert", "Convert", QKeySequence(QStringLiteral("Ctrl+Alt+C")), false},
        {w->ConvKVBAction, "ConvKVBAction", "Convert To *.kvb", nullptr, {}, true},
        {w->ConvXLSAction, "ConvXLSAction", "Convert To *.xls", nullptr, {}, true},
    };
    for (const auto& a : actions) {
        ASSERT_NE(a.action, nullptr) << a.name;
        // The object names matter as well as the members: lookups by name must find the very same
        // action.
        EXPECT_EQ(w->findChild<QAction*>(QLatin1String(a.name)), a.action);
        EXPECT_EQ(a.action->text(), QString::fromUtf8(a.caption));
        if (a.hint) { EXPECT_EQ(a.action->toolTip(), QString::fromUtf8(a.hint)); }
        EXPECT_EQ(a.action->shortcut(), a.shortcut) << a.name;
        EXPECT_EQ(a.action->isEnabled(), a.enabled) << a.name;
    }

    // Tool bar: open, save, separator, format box, convert.
    EXPECT_EQ(w->ToolBar1->height(), 23);
    const QList<QAction*> bar = w->ToolBar1->actions();
    ASSERT_EQ(bar.size(), 5);
    EXPECT_EQ(bar[0], w->OpenAction);
    EXPECT_EQ(bar[1], w->SaveAction);
    EXPECT_TRUE(bar[2]->isSeparator());
    // A tool bar holds a plain widget through an action made for it, so the box is reached by way
    // of that action.
    EXPECT_EQ(w->ToolBar1->widgetForAction(bar[3]), w->ComboBox1);
    EXPECT_EQ(bar[4], w->ConvertAction);
    EXPECT_EQ(w->findChild<QToolButton*>(QStringLiteral("ToolButton4"))->defaultAction(), w->ConvertAction);
    EXPECT_FALSE(w->OpenAction->icon().isNull());
    EXPECT_EQ(w->ComboBox1->width(), 67);
    EXPECT_TRUE(w->ComboBox1->isEditable());
    ASSERT_EQ(w->ComboBox1->count(), 2);
    EXPECT_EQ(w->ComboBox1->itemText(0), QStringLiteral("kvb"));
    EXPECT_EQ(w->ComboBox1->itemText(1), QStringLiteral("xls, xlsx"));
    EXPECT_EQ(w->ComboBox1->currentIndex(), 0);

    // Menus.
    QStringList titles;
    for (QAction* a : w->menuBar()->actions()) titles.append(a->text());
    EXPECT_EQ(titles, (QStringList{"&File", "&Tools", "&Service", "&Help"}));  // marked for Alt and the letter
    // The designed entries, then ours: Reload.
    EXPECT_EQ(menuTexts(w->File1),
              (QStringList{"Open data base|Ctrl+O", "Save as...|Ctrl+S", "Exit|Alt+F4", "-", "Reload|F5"}));
    EXPECT_EQ(menuTexts(w->Tools1), (QStringList{"Convert|Ctrl+Alt+C"}));
    EXPECT_EQ(menuTexts(w->Service1), (QStringList{"Hide toolbar|"}));
    EXPECT_TRUE(w->Hidetoolbar1->isCheckable());
    EXPECT_FALSE(w->Hidetoolbar1->isChecked());
    EXPECT_EQ(menuTexts(w->Help1), (QStringList{"About|"}));

    // Grid: five by five, empty, no fixed rows or columns, not editable.
    EXPECT_EQ(w->Model->columnCount(), 5);
    EXPECT_EQ(w->Model->rowCount(), 5);
    EXPECT_TRUE(w->StringGrid1->horizontalHeader()->isHidden());
    EXPECT_TRUE(w->StringGrid1->verticalHeader()->isHidden());
    // Checked at the model and at the view: the flag keeps cells from being editable at all, the
    // triggers keep the view from starting an editor.
    EXPECT_FALSE(w->Model->flags(w->Model->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(w->StringGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);

    // The about box and the help window exist, hidden.
    ASSERT_NE(w->AboutBox, nullptr);
    ASSERT_NE(w->Form3, nullptr);
    EXPECT_FALSE(w->AboutBox->isVisible());
    EXPECT_FALSE(w->Form3->isVisible());
    EXPECT_EQ(w->AboutBox->size(), QSize(800, 270));
    EXPECT_EQ(w->Form3->size(), QSize(250, 350));
    EXPECT_EQ(w->Form3->windowTitle(), QStringLiteral("Help"));
    EXPECT_FALSE(w->Form3->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

TEST_F(Converter, OpenChoosesTheReaderByTheFilterEntry)
{
    // One set of bytes read in two ways. As a data base the first two lines are the size and five
    // cells remain; as text all seven lines are cells of one column.
    const QByteArray sevenLines = "2\r\n4\r\nA\r\n1,5\r\n2\r\nB\r\n3\r\n";
    struct Case {
        const char* name;
        QByteArray bytes;
        int filter;
        int cols, rows;
        QStringList col0, col1;
    } cases[] = {
        // A data base, also under another extension.
        {"a.kvb", sevenLines, 2, 2, 4, {"A", "1,5", "2", ""}, {"B", "3", "", ""}},
        {"a.txt", sevenLines, 2, 2, 4, {"A", "1,5", "2", ""}, {"B", "3", "", ""}},
        // The same lines as a one-column text file.
        {"b.kvb", sevenLines, 3, 1, 7, {"2", "4", "A", "1,5", "2", "B", "3"}, {}},
        // A declared size larger than the cells, and a cell line that is a number first.
        {"c.kvb", "3\r\n3\r\n7\r\nx\r\n", 2, 3, 3, {"7", "", ""}, {"x", "", ""}},
    };
    // The cases share one window, so each open after the first must also replace the table of the
    // case before. In c.kvb the number 7 comes first, with no column to continue, and still starts
    // column 0; the word x opens column 1, and the third declared column stays empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(file(QString::fromUtf8(c.name), c.bytes), c.filter);
        EXPECT_TRUE(dlg.errors.isEmpty()) << dlg.errors.join('\n').toStdString();
        EXPECT_EQ(w->Table.colCount(), c.cols);
        EXPECT_EQ(w->Table.rowCount(), c.rows);
        EXPECT_EQ(w->Model->columnCount(), c.cols);
        EXPECT_EQ(w->Model->rowCount(), c.rows);
        EXPECT_EQ(column(0), c.col0);
        // An empty list means column 1 is not compared, as for the text file, which has one column
        // only.
        if (!c.col1.isEmpty()) { EXPECT_EQ(column(1), c.col1); }
        EXPECT_EQ(w->Model->data(w->Model->index(0, 0)).toString(), c.col0[0]);
        EXPECT_TRUE(w->TableLoaded);
        EXPECT_TRUE(w->SaveAction->isEnabled());
        // A load alone is not enough for Convert: it also needs a target, which only Save as
        // gives.
        EXPECT_FALSE(w->ConvertAction->isEnabled());
    }
    const kor::FileRequest& r = dlg.fileRequests.first();
    EXPECT_EQ(r.title, QStringLiteral("Open data base"));
    EXPECT_EQ(r.filter, QStringLiteral("Excel files|*.xls;*.xlsx|KORVANE system data base|*.kvb|Txt files|*.txt|CSV files|*.csv;*.tsv"));
    // The entry chosen last is offered again.
    EXPECT_EQ(dlg.fileRequests.last().filterIndex, 3);
}

TEST_F(Converter, ReaderErrorsKeepWhatWasLoaded)
{
    struct Case {
        const char* name;
        // An empty but non-null array, as for empty.txt, still makes a file of no bytes.
        QByteArray bytes;  // null: the file does not exist
        int filter;
        const char* error;  // part of the message
        // The size left after the failure shows how far the reader came. In bad.kvb the column
        // count 2 was read before 'x' failed as the row count, giving 2 by 1; in bad0.kvb the
        // first line fails, giving 1 by 1. The CSV file is turned away earlier, so the starting 5
        // by 5 remains.
        int cols, rows;
    } cases[] = {
        {"bad.kvb", "2\r\nx\r\nA\r\n", 2, "'x' is not a valid integer value", 2, 1},
        {"bad0.kvb", "two\r\n4\r\n", 2, "'two' is not a valid integer value", 1, 1},
        {"empty.txt", "", 3, "", 1, 1},
        {"missing.kvb", QByteArray(), 2, "missing.kvb", 1, 1},
        // A binary file under "Excel files" that is no workbook.
        {"picture.txt", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10), 1, "neither an .xlsx", 1, 1},
        // A binary file under "CSV files": refused before the import dialog,
        // so the grid stays as it was.
        {"binary.csv", QByteArray("a;b\0\0;c", 7), 4, "it holds NUL bytes", 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a window in its starting state, since the sizes expected are those a
        // first load leaves behind; the fixture's own window is not used.
        auto win = std::make_unique<cv::ConverterWindow>();
        dlg.errors.clear();
        const QString p = c.bytes.isNull() ? path(QString::fromUtf8(c.name)) : file(QString::fromUtf8(c.name), c.bytes);
        dlg.answerFile(p, c.filter);
        win->OpenAction->trigger();
        // Must stop the test on failure, because the next line reads the first error. For
        // empty.txt the expected part is empty and matches any message, so there this count is the
        // real check.
        ASSERT_EQ(dlg.errors.size(), 1);
        EXPECT_TRUE(dlg.errors[0].contains(QString::fromUtf8(c.error))) << dlg.errors[0].toStdString();
        EXPECT_EQ(win->Table.colCount(), c.cols);
        EXPECT_EQ(win->Table.rowCount(), c.rows);
        EXPECT_EQ(win->Model->columnCount(), c.cols);
        EXPECT_TRUE(win->Table.cell(0, 0).isEmpty());
        EXPECT_FALSE(win->SaveAction->isEnabled());
        EXPECT_FALSE(win->TableLoaded);
        EXPECT_TRUE(dlg.messages.isEmpty());
    }
}

TEST_F(Converter, CancelledOpenChangesNothing)
{
    // The window has both a table and a target, so a cancelled dialog that cleared either would
    // show in the two checks at the end.
    loadAndTarget(path(QStringLiteral("out")), 1);
    dlg.cancelFile();
    w->OpenAction->trigger();
    EXPECT_EQ(w->Table.cell(0, 0), QStringLiteral("A"));
    EXPECT_TRUE(w->ConvertAction->isEnabled());
}

TEST_F(Converter, NextLoadEmptiesThePreviousTableAndDisablesConvert)
{
    // A long first table, then a shorter one with a larger declared size: none
    // of the first table's cells may show through or be written again.
    open(file(QStringLiteral("long.kvb"), "2\r\n6\r\nA\r\n1\r\n2\r\n3\r\n4\r\n5\r\nB\r\n9\r\n8\r\n7\r\n"), 2);
    saveAs(path(QStringLiteral("out")), 1);
    ASSERT_TRUE(w->ConvertAction->isEnabled());
    open(file(QStringLiteral("short.kvb"), "3\r\n6\r\nX\r\n1\r\n"), 2);
    EXPECT_FALSE(w->ConvertAction->isEnabled());
    EXPECT_TRUE(w->SaveAction->isEnabled());
    // The rows not given in the short file read as empty, where the first table had 2, 3, 4 and 5.
    EXPECT_EQ(column(0), (QStringList{"X", "1", "", "", "", ""}));
    EXPECT_EQ(column(1), (QStringList{"", "", "", "", "", ""}));
    // The grid is three columns wide as declared, but only one holds cells. Leftovers of the first
    // table's B column would make this 2.
    EXPECT_EQ(w->Table.storedCols(), 1);

    // A text file after it: one column only.
    open(file(QStringLiteral("t.txt"), "T\r\n5\r\n"), 3);
    EXPECT_EQ(w->Table.colCount(), 1);
    EXPECT_EQ(column(0), (QStringList{"T", "5"}));
    // The load disabled Convert again, so the target has to be chosen anew, even though the name
    // is the same.
    saveAs(path(QStringLiteral("out")), 1);
    convert();
    // The size lines come from the new table: 1 column and 2 rows, then its two cells.
    EXPECT_EQ(kor::readTextLines(path(QStringLiteral("out.kvb"))), (QStringList{"1", "2", "T", "5"}));
}

TEST_F(Converter, SaveAsChoosesTargetAndFormatAndWritesNothing)
{
    open(file(QStringLiteral("in.kvb"), "1\r\n2\r\nA\r\n1\r\n"), 2);
    // A cancelled Save as on a window that never had a target: Convert stays disabled and the name
    // stays empty.
    dlg.cancelFile();
    w->SaveAction->trigger();
    EXPECT_FALSE(w->ConvertAction->isEnabled());
    EXPECT_TRUE(w->TargetName.isEmpty());

    saveAs(path(QStringLiteral("book")), 2);
    EXPECT_EQ(w->TargetName, path(QStringLiteral("book")));
    // The dialog's filters count from 1 and the box's items from 0, both with the data base first:
    // filter 2 selects item 1, and below filter 1 selects item 0.
    EXPECT_EQ(w->ComboBox1->currentIndex(), 1);
    EXPECT_TRUE(w->ConvertAction->isEnabled());
    saveAs(path(QStringLiteral("base")), 1);
    EXPECT_EQ(w->ComboBox1->currentIndex(), 0);
    // Only the input is in the folder after two Save as, so no file is made, not even an empty
    // one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"in.kvb"}));

    const kor::FileRequest& r = dlg.fileRequests.last();
    EXPECT_EQ(r.title, QStringLiteral("Save as..."));
    EXPECT_EQ(r.filter, QStringLiteral("KORVANE system data base|*.kvb|Excel files|*.xls;*.xlsx"));
    // No Convert has run in this window, and it is Convert that sets the default extension.
    EXPECT_TRUE(r.defaultSuffix.isEmpty());
    EXPECT_EQ(r.filterIndex, 2);  // the entry chosen last time
}

TEST_F(Converter, DataBaseExportCleansCellsAndSkipsEmptyOnes)
{
    loadAndTarget(path(QStringLiteral("out")), 1);
    // Cleaning drops blanks and turns a dot into a comma: "Temp. 2" becomes Temp,2 and " 2 ,5 "
    // becomes 2,5. Whether a cell is skipped is settled before cleaning: the empty cells leave no
    // line, while the three blanks of column 2 are written as an empty line.
    setGrid({{"Temp. 2", "1.5", "", " 2 ,5 "}, {"", "7"}, {"   ", "8"}}, 5);
    convert();
    EXPECT_TRUE(dlg.errors.isEmpty()) << dlg.errors.join('\n').toStdString();
    // The empty cell in column 0 cannot come back: said first, written all the same.
    ASSERT_EQ(dlg.messages.size(), 2);
    // The warning counts columns and rows from 0, the name being row 0, and quotes the name as it
    // stands in the grid, not cleaned.
    EXPECT_TRUE(dlg.messages[0].contains(QStringLiteral("Column 0 \"Temp. 2\", row 2 is empty"))) << dlg.messages[0].toStdString();
    EXPECT_EQ(dlg.messages[1], QStringLiteral("Converting completed"));
    const QString out = path(QStringLiteral("out.kvb"));
    EXPECT_EQ(kor::readTextLines(out), (QStringList{"3", "5", "Temp,2", "1,5", "2,5", "7", "", "8"}));
    // The last line is ended with CR LF like the others, and nothing follows it.
    EXPECT_TRUE(kor::test::readAll(out).endsWith("8\r\n"));
    // Convert can run again; each run writes the current grid.
    setGrid({{"B", "1"}}, 2);
    convert();
    EXPECT_EQ(kor::readTextLines(out), (QStringList{"1", "2", "B", "1"}));
    // Two messages from the first run and one from this one.
    EXPECT_EQ(dlg.messages.size(), 3);  // a table that comes back: no warning
}

TEST_F(Converter, DataBaseReadBackFollowsTheColumnRunRule)
{
    // Gaps close up; a column named by nothing or by a number continues the
    // column before it; a word among the values opens a new column.
    loadAndTarget(path(QStringLiteral("round")), 1);
    // Written out, the cells are A, 1, 3, 5, 2010, 7, B, x, 9. Read back, A opens column 0 and
    // every number up to 7 continues it, B opens column 1, and x opens column 2, which takes 9.
    // The size lines still say 4 by 4, so column 3 is there but empty.
    setGrid({{"A", "1", "", "3"}, {"", "5"}, {"2010", "7"}, {"B", "x", "9"}}, 4);
    convert();
    open(path(QStringLiteral("round.kvb")), 2);
    EXPECT_TRUE(dlg.errors.isEmpty()) << dlg.errors.join('\n').toStdString();
    EXPECT_EQ(w->Table.colCount(), 4);
    EXPECT_EQ(w->Table.rowCount(), 4);
    // Reads by the number of stored cells: column 0 now holds six cells in a grid of four rows,
    // and column() would stop after the fourth.
    const auto stored = [&](int c) {
        QStringList out;
        for (int r = 0; r < w->Table.storedRows(c); ++r) out.append(w->Table.cell(c, r));
        return out;
    };
    EXPECT_EQ(stored(0), (QStringList{"A", "1", "3", "5", "2010", "7"}));
    EXPECT_EQ(stored(1), (QStringList{"B"}));
    EXPECT_EQ(stored(2), (QStringList{"x", "9"}));
    EXPECT_EQ(stored(3), QStringList());
}

TEST_F(Converter, TargetNamesGetOneExtension)
{
    struct Case {
        const char* target;
        bool hideToolbar;
        int saveFilter;
        int formatItem;  // format box item chosen before Convert
        // More than one press shows whether the extension is added again to a name that has it by
        // then, which would leave a second file in the folder.
        int presses;
        const char* written;  // the one file Convert writes
    } cases[] = {
        {"out", false, 1, 0, 1, "out.kvb"},
        {"out.kvb", false, 1, 0, 2, "out.kvb"},
        {"OUT.KVB", false, 1, 0, 1, "OUT.KVB"},
        {"out", true, 1, 0, 3, "out.kvb"},
        {"out.kvb", true, 1, 0, 1, "out.kvb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // A folder for the targets alone: the input goes to the fixture's folder, so the listing
        // holds just what Convert wrote.
        QTemporaryDir d;
        auto win = std::make_unique<cv::ConverterWindow>();
        dlg.answerFile(file(QStringLiteral("in.kvb"), "1\r\n2\r\nA\r\n1\r\n"), 2);
        win->OpenAction->trigger();
        dlg.answerFile(d.filePath(QString::fromUtf8(c.target)), c.saveFilter);
        win->SaveAction->trigger();
        win->Hidetoolbar1->setChecked(c.hideToolbar);
        // Set after Save as, which itself moves the box to the format of the chosen filter.
        win->ComboBox1->setCurrentIndex(c.formatItem);
        for (int i = 0; i < c.presses; ++i) win->ConvertAction->trigger();
        EXPECT_EQ(QDir(d.path()).entryList(QDir::Files), (QStringList{QString::fromUtf8(c.written)}));
    }
    EXPECT_TRUE(dlg.errors.isEmpty()) << dlg.errors.join('\n').toStdString();
}

TEST_F(Converter, ConvertWithVisibleToolbarSetsTheSaveDialogsDefaultExtension)
{
    loadAndTarget(path(QStringLiteral("out")), 1);
    // This run sets the default extension that the next save dialog is offered; the request before
    // it had none to offer.
    convert();
    saveAs(path(QStringLiteral("out2")), 1);
    EXPECT_EQ(dlg.fileRequests.last().defaultSuffix, QStringLiteral("kvb"));
    // The box, not the last filter, decides the extension here: out2 was chosen as a data base,
    // yet the next dialog is offered xls.
    w->ComboBox1->setCurrentIndex(1);
    convert();
    saveAs(path(QStringLiteral("out3")), 2);
    EXPECT_EQ(dlg.fileRequests.last().defaultSuffix, QStringLiteral("xls"));
}

TEST_F(Converter, TypedFormatRunsNeitherExport)
{
    loadAndTarget(path(QStringLiteral("out")), 1);
    w->ComboBox1->setEditText(QStringLiteral("csv"));
    // A text that matches no item gives -1. Convert then writes nothing and says nothing, not even
    // that it is completed.
    EXPECT_EQ(w->formatIndex(), -1);
    convert();
    EXPECT_TRUE(dlg.messages.isEmpty());
    EXPECT_TRUE(dlg.errors.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out.kvb"))));
    // Typing an item's text chooses it.
    w->ComboBox1->setEditText(QStringLiteral("kvb"));
    EXPECT_EQ(w->formatIndex(), 0);
    convert();
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("out.kvb"))));
}

TEST_F(Converter, WriteErrorsAreShownWithoutCompletion)
{
    // A plain file used as if it were a folder: no path below it can be created, whatever the
    // user's rights.
    const QString notAFolder = file(QStringLiteral("plain"), "x");
    // A folder that already has the target's name, so the file cannot be put there.
    QDir(dir.path()).mkdir(QStringLiteral("folder.kvb"));
    QDir(dir.path()).mkdir(QStringLiteral("locked"));
    // Readable and enterable but not writable, so the folder is found and only creating a file in
    // it fails.
    QFile::setPermissions(path(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool root = geteuid() == 0;  // a read-only folder does not stop root
    struct Case {
        QString target;
        int saveFilter;
        bool skipAsRoot;
    } cases[] = {
        {notAFolder + QStringLiteral("/out"), 1, false},
        {path(QStringLiteral("folder.kvb")), 1, false},
        {path(QStringLiteral("locked/out")), 1, true},
        {notAFolder + QStringLiteral("/book.xlsx"), 2, false},
        {path(QStringLiteral("locked/book.xlsx")), 2, true},
    };
    for (const auto& c : cases) {
        if (c.skipAsRoot && root) continue;
        SCOPED_TRACE(c.target.toStdString());
        auto win = std::make_unique<cv::ConverterWindow>();
        dlg.answerFile(file(QStringLiteral("in.kvb"), "1\r\n2\r\nA\r\n1\r\n"), 2);
        win->OpenAction->trigger();
        dlg.answerFile(c.target, c.saveFilter);
        win->SaveAction->trigger();
        // Cleared after the load and the Save as, so that the one error counted below is
        // Convert's.
        dlg.errors.clear();
        dlg.messages.clear();
        win->ConvertAction->trigger();
        EXPECT_EQ(dlg.errors.size(), 1);
        EXPECT_TRUE(dlg.messages.isEmpty()) << dlg.messages.join('\n').toStdString();
        // The failed write must not have removed or replaced the folder that stood in the target's
        // place.
        EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.kvb"))).isDir());
    }
    // Gives the write permission back before the temporary folder is cleaned up. The loop uses
    // EXPECT only, so this line is reached after a failed check too.
    QFile::setPermissions(path(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(Converter, SheetOfThreeColumnsByTenRowsBecomesADataBase)
{
    kor::DataTable sheet;
    const QStringList names{"Time", "Flow rate", "P.1"};
    // The names as the data base export cleans them: the blank goes and the dot becomes a comma.
    // The values below already have a comma and come through unchanged.
    const QStringList written{"Time", "Flowrate", "P,1"};
    for (int c = 0; c < 3; ++c) {
        sheet.setCell(c, 0, names[c]);
        // Every value is different, so a swapped row or column shows: column 1, row 2 holds
        // "12,5".
        for (int r = 1; r < 10; ++r) sheet.setCell(c, r, QStringLiteral("%1,5").arg(c * 10 + r));
    }
    const QString xlsx = path(QStringLiteral("sheet.xlsx"));
    EXPORT_OR_SKIP(sheet, 3, 10, xlsx);

    open(xlsx, 1);
    ASSERT_TRUE(dlg.errors.isEmpty()) << dlg.errors.join('\n').toStdString();
    // The sheet's own used size, kept apart from the grid's, which has two rows more.
    EXPECT_EQ(w->RecColCount, 3);
    EXPECT_EQ(w->RecRowCount, 10);
    EXPECT_EQ(w->Table.colCount(), 3);
    EXPECT_EQ(w->Table.rowCount(), 12);  // two empty rows below the sheet's
    saveAs(path(QStringLiteral("base")), 1);
    convert();
    // The row count written is the grid's 12, empty rows included, but those rows add no lines: 2
    // size lines and 3 times 10 cells make 32.
    QStringList expected{"3", "12"};
    for (int c = 0; c < 3; ++c) {
        expected.append(written[c]);
        for (int r = 1; r < 10; ++r) expected.append(QStringLiteral("%1,5").arg(c * 10 + r));
    }
    EXPECT_EQ(kor::readTextLines(path(QStringLiteral("base.kvb"))), expected);

    // The next load empties the sheet's cells.
    open(file(QStringLiteral("t.txt"), "T\r\n"), 3);
    // The one stored column is the text file's; the sheet had three.
    EXPECT_EQ(w->Table.storedCols(), 1);
    EXPECT_EQ(column(0), (QStringList{"T"}));
}

TEST_F(Converter, SpreadsheetExportWritesEveryCellWithNamesInRowOne)
{
    loadAndTarget(path(QStringLiteral("book.xlsx")), 2);
    ASSERT_EQ(w->ComboBox1->currentIndex(), 1);
    convert();
    ASSERT_TRUE(dlg.errors.isEmpty()) << dlg.errors.join('\n').toStdString();
    EXPECT_EQ(dlg.messages, (QStringList{"Converting completed"}));

    kor::DataTable back;
    const kor::SheetSize used = kor::importSpreadsheet(back, path(QStringLiteral("book.xlsx")));
    EXPECT_EQ(used.cols, 2);
    EXPECT_EQ(used.rows, 3);  // the grid's empty fourth row leaves no used cell
    // Indexed by column, then row, like the table. The commas must survive: "1,5" comes back as
    // the same text.
    const QString grid[2][4] = {{"A", "1,5", "2", ""}, {"B", "3", "", ""}};
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_EQ(back.cell(c, r), grid[c][r]) << c << "," << r;

    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path(QStringLiteral("book.xlsx")), QStringLiteral("xl/workbook.xml")});
    // The sheet's name is checked only where the unzip program runs and succeeds; without it the
    // rest of the test still counts.
    if (unzip.waitForFinished(10000) && unzip.exitCode() == 0) {
        EXPECT_TRUE(QString::fromUtf8(unzip.readAllStandardOutput()).contains(QStringLiteral("name=\"Код 503\"")));
    }
}

TEST_F(Converter, HiddenToolbarAddsTheSpreadsheetExtensionOnce)
{
    loadAndTarget(path(QStringLiteral("book")), 2);
    w->Hidetoolbar1->setChecked(true);
    convert();
    convert();
    EXPECT_TRUE(dlg.errors.isEmpty()) << dlg.errors.join('\n').toStdString();
    // Convert writes the extended name back into the target. The second run finds the extension
    // there, so the name does not become book.xls.xls.
    EXPECT_EQ(w->TargetName, path(QStringLiteral("book.xls")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"book.xls", "in.kvb"}));
    EXPECT_EQ(dlg.messages.size(), 2);
}

// The save dialog adds the default extension of the previous Convert to a
// typed name whatever filter is chosen; the file written is of the chosen
// filter's type and its name says so, with the extension once.
TEST_F(Converter, TheChosenFilterDecidesTheTypeAndTheExtension)
{
    struct Case {
        const char* answered;  // the name as the dialog hands it over
        int saveFilter;
        bool hideToolbar;
        const char* written;
        // Whether the content is a workbook, checked apart from the name: t5.xls and t7.xls must
        // hold one just as the .xlsx files do. For a bare or foreign name the tool bar decides the
        // ending, .xlsx when shown and .xls when hidden, while t7.xls keeps its own.
        bool workbook;
    } cases[] = {
        {"t2.kvb", 2, false, "t2.xlsx", true},
        {"t3.xls", 1, false, "t3.kvb", false},
        {"t4", 2, false, "t4.xlsx", true},
        {"t5.KVB", 2, true, "t5.xls", true},
        {"t6.xlsx", 1, true, "t6.kvb", false},
        {"t7.xls", 2, false, "t7.xls", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answered);
        QTemporaryDir d;
        auto win = std::make_unique<cv::ConverterWindow>();
        dlg.answerFile(file(QStringLiteral("in.kvb"), "1\r\n2\r\nA\r\n1\r\n"), 2);
        win->OpenAction->trigger();
        dlg.answerFile(d.filePath(QString::fromUtf8(c.answered)), c.saveFilter);
        win->SaveAction->trigger();
        win->Hidetoolbar1->setChecked(c.hideToolbar);
        win->ConvertAction->trigger();
        // Stops the test if the file is not there under this name, since its first bytes are read
        // next.
        ASSERT_EQ(QDir(d.path()).entryList(QDir::Files), (QStringList{QString::fromUtf8(c.written)}));
        const QByteArray head = kor::test::readAll(d.filePath(QString::fromUtf8(c.written))).left(2);
        // An .xlsx workbook is a zip archive, and those begin with the letters PK; a data base
        // begins with its column count.
        EXPECT_EQ(head == "PK", c.workbook) << head.toStdString();
    }
    EXPECT_TRUE(dlg.errors.isEmpty()) << dlg.errors.join('\n').toStdString();
}

TEST_F(Converter, HideToolbarHidesTheFormatBox)
{
    // Child widgets count as visible only while their window is shown, so without this the checks
    // after showing the bar again could not pass.
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->Hidetoolbar1->setChecked(true);
    EXPECT_FALSE(w->ToolBar1->isVisible());
    EXPECT_FALSE(w->ComboBox1->isVisible());
    w->Hidetoolbar1->setChecked(false);
    EXPECT_TRUE(w->ToolBar1->isVisible());
    EXPECT_TRUE(w->ComboBox1->isVisible());
    // The tool bar has no context menu of its own that could hide it.
    EXPECT_EQ(w->createPopupMenu(), nullptr);
}

TEST_F(Converter, HelpWindowComesWithPaintingAndCanBeDismissed)
{
    // A desktop whose inactive windows have other colours than the active one.
    const QPalette desktop = QApplication::palette();
    QPalette inactiveGrey = desktop;
    inactiveGrey.setColor(QPalette::Inactive, QPalette::Window, Qt::gray);
    inactiveGrey.setColor(QPalette::Inactive, QPalette::Highlight, Qt::darkGray);
    // Differing inactive colours make a change of activation repaint the window, which is the case
    // tested further down. The window is built anew afterwards, under this palette.
    QApplication::setPalette(inactiveGrey);
    w = std::make_unique<cv::ConverterWindow>();
    // Puts the palette back when the test function is left, also when an ASSERT ends it early; the
    // palette belongs to the whole application and would carry over to later tests.
    struct Restore {
        QPalette p;
        ~Restore() { QApplication::setPalette(p); }
    } restore{desktop};

    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // Waits up to a second, 100 times 10 ms, as the help window comes up with a paint and not with
    // show() itself.
    for (int i = 0; i < 100 && !w->Form3->isVisible(); ++i) QTest::qWait(10);
    EXPECT_TRUE(w->Form3->isVisible());  // the first paint brought it up

    // A click on the picture closes it; repainting what it uncovered keeps it closed.
    const QRect area = w->Form3->frameGeometry();
    QTest::mouseClick(w->Form3->Image1, Qt::LeftButton);
    EXPECT_FALSE(w->Form3->isVisible());
    w->FormPaint(QRegion(area));
    // A part of the uncovered area, 10 pixels in from each side, has to count as uncovered too,
    // since a repaint need not cover all of it at once.
    w->FormPaint(QRegion(area.adjusted(10, 10, -10, -10)));
    EXPECT_FALSE(w->Form3->isVisible());
    // Nor does the window's activation moving back to it, nor the controls'
    // own repaints (a button under the mouse, the format box).
    for (QEvent::Type t : {QEvent::WindowDeactivate, QEvent::WindowActivate}) {
        // The events are sent directly, so the outcome does not depend on a window manager; the
        // wait after the loop lets the repaints they cause take place.
        QEvent e(t);
        QApplication::sendEvent(w.get(), &e);
    }
    QTest::qWait(50);
    EXPECT_FALSE(w->Form3->isVisible());
    w->ToolButton1->repaint();
    w->ComboBox1->repaint();
    w->menuBar()->repaint();
    EXPECT_FALSE(w->Form3->isVisible());
    // Nor a load, which repaints a tool button and the grid together.
    open(file(QStringLiteral("in.kvb"), "1\r\n40\r\nA\r\n1\r\n"), 2);
    QTest::qWait(50);
    EXPECT_TRUE(w->SaveAction->isEnabled());
    EXPECT_FALSE(w->Form3->isVisible());

    // A repaint of the window brings it back.
    w->repaint();
    EXPECT_TRUE(w->Form3->isVisible());

    // Closed by its close box, the same.
    w->Form3->close();
    EXPECT_FALSE(w->Form3->isVisible());
    // The same pair of checks as after the click: the uncovered area leaves the help window
    // closed, the frame of the whole window brings it back.
    w->FormPaint(QRegion(w->Form3->frameGeometry()));
    EXPECT_FALSE(w->Form3->isVisible());
    w->FormPaint(QRegion(w->frameGeometry()));
    EXPECT_TRUE(w->Form3->isVisible());
}

TEST_F(Converter, AboutIsModalAndClosesOnClick)
{
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // trigger() returns with the box still up, so the test can look at it and click it.
    w->About1->trigger();
    EXPECT_TRUE(w->AboutBox->isVisible());
    EXPECT_TRUE(w->AboutBox->isModal());
    // While it is up, painting does not bring the help window over it.
    w->Form3->hide();
    w->FormPaint(QRegion(w->frameGeometry()));
    EXPECT_FALSE(w->Form3->isVisible());
    QTest::mouseClick(w->AboutBox->Image1, Qt::LeftButton);
    EXPECT_FALSE(w->AboutBox->isVisible());
}

TEST_F(Converter, ExitClosesTheWindow)
{
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // Closing the last window would otherwise ask the application to quit, and the tests after
    // this one share it. The setting is put back right after the trigger, before the check.
    QApplication::setQuitOnLastWindowClosed(false);
    w->Exit1->trigger();
    QApplication::setQuitOnLastWindowClosed(true);
    EXPECT_FALSE(w->isVisible());
}
