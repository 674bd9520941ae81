// The data table's character store and the data base reader under the
// shapes that hostile files take: texts longer than a store block, cells set
// from the table's own texts, and millions of one-line columns.
#include "core/database.h"
#include "core/datatable.h"
#include "core/error.h"
#include "tests/common/test_util.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QString>

using kor::DataTable;

TEST(DataTableStore, LongShortAndSelfCopiedTexts)
{
    DataTable t;
    const QString longText(200000, QLatin1Char('x'));
    t.setCell(0, 0, QStringLiteral("name"));
    t.setCell(0, 1, longText);            // a block of its own
    t.setCell(1, 0, QStringLiteral("b"));  // goes on after it
    t.setCell(2, 5, longText.left(65536)); // exactly one block
    t.setCell(3, 0, t.cellView(0, 1));     // copied from the table itself, store grows meanwhile
    t.setCell(0, 0, t.cellView(0, 0).mid(1));  // shorter text over its own place
    EXPECT_EQ(t.cell(0, 1), longText);
    EXPECT_EQ(t.cell(1, 0), QStringLiteral("b"));
    EXPECT_EQ(t.cell(2, 5), longText.left(65536));
    EXPECT_EQ(t.cell(3, 0), longText);
    EXPECT_EQ(t.cell(0, 0), QStringLiteral("ame"));
    for (int i = 0; i < 70000; ++i) t.setCell(4, i, QString::number(i));  // many blocks
    EXPECT_EQ(t.cell(4, 69999), QStringLiteral("69999"));
    EXPECT_EQ(t.cell(0, 1), longText);
    t.clearCells();
    EXPECT_TRUE(t.isEmpty(0, 1));
    t.setCell(0, 0, QStringLiteral("again"));
    EXPECT_EQ(t.cell(0, 0), QStringLiteral("again"));
}

TEST(DataBaseReader, MillionsOfOneLineColumnsBothPaths)
{
    // Plain ASCII (the fast path) and a Cyrillic name (decoded text) give the
    // same shape: every line a column of its own.
    for (const QByteArray& name : {QByteArray("a"), QByteArray("\xd0\x96")}) {
        QByteArray bytes("2\n3\n");
        for (int i = 0; i < 1000000; ++i) bytes += name + '\n';
        DataTable t;
        kor::loadDataBase(t, bytes);
        EXPECT_EQ(t.storedCols(), 1000000);
        EXPECT_EQ(t.cell(999999, 0), QString::fromUtf8(name));
        EXPECT_EQ(t.colCount(), 2);
    }
}

TEST(DataBaseReader, ColumnsBeyondTheLimitAreRefusedAtTheLineThatPassesIt)
{
    // The fast path (ASCII), the decoded lines and the list of lines alike:
    // as many columns as the limit read, one more is refused at its line,
    // and a number below the last name is a value, not a column.
    for (const QByteArray& name : {QByteArray("a"), QByteArray("\xd0\x96")}) {
        for (const int extra : {0, 1}) {
            QByteArray bytes("2\n3\n");
            bytes.reserve(bytes.size() + (kor::kMaxFileColumns + 2) * (name.size() + 1));
            for (int i = 0; i < kor::kMaxFileColumns + extra; ++i) bytes += name + '\n';
            bytes += "1\n";
            for (const bool list : {false, true}) {
                DataTable t;
                const auto read = [&] {
                    if (list) kor::readDataBase(t, kor::splitLines(kor::decodeText(bytes)));
                    else kor::loadDataBase(t, bytes);
                };
                if (extra == 0) {
                    read();
                    EXPECT_EQ(t.storedCols(), kor::kMaxFileColumns);
                    EXPECT_EQ(t.cell(kor::kMaxFileColumns - 1, 1), QStringLiteral("1"));
                    continue;
                }
                try {
                    read();
                    ADD_FAILURE() << "read " << t.storedCols() << " columns";
                } catch (const kor::Error& e) {
                    EXPECT_EQ(e.line(), 2 + kor::kMaxFileColumns) << list;
                    EXPECT_TRUE(e.message().contains(QStringLiteral("more than 1048576 columns"))) << e.message().toStdString();
                }
            }
        }
    }
}

TEST(DataBaseReader, ColumnsOfNumbersWithTheOtherMarkSayWhyTheyAreColumns)
{
    // Under a locale of the decimal comma, "1.5" is no number: each line a
    // column. The refusal names the mark and the locale.
    kor::test::LocaleScope comma(QLocale(QLocale::Russian, QLocale::Russia));
    QByteArray bytes("1\n3\n");
    for (int i = 0; i <= kor::kMaxFileColumns; ++i) bytes += "1.5\n";
    DataTable t;
    try {
        kor::loadDataBase(t, bytes);
        ADD_FAILURE() << "read " << t.storedCols() << " columns";
    } catch (const kor::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("more than 1048576 columns")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"1.5\", are written with the decimal point")) &&
                    e.message().contains(QStringLiteral("ru_RU")))
            << e.message().toStdString();
    }
}

TEST(LineFileReaders, TextThatIsNoNumberIsKeptUpToItsLimit)
{
    // Long names with a number below each: the names' text counts (a place
    // and two bytes a character), the numbers do not. As many as the limit
    // holds read; one more is refused at its line.
    enum Reader { DataBase, TextFile, TextList };
    struct Case {
        Reader reader;
        QString name;
    };
    const qsizetype chars = 40000;
    const Case cases[] = {{DataBase, QString(chars, QLatin1Char('n'))},
                          {DataBase, QString(chars, QChar(0x416))},  // decoded lines
                          {TextFile, QString(chars, QLatin1Char('n'))},
                          {TextList, QString(chars, QLatin1Char('n'))}};
    const qsizetype fit = kor::kMaxFileText / (8 + 2 * chars);
    for (const Case& c : cases) {
        const QByteArray name = c.name.toUtf8();
        for (const int extra : {0, 1}) {
            QByteArray bytes(c.reader == DataBase ? "2\n3\n" : "");
            bytes.reserve((fit + 1) * (name.size() + 3) + 4);
            for (qsizetype i = 0; i < fit + extra; ++i) bytes += name + "\n1\n";
            DataTable t;
            try {
                if (c.reader == DataBase) {
                    kor::loadDataBase(t, bytes);
                } else if (c.reader == TextFile) {
                    kor::LineReader lines(bytes);
                    kor::loadTextFile(t, lines);
                } else {
                    kor::readTextFile(t, kor::splitLines(kor::decodeText(bytes)));
                }
                EXPECT_EQ(extra, 0) << "read beyond the limit, reader " << c.reader;
                EXPECT_EQ(t.cell(c.reader == DataBase ? int(fit) - 1 : 0, c.reader == DataBase ? 1 : int(2 * fit) - 1),
                          QStringLiteral("1"));
            } catch (const kor::Error& e) {
                EXPECT_EQ(extra, 1) << e.message().toStdString();
                EXPECT_EQ(e.line(), (c.reader == DataBase ? 2 : 0) + 2 * fit) << c.reader;
                EXPECT_TRUE(e.message().contains(QStringLiteral("more than 32 MB"))) << e.message().toStdString();
            }
        }
    }
}
