// Files reaching the converter besides its open dialog: dropped on the
// window, named on the command line, chosen among the recent files; and
// what its open dialog remembers.
#include "converter/ConverterWindow.h"

#include "ui/table_model.h"
#include "tests/common/drop.h"
#include "tests/common/fake_desktop.h"
#include "tests/common/test_util.h"
#include "tests/workbench/test_options_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>

#include <memory>

using kor::test::dropFile;
using kor::test::writeTemp;

namespace {

// The text form of a small data base: the column count, the row count with the name row included,
// then one column after another, each with its name first. So 2 and 3 stand for A, 1, 2 and B, 3,
// 4, and cell(1, 0) is "B", which the tests look for as proof that the file was read.
const QByteArray kBase = "2\r\n3\r\nA\r\n1\r\n2\r\nB\r\n3\r\n4\r\n";

class ConverterFiles : public ::testing::Test {
protected:
    // Only the test of the recent files calls create() on this.
    wbtest::StoreScope store;
    kor::FakeDesktop dlg;
    QTemporaryDir dir;

    QString file(const QString& name, const QByteArray& bytes) const { return writeTemp(dir, name, bytes); }
    std::string errors() const { return dlg.errors.join('\n').toStdString(); }
    // Takes the path from each entry's data and not from its caption, so the result can be
    // compared with full file names, in the order of the menu.
    static QStringList recent(const cv::ConverterWindow& w)
    {
        QStringList out;
        for (QAction* a : w.recentFilesMenu()->entries()) out.append(a->data().toString());
        return out;
    }
};

}  // namespace

TEST_F(ConverterFiles, DroppedAndCommandLineFilesOpenByTheirExtension)
{
    const QString base = file(QStringLiteral("two.kvb"), kBase);
    const QString sheet = QStringLiteral(KORVANE_SOURCE_DIR "/examples/measurements.xlsx");
    const QString text = file(QStringLiteral("pulse.txt"), "Pulse\r\n1\r\n2\r\n");
    cv::ConverterWindow w;

    EXPECT_EQ(dropFile(&w, base), std::make_pair(true, true));
    ASSERT_TRUE(dlg.errors.isEmpty()) << errors();
    EXPECT_EQ(w.Table.cell(1, 0), QStringLiteral("B"));
    EXPECT_TRUE(w.TableLoaded);
    EXPECT_TRUE(w.SaveAction->isEnabled());

    dropFile(&w, sheet);
    ASSERT_TRUE(dlg.errors.isEmpty()) << errors();
    EXPECT_GT(w.RecColCount, 0);  // read as a spreadsheet
    // The data base's "B" is gone from this cell, so the sheet has replaced the old contents.
    EXPECT_NE(w.Table.cell(1, 0), QStringLiteral("B"));

    dropFile(&w, text);
    EXPECT_EQ(w.Table.cell(0, 0), QStringLiteral("Pulse"));
    // The text has a single column, so nothing of the wider sheet may remain beside it.
    EXPECT_EQ(w.Table.colCount(), 1);

    // A kind the converter does not read: a message; the grid stays.
    dropFile(&w, file(QStringLiteral("notes.doc"), "words"));
    // dlg collects the errors of the whole test and of every window in it, so the counts below go
    // on from this one.
    ASSERT_EQ(dlg.errors.size(), 1);
    EXPECT_TRUE(dlg.errors[0].contains(QStringLiteral("notes.doc"))) << errors();
    EXPECT_EQ(w.Table.cell(0, 0), QStringLiteral("Pulse"));

    // Named on the command line.
    cv::ConverterWindow started({base});
    EXPECT_EQ(started.Table.cell(1, 0), QStringLiteral("B"));
    EXPECT_TRUE(started.SaveAction->isEnabled());
    // A name with no file behind it is passed over silently: the window starts empty and the count
    // stays at the one error from notes.doc.
    cv::ConverterWindow plain({dir.filePath(QStringLiteral("missing.kvb"))});
    EXPECT_FALSE(plain.TableLoaded);
    EXPECT_EQ(dlg.errors.size(), 1);
    // One it cannot read: the message waits for the event loop.
    cv::ConverterWindow broken({file(QStringLiteral("broken.kvb"), "columns\r\n")});
    // Still 1 straight after the constructor; the second error arrives only once processEvents()
    // has run. Reading it earlier would find nothing.
    EXPECT_EQ(dlg.errors.size(), 1);
    QApplication::processEvents();
    ASSERT_EQ(dlg.errors.size(), 2);
    EXPECT_TRUE(dlg.errors[1].contains(QStringLiteral("broken.kvb"))) << errors();
    EXPECT_FALSE(broken.SaveAction->isEnabled());
}

TEST_F(ConverterFiles, RecentFilesAndTheDialogsFolderAndFilterLastInTheStore)
{
    store.create();
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    QStringList files;
    // Nine files, one more than the recent list holds, so that the oldest has to drop out.
    for (int i = 0; i < 9; ++i) files.append(file(QStringLiteral("sub/t%1.kvb").arg(i), kBase));
    {
        cv::ConverterWindow w;
        for (const QString& f : files) {
            // Filter 2 is answered each time and must come back as the dialog's preset further
            // down.
            dlg.answerFile(f, 2);
            w.OpenAction->trigger();
        }
        ASSERT_TRUE(dlg.errors.isEmpty()) << errors();
        QStringList expected;
        // Newest first, from t8 down to t1; t0, opened first, has been pushed out by the ninth
        // file.
        for (int i = 8; i >= 1; --i) expected.append(files[i]);
        EXPECT_EQ(recent(w), expected);
        // After the designed entries of the File menu.
        const QList<QAction*> all = w.File1->actions();
        EXPECT_GT(all.indexOf(w.recentFilesMenu()->entries().first()), all.indexOf(w.Exit1));
        // A cancelled dialog still records its request, which shows the filter and folder it would
        // have started with, without opening another file.
        dlg.cancelFile();
        w.OpenAction->trigger();
        EXPECT_EQ(dlg.fileRequests.last().filterIndex, 2);
        EXPECT_EQ(dlg.fileRequests.last().folder, dir.filePath(QStringLiteral("sub")));
    }
    // files[8] was opened last and so is the top entry. The first window is destroyed by now,
    // which leaves the store as the only source of the next window's list.
    QFile::remove(files[8]);
    dlg.fileRequests.clear();
    cv::ConverterWindow next;
    ASSERT_EQ(recent(next).size(), 8);
    // Choosing the deleted file gives one message, takes its entry off the list (8 to 7) and loads
    // nothing.
    next.recentFilesMenu()->entries()[0]->trigger();
    EXPECT_EQ(dlg.messages.size(), 1);
    EXPECT_EQ(recent(next).size(), 7);
    EXPECT_FALSE(next.TableLoaded);
    // The list is fetched again because it has changed: its first entry is now t7, which still
    // exists and loads.
    next.recentFilesMenu()->entries()[0]->trigger();
    EXPECT_TRUE(next.TableLoaded);
    EXPECT_EQ(next.Table.cell(1, 0), QStringLiteral("B"));
    dlg.cancelFile();
    next.OpenAction->trigger();
    ASSERT_EQ(dlg.fileRequests.size(), 1);
    // The remembered filter and folder reach a window in which no file has been opened through the
    // dialog.
    EXPECT_EQ(dlg.fileRequests[0].filterIndex, 2);
    EXPECT_EQ(dlg.fileRequests[0].folder, dir.filePath(QStringLiteral("sub")));
}

TEST_F(ConverterFiles, ReloadReadsTheFileAgainWithItsLayout)
{
    cv::ConverterWindow w;
    EXPECT_FALSE(w.ReloadAction->isEnabled());
    EXPECT_EQ(w.ReloadAction->shortcut(), QKeySequence(Qt::Key_F5));
    // Semicolons and the decimal comma, detected once and kept by Reload.
    const QString log = file(QStringLiteral("log.csv"), "t;U\r\n0,5;1\r\n1,5;2\r\n");
    w.openFile(log);
    ASSERT_TRUE(dlg.errors.isEmpty()) << errors();
    ASSERT_TRUE(w.ReloadAction->isEnabled());
    // The name row counts as a row here: one header and two lines of numbers make 3.
    EXPECT_EQ(w.Model->rowCount(), 3);

    // The same path is written anew with one more line, so a Reload that really reads the disk
    // finds 4 rows, the new one at row 3.
    file(QStringLiteral("log.csv"), "t;U\r\n0,5;1\r\n1,5;2\r\n2,5;3\r\n");
    w.ReloadAction->trigger();
    ASSERT_TRUE(dlg.errors.isEmpty()) << errors();
    EXPECT_EQ(w.Model->rowCount(), 4);
    EXPECT_EQ(w.Table.cell(0, 3), QStringLiteral("2,5"));
    EXPECT_EQ(w.Table.cell(1, 3), QStringLiteral("3"));

    // Gone for now: one message, the grid as it was.
    QFile::remove(log);
    // The failed read must not clear the grid first: the four rows of the last good read are still
    // there afterwards.
    w.ReloadAction->trigger();
    EXPECT_EQ(dlg.errors.size(), 1);
    EXPECT_EQ(w.Model->rowCount(), 4);
    EXPECT_EQ(w.Table.cell(0, 3), QStringLiteral("2,5"));
}
