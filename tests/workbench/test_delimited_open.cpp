// Delimited text in the workbench: the fourth filter "CSV files" and its
// import dialog, a text file chosen under "Excel files", the command line
// told by the extension, and the layout shown in the caption.
#include "workbench/MainWindow.h"
#include "workbench/SchedulePage.h"
#include "tests/common/fake_desktop.h"
#include "tests/common/test_util.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>

using kor::test::writeTemp;

namespace {

const QString kCaption = QStringLiteral("\"KORVANE\" system");

// A European logger's export: a title, ';', decimal commas, a units row.
const QByteArray kLogger = "Logger DL-200 serial 4711\r\n\r\nZeit;Temperatur;Druck\r\ns;C;hPa\r\n"
                           "0,0;21,5;1013,2\r\n0,5;21,6;1013,1\r\n1,0;21,8;1013,0\r\n";
const QString kLoggerLayout = QStringLiteral("\";\" delimiter, decimal comma, header row, units row, 2 lines skipped");

class DelimitedOpen : public ::testing::Test {
protected:
    kor::FakeDesktop dialogs;
    QTemporaryDir dir;
    kor::test::LocaleScope comma{kor::test::commaLocale()};

    QString file(const QString& name, const QByteArray& bytes) { return writeTemp(dir, name, bytes); }
    static void open(wb::MainWindow& w, kor::FakeDesktop& d, const QString& path, int filter)
    {
        d.answerFile(path, filter);
        w.menuAction("OpenAction")->trigger();
    }
    static QStringList items(QComboBox* c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out.append(c->itemText(i));
        return out;
    }
    static QStringList column(const wb::MainWindow& w, int c)
    {
        QStringList out;
        for (int r = 0; r < w.table().rowCount(); ++r) out.append(w.table().cell(c, r));
        return out;
    }
};

}  // namespace

TEST_F(DelimitedOpen, CsvFilterAsksWithTheGuessAndShowsTheLayout)
{
    wb::MainWindow w;
    const QString path = file(QStringLiteral("logger.csv"), kLogger);
    open(w, dialogs, path, 4);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(dialogs.fileRequests.last().filter,
              QStringLiteral("Excel files|*.xls;*.xlsx|KORVANE system data base|*.kvb|TXT|*.txt|CSV files|*.csv;*.tsv"));
    // The import dialog was asked with the guess preselected and the first lines.
    ASSERT_EQ(dialogs.delimitedRequests.size(), 1);
    const kor::DelimitedRequest& asked = dialogs.delimitedRequests[0];
    EXPECT_EQ(asked.path, path);
    EXPECT_EQ(kor::describeDelimited(asked.guess), kLoggerLayout);
    EXPECT_TRUE(asked.sample.text.startsWith(QStringLiteral("Logger DL-200")));

    EXPECT_EQ(items(w.schedulePage()->ComboBox1), (QStringList{"Zeit, s", "Temperatur, C", "Druck, hPa"}));
    EXPECT_EQ(column(w, 1), (QStringList{"Temperatur, C", "21,5", "21,6", "21,8"}));
    EXPECT_TRUE(w.schedulePage()->consGraph->isEnabled());
    EXPECT_EQ(w.windowTitle(), kCaption + QStringLiteral(" - logger.csv (") + kLoggerLayout + QLatin1Char(')'));

    // The next file, a data base, shows no layout.
    open(w, dialogs, file(QStringLiteral("a.kvb"), "1\r\n2\r\nA\r\n1\r\n"), 2);
    EXPECT_EQ(w.windowTitle(), kCaption + QStringLiteral(" - a.kvb"));
}

TEST_F(DelimitedOpen, AWrongGuessIsCorrectedAndACancelChangesNothing)
{
    wb::MainWindow w;
    open(w, dialogs, file(QStringLiteral("a.kvb"), "1\r\n3\r\nA\r\n1\r\n2\r\n"), 2);
    const QString us = file(QStringLiteral("us.csv"), "t,U\n0.5,1.25\n1.5,2.5\n");

    // Cancelled: the table, the lists and the caption stay.
    dialogs.delimitedAnswers.append([](kor::DelimitedFormat&) { return false; });
    open(w, dialogs, us, 4);
    EXPECT_EQ(items(w.schedulePage()->ComboBox1), QStringList{"A"});
    EXPECT_EQ(w.windowTitle(), kCaption + QStringLiteral(" - a.kvb"));

    // The user says the first row holds values: numbered names.
    dialogs.delimitedAnswers.append([](kor::DelimitedFormat& f) {
        f.header = false;
        return true;
    });
    open(w, dialogs, us, 4);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(items(w.schedulePage()->ComboBox1), (QStringList{"Column 1", "Column 2"}));
    EXPECT_EQ(column(w, 1), (QStringList{"Column 2", "U", "1,25", "2,5"}));
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("(\",\" delimiter, decimal point, no header row)")));
}

TEST_F(DelimitedOpen, TextUnderExcelFilesIsReadAsDelimitedText)
{
    wb::MainWindow w;
    // A semicolon file saved as .txt, chosen under "Excel files": columns, not one column of text.
    open(w, dialogs, file(QStringLiteral("scope.txt"), "t;U\r\n0;1,5\r\n1;2,5\r\n"), 1);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(dialogs.delimitedRequests.size(), 1);
    EXPECT_EQ(items(w.schedulePage()->ComboBox1), (QStringList{"t", "U"}));
    // As from a spreadsheet: two empty rows below the used range.
    EXPECT_EQ(w.table().rowCount(), 5);
    EXPECT_EQ(w.table().cell(1, 2), QStringLiteral("2,5"));
    EXPECT_TRUE(w.windowTitle().contains(QStringLiteral("scope.txt (\";\" delimiter")));
    // The same file under "TXT" is the single-column text file, without a dialog.
    open(w, dialogs, file(QStringLiteral("scope.txt"), "t;U\r\n0;1,5\r\n"), 3);
    EXPECT_EQ(dialogs.delimitedRequests.size(), 1);
    EXPECT_EQ(items(w.schedulePage()->ComboBox1), QStringList{"t;U"});
}

TEST_F(DelimitedOpen, CommandLineTellsCsvAndTsvByTheExtension)
{
    for (const char* name : {"logger.csv", "LOGGER.TSV"}) {
        SCOPED_TRACE(name);
        QByteArray bytes = kLogger;
        if (QByteArray(name).endsWith("TSV")) bytes.replace(';', '\t');
        // Before the window is on screen the layout is detected, not asked.
        wb::MainWindow w({file(QLatin1String(name), bytes)});
        EXPECT_TRUE(dialogs.delimitedRequests.isEmpty());
        EXPECT_TRUE(w.isDataBaseLoaded());
        EXPECT_EQ(items(w.schedulePage()->ComboBox1), (QStringList{"Zeit, s", "Temperatur, C", "Druck, hPa"}));
        EXPECT_TRUE(w.windowTitle().startsWith(kCaption + QStringLiteral(" - ") + QLatin1String(name) + QStringLiteral(" (")));
    }
    // A hostile file on the command line: its message once the window shows.
    wb::MainWindow w({file(QStringLiteral("open.csv"), "a;\"b\n1;2\n")});
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].contains(QStringLiteral("line 1: the quote that opens in this line is never closed")));
    EXPECT_EQ(w.windowTitle(), kCaption);
}
