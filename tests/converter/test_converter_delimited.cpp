// Delimited text in the converter: the fourth open filter "CSV files" with
// its import dialog, a text file under "Excel files", a file named on the
// command line, the layout in the caption, and the export of what was read.
#include "converter/ConverterWindow.h"
#include "core/textfile.h"
#include "tests/common/fake_desktop.h"
#include "tests/common/test_util.h"
#include "ui/table_model.h"

#include <gtest/gtest.h>

#include <QAction>

#include <memory>

using kor::test::writeTemp;

namespace {

const QString kCaption = QStringLiteral("\"KORVANE\" Converter");

class ConverterDelimited : public ::testing::Test {
protected:
    kor::FakeDesktop dlg;
    QTemporaryDir dir;
    kor::test::LocaleScope comma{kor::test::commaLocale()};
    std::unique_ptr<cv::ConverterWindow> w = std::make_unique<cv::ConverterWindow>();

    QString file(const QString& name, const QByteArray& bytes) const { return writeTemp(dir, name, bytes); }
    void open(const QString& p, int filter)
    {
        dlg.answerFile(p, filter);
        w->OpenAction->trigger();
    }
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < w->Table.rowCount(); ++r) out.append(w->Table.cell(c, r));
        return out;
    }
};

}  // namespace

TEST_F(ConverterDelimited, CsvFilterReadsAndConvertsTheNumbers)
{
    // A US export: ',' and decimal points, read into the grid with the
    // locale's commas and written to the data base so.
    open(file(QStringLiteral("us.csv"), "time,voltage\n0.000,1.25\n0.001,1.5\n"), 4);
    ASSERT_TRUE(dlg.errors.isEmpty()) << dlg.errors.join('\n').toStdString();
    ASSERT_EQ(dlg.delimitedRequests.size(), 1);
    EXPECT_EQ(kor::describeDelimited(dlg.delimitedRequests[0].guess),
              QStringLiteral("\",\" delimiter, decimal point, header row"));
    EXPECT_EQ(column(1), (QStringList{"voltage", "1,25", "1,5"}));
    EXPECT_EQ(w->Model->columnCount(), 2);
    EXPECT_TRUE(w->TableLoaded);
    EXPECT_TRUE(w->SaveAction->isEnabled());
    EXPECT_EQ(w->windowTitle(), kCaption + QStringLiteral(" - us.csv (\",\" delimiter, decimal point, header row)"));

    dlg.answerFile(dir.filePath(QStringLiteral("out")), 1);
    w->SaveAction->trigger();
    w->ConvertAction->trigger();
    EXPECT_EQ(kor::readTextLines(dir.filePath(QStringLiteral("out.kvb"))),
              (QStringList{"2", "3", "time", "0,000", "0,001", "voltage", "1,25", "1,5"}));

    // Another file type afterwards: the plain caption.
    open(file(QStringLiteral("t.txt"), "T\r\n5\r\n"), 3);
    EXPECT_EQ(w->windowTitle(), kCaption);
}

TEST_F(ConverterDelimited, TextUnderExcelFilesAndACancel)
{
    open(file(QStringLiteral("logger.xls"), "Zeit;U\r\n0;1,5\r\n1;2,5\r\n2;3,5\r\n"), 1);
    ASSERT_TRUE(dlg.errors.isEmpty()) << dlg.errors.join('\n').toStdString();
    EXPECT_EQ(dlg.delimitedRequests.size(), 1);
    // As a sheet: the used size recorded, two empty rows below it.
    EXPECT_EQ(w->RecRowCount, 4);
    EXPECT_EQ(w->RecColCount, 2);
    EXPECT_EQ(column(1), (QStringList{"U", "1,5", "2,5", "3,5", "", ""}));

    // Cancelling the import dialog of the next file leaves the grid whole.
    dlg.answerFile(dir.filePath(QStringLiteral("out")), 1);
    w->SaveAction->trigger();
    ASSERT_TRUE(w->ConvertAction->isEnabled());
    dlg.delimitedAnswers.append([](kor::DelimitedFormat&) { return false; });
    open(file(QStringLiteral("other.csv"), "a;b\n1;2\n"), 4);
    EXPECT_EQ(column(0), (QStringList{"Zeit", "0", "1", "2", "", ""}));
    EXPECT_TRUE(w->ConvertAction->isEnabled());
    EXPECT_TRUE(dlg.errors.isEmpty());
}

TEST_F(ConverterDelimited, NumbersWithTheOtherDecimalMarkAreNumbersAndSaidOnce)
{
    // Decimal commas where the layout is detected, decimal points far below.
    QByteArray csv = "A;B\n";
    for (int i = 0; i < 8000; ++i) csv += "1,5;2,5\n";
    csv += "3.25;4.5\n7.5;8.5\n";
    open(file(QStringLiteral("joined.csv"), csv), 4);
    ASSERT_TRUE(dlg.errors.isEmpty()) << dlg.errors.join('\n').toStdString();
    EXPECT_EQ(w->Table.cell(0, 8001), QStringLiteral("3,25"));
    EXPECT_EQ(w->Table.cell(1, 8002), QStringLiteral("8,5"));
    const QString warning = QStringLiteral("numbers with the decimal point from line 8002 on are read as numbers too");
    ASSERT_EQ(dlg.messages.size(), 1);
    EXPECT_EQ(dlg.messages[0], QStringLiteral("joined.csv: ") + warning + QLatin1Char('.'));
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("; ") + warning + QLatin1Char(')'))) << w->windowTitle().toStdString();
}

TEST_F(ConverterDelimited, CommandLineFileByItsExtension)
{
    w->openFile(file(QStringLiteral("scope.TSV"), "t\tU\n0,5\t1\n1,5\t2\n"));
    ASSERT_TRUE(dlg.errors.isEmpty()) << dlg.errors.join('\n').toStdString();
    EXPECT_EQ(dlg.delimitedRequests.size(), 1);
    EXPECT_EQ(column(0), (QStringList{"t", "0,5", "1,5"}));
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("scope.TSV (tab delimiter")));

    w->openFile(file(QStringLiteral("a.kvb"), "1\r\n2\r\nA\r\n7\r\n"));
    EXPECT_EQ(column(0), (QStringList{"A", "7"}));
    EXPECT_EQ(dlg.delimitedRequests.size(), 1);

    w->openFile(file(QStringLiteral("notes.doc"), "x"));
    ASSERT_EQ(dlg.errors.size(), 1);
    EXPECT_TRUE(dlg.errors[0].contains(QStringLiteral("is not a file the converter reads")));
    EXPECT_EQ(column(0), (QStringList{"A", "7"}));
}
