// The project file's lines and the reading of its table.
#include "core/error.h"
#include "core/database.h"
#include "core/delimited.h"
#include "core/project.h"
#include "core/textfile.h"
#include "tests/common/test_util.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kor;

namespace {
DataTable twoColumns()
{
    DataTable t;
    t.setColCount(2);
    t.setRowCount(3);
    t.setCell(0, 0, "A");
    t.setCell(0, 1, "1");
    t.setCell(0, 2, "2");
    t.setCell(1, 0, "B");
    t.setCell(1, 1, "3");
    t.setCell(1, 2, "4");
    return t;
}
}  // namespace

ProjectRecords oneRawSchedule()
{
    ProjectRecords r;
    r.schedules.append({1, Smoothing::none(7), false});
    return r;
}

// The bytes Save project writes are the project's lines, whatever the cells
// hold (breaks, blanks, points, text beyond ASCII, cells below the shown rows
// and far apart), made without a list of the table's lines.
TEST(Project, BytesAreTheLinesEncoded)
{
    DataTable t = twoColumns();
    t.setCell(0, 3, QStringLiteral(" 1.5 "));
    t.setCell(1, 3, QStringLiteral("two\r\nlines"));
    t.setCell(1, 4, QStringLiteral("   "));
    t.setCell(1, 5, QStringLiteral("Темп ё"));
    t.setCell(2, 0, QStringLiteral("C"));
    t.setCell(2, 90000, QStringLiteral("-7,25"));
    t.setRowCount(6);
    ProjectRecords r = oneRawSchedule();
    r.phase.present = true;
    r.phase.column = 1;
    for (int cols : {1, 2, 3}) {
        t.setColCount(cols);
        EXPECT_EQ(projectBytes(t, r), encodeLines(projectLines(t, r))) << cols;
    }
    t.setRowCount(100000);
    EXPECT_EQ(projectBytes(t, r), encodeLines(projectLines(t, r)));
}

TEST(Project, OneRawScheduleGivesThirtyNineLines)
{
    const QStringList lines = projectLines(twoColumns(), oneRawSchedule());
    QStringList expected{"2", "3", "1", "1", "0", "7"};
    for (int i = 0; i < 27; ++i) expected.append("-1");
    expected << "A" << "1" << "2" << "B" << "3" << "4";
    EXPECT_EQ(lines.size(), 39);
    EXPECT_EQ(lines, expected);
}

TEST(Project, PortraitsAndRecordLimits)
{
    ProjectRecords r;
    r.phase = {true, 1, Smoothing::spline(7)};
    r.pseudoPhase = {true, 0, 1, Smoothing::leastSquares(3)};
    for (int s = 0; s < 8; ++s) r.schedules.append({s, Smoothing::leastSquares(5), false});  // more than six slots
    const QStringList lines = projectLines(twoColumns(), r);
    EXPECT_EQ(lines[22], "5");   // slot 5 starts at line 22
    EXPECT_EQ(lines[23], "2");   // LSM is written as 2
    EXPECT_EQ(lines[25], "5");
    EXPECT_EQ(lines[26], "1");   // never overwritten by slot 6
    EXPECT_EQ(lines[27], "2");
    EXPECT_EQ(lines[28], "7");
    EXPECT_EQ(lines.mid(29, 4), (QStringList{"0", "1", "1", "3"}));
    EXPECT_EQ(lines[33], "A");

    // Read back, the records are those written (the first six schedules).
    DataTable t;
    const Project p = readProject(lines, t);
    EXPECT_TRUE(p.failure.isEmpty());
    for (int s = 0; s < kProjectSlots; ++s) {
        EXPECT_TRUE(p.slotUsed[size_t(s)]);
        EXPECT_EQ(p.scheduleSlots[size_t(s)], r.schedules[s]);
    }
    EXPECT_TRUE(p.phase.present);
    EXPECT_EQ(p.phase.smoothing, Smoothing::spline(7));
    EXPECT_EQ(p.pseudoPhase.yColumn, 1);
    EXPECT_EQ(p.pseudoPhase.smoothing.degree, 3);
}

TEST(Project, ReadTableAndErrors)
{
    test::LocaleScope ls(test::commaLocale());
    const QStringList lines = projectLines(twoColumns(), oneRawSchedule());
    DataTable t;
    const Project p = readProject(lines, t);
    EXPECT_EQ(t.colCount(), 2);
    EXPECT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.cell(1, 0), "B");
    EXPECT_EQ(t.cell(1, 2), "4");
    ASSERT_TRUE(p.slotUsed[0]);
    EXPECT_EQ(p.scheduleSlots[0], (ScheduleRecord{1, Smoothing::none(7), false}));
    EXPECT_FALSE(p.slotUsed[1]);
    EXPECT_FALSE(p.phase.present);

    // A record line that is missing or not a number ends the records; those
    // before it are kept.
    DataTable u;
    const Project cut = readProject(lines.mid(0, 20), u);
    EXPECT_EQ(cut.recordsRead, 5);  // slot 4 is empty ("-1" on line 18), slot 5 starts at line 22
    EXPECT_EQ(cut.failure, "List index out of bounds (22)");
    QStringList bad = lines;
    bad[3] = "x";
    DataTable v;
    const Project badCode = readProject(bad, v);
    EXPECT_EQ(badCode.recordsRead, 0);
    EXPECT_EQ(badCode.failure, "'x' is not a valid integer value");
    // A smoothed schedule's degree is replayed, so it is checked; a raw
    // schedule's is not (below), but its line must be there.
    bad[3] = "2";
    bad[5] = "x";
    DataTable v2;
    EXPECT_EQ(readProject(bad, v2).failure, "'x' is not a valid integer value");
    DataTable v3;
    EXPECT_EQ(readProject(lines.mid(0, 5), v3).failure, "List index out of bounds (5)");

    DataTable w;
    EXPECT_THROW(readProject(QStringList{"2"}, w), Error);
}

// A raw ("No") schedule replays without its derivative and degree lines:
// whatever they say, the records go on; a whole number is kept. The same
// lines of a smoothed schedule are still checked.
TEST(Project, RawScheduleIgnoresItsUnusedLines)
{
    const QStringList lines = projectLines(twoColumns(), oneRawSchedule());
    struct Case {
        const char* name;
        const char* derivative;  // line 5
        const char* degree;      // line 6
        ScheduleRecord record;
    };
    const Case cases[] = {
        {"degree not a number", "0", "x", {1, Smoothing::none(0), false}},
        {"degree with a comma", "0", "2,5", {1, Smoothing::none(0), false}},
        {"derivative not a number", "yes", "7", {1, Smoothing::none(7), false}},
        {"both empty", "", "", {1, Smoothing::none(0), false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList odd = lines;
        odd[4] = c.derivative;
        odd[5] = c.degree;
        DataTable t;
        const Project p = readProject(odd, t);
        EXPECT_TRUE(p.failure.isEmpty()) << p.failure.toStdString();
        EXPECT_EQ(p.recordsRead, kProjectSlots + 2);
        ASSERT_TRUE(p.slotUsed[0]);
        EXPECT_EQ(p.scheduleSlots[0], c.record);
        // The same file read from its bytes gives the same records.
        DataTable u;
        const Project fromBytes = readProject(odd.join("\r\n").toUtf8() + "\r\n", u);
        EXPECT_TRUE(fromBytes.failure.isEmpty()) << fromBytes.failure.toStdString();
        EXPECT_EQ(fromBytes.scheduleSlots[0], c.record);
    }
}

// A saved project gives back its table: cells are written as the data base
// writer writes them, so numbers with a point or blanks read back as numbers.
// Where the file cannot give the table back, the warning names the first
// cell that moves, and the table read back shows that very loss.
TEST(Project, TableComesBackOrTheWarningNamesTheFirstCellThatMoves)
{
    test::LocaleScope ls(test::commaLocale());
    struct Case {
        const char* what;
        QList<QStringList> columns;  // name, then the values; "" an empty cell
        ReadBackLoss::Kind kind;
        int column, row;
        QList<QStringList> back;  // the table as opening the project gives it
    };
    const Case cases[] = {
        {"numbers with a point", {{"A", "1.5", "2.25"}, {"B", "-3.0e2"}}, ReadBackLoss::None, -1, -1,
         {{"A", "1,5", "2,25"}, {"B", "-3,0e2"}}},
        {"blanks in numbers and names", {{"Temp. 2", " 3 ", "1 000"}}, ReadBackLoss::None, -1, -1,
         {{"Temp,2", "3", "1000"}}},
        {"an empty cell inside a column", {{"A", "1", "", "3", "4"}, {"B", "5"}}, ReadBackLoss::EmptyCell, 0, 2,
         {{"A", "1", "3", "4"}, {"B", "5"}}},
        {"a column without a name", {{"A", "1"}, {"", "2"}}, ReadBackLoss::EmptyCell, 1, 0, {{"A", "1", "2"}}},
        {"an empty column between", {{"A", "1"}, {}, {"C", "3"}}, ReadBackLoss::EmptyColumn, 1, 0,
         {{"A", "1"}, {"C", "3"}}},
        {"an empty first column", {{}, {"B", "3"}}, ReadBackLoss::EmptyColumn, 0, 0, {{"B", "3"}}},
        {"a word among the values", {{"A", "1", "n/a", "3"}}, ReadBackLoss::NotANumber, 0, 2,
         {{"A", "1"}, {"n/a", "3"}}},
        {"a cell of blanks", {{"A", "1", "   ", "3"}}, ReadBackLoss::Blanks, 0, 2, {{"A", "1"}, {"", "3"}}},
        {"a name that is a number", {{"A", "1"}, {"2010", "5"}}, ReadBackLoss::NumberName, 1, 0,
         {{"A", "1", "2010", "5"}}},
        {"empty rows below the last values", {{"A", "1", "", ""}}, ReadBackLoss::None, -1, -1, {{"A", "1"}}},
    };
    for (const Case& k : cases)
    for (const bool sparse : {false, true}) {
        SCOPED_TRACE(k.what);
        SCOPED_TRACE(sparse ? "columns stored sparsely" : "columns stored densely");
        DataTable t;
        t.setColCount(k.columns.size());
        t.setRowCount(5);
        for (int c = 0; c < k.columns.size(); ++c) {
            // A cell far below, set and emptied again, leaves the column
            // stored sparsely.
            if (sparse) {
                t.setCell(c, 900000, QStringLiteral("far"));
                t.setCell(c, 900000, QString());
            }
            for (int r = 0; r < k.columns[c].size(); ++r) t.setCell(c, r, k.columns[c][r]);
        }
        const ReadBackLoss loss = firstReadBackLoss(t, t.colCount(), t.rowCount());
        EXPECT_EQ(loss.kind, k.kind);
        EXPECT_EQ(loss.column, k.column);
        EXPECT_EQ(loss.row, k.row);
        const QString warning = readBackWarning(t, t.colCount(), t.rowCount());
        EXPECT_EQ(warning.isEmpty(), k.kind == ReadBackLoss::None) << warning.toStdString();
        if (k.kind != ReadBackLoss::None && k.kind != ReadBackLoss::EmptyColumn && k.kind != ReadBackLoss::NumberName && k.row > 0) {
            EXPECT_TRUE(warning.contains(QStringLiteral(", row %1 ").arg(k.row))) << warning.toStdString();
        }

        DataTable back;
        const Project p = readProject(encodeLines(projectLines(t, oneRawSchedule())), back);
        EXPECT_TRUE(p.failure.isEmpty());
        for (int c = 0; c < std::max<int>(int(k.back.size()), back.storedCols()); ++c) {
            const QStringList want = c < k.back.size() ? k.back[c] : QStringList();
            QStringList got;
            for (int r = 0; r < back.storedRows(c); ++r) got.append(back.cell(c, r));
            EXPECT_EQ(got, want) << "column " << c;
        }
    }
}

// A filter is kept in lines of the file's own after the cells; the designed
// lines hold the least-squares code and the degree. Read back from the
// bytes or the lines, the records are those written and the table is whole.
TEST(Project, FiltersInLinesOfItsOwnAfterTheCells)
{
    ProjectRecords r;
    r.schedules.append({0, Smoothing::leastSquares(4), false});
    r.schedules.append({1, Smoothing::savitzkyGolay(11, 3, 4), true});
    r.schedules.append({1, Smoothing::lowPass(4, 0.35, 4), false});
    r.phase = {true, 1, Smoothing::median(7, 5)};
    r.pseudoPhase = {true, 0, 1, Smoothing::movingAverage(21, 6)};
    const DataTable table = twoColumns();
    const QStringList lines = projectLines(table, r);
    EXPECT_EQ(lines.mid(6, 4), (QStringList{"1", "2", "1", "4"}));  // slot 1: least squares, derivative, degree
    EXPECT_EQ(lines.mid(26, 3), (QStringList{"1", "1", "5"}));
    EXPECT_EQ(lines.mid(39),
              (QStringList{"#filters", "schedule 1 savgol 11,3", "schedule 2 lowpass 4,0.35", "phase median 7",
                           "pseudo-phase moving-average 21"}));
    EXPECT_EQ(projectBytes(table, r), encodeLines(lines));

    for (bool fromBytes : {true, false}) {
        SCOPED_TRACE(fromBytes ? "bytes" : "lines");
        DataTable t;
        const Project p = fromBytes ? readProject(encodeLines(lines), t) : readProject(lines, t);
        EXPECT_TRUE(p.failure.isEmpty()) << p.failure.toStdString();
        for (int s = 0; s < 3; ++s) EXPECT_EQ(p.scheduleSlots[size_t(s)], r.schedules[s]) << s;
        EXPECT_EQ(p.phase.smoothing, r.phase.smoothing);
        EXPECT_EQ(p.pseudoPhase.smoothing, r.pseudoPhase.smoothing);
        EXPECT_EQ(t.storedCols(), 2);
        EXPECT_EQ(t.cell(1, 2), "4");
        EXPECT_EQ(t.cell(2, 0), "");
    }

    // Without filters nothing follows the cells; a table whose last cells
    // only look like the marker keeps them (a cell is written without its
    // blanks, so it never reads as an own line).
    DataTable marked = twoColumns();
    marked.setColCount(3);
    marked.setCell(2, 0, QStringLiteral("#filters"));
    marked.setCell(2, 1, QStringLiteral("phase median 7"));
    const QByteArray bytes = projectBytes(marked, oneRawSchedule());
    EXPECT_TRUE(bytes.endsWith("#filters\r\nphasemedian7\r\n")) << bytes.right(40).toStdString();
    DataTable back;
    const Project p = readProject(bytes, back);
    EXPECT_EQ(back.cell(2, 0), "#filters");
    EXPECT_EQ(back.cell(3, 0), "phasemedian7");  // a text cell opens a column, as every text does
    EXPECT_EQ(p.phase.present, false);
}

// The same check over a table of many cells, the loss far from the start, the
// columns stored densely or sparsely.
TEST(Project, TheFirstLossOfALargeTableIsFoundWhereverItStands)
{
    test::LocaleScope ls(test::commaLocale());
    struct Case {
        const char* what;
        int column, row;
        const char* text;  // put there ("" empties the cell)
        ReadBackLoss::Kind kind;
        int lossColumn, lossRow;
    } cases[] = {
        {"nothing lost", 0, 1, "1", ReadBackLoss::None, -1, -1},
        {"a word far down the last column", 2, 2500, "n/a", ReadBackLoss::NotANumber, 2, 2500},
        {"an empty cell in the middle column", 1, 1000, "", ReadBackLoss::EmptyCell, 1, 1000},
        {"blanks far down", 2, 2999, "  ", ReadBackLoss::Blanks, 2, 2999},
        {"a word in the first column", 0, 2, "x", ReadBackLoss::NotANumber, 0, 2},
    };
    for (const Case& k : cases)
        for (const bool sparse : {false, true}) {
            SCOPED_TRACE(k.what);
            SCOPED_TRACE(sparse ? "sparse" : "dense");
            DataTable t;
            t.setColCount(3);
            t.setRowCount(3000);
            for (int c = 0; c < 3; ++c) {
                if (sparse) {
                    t.setCell(c, 900000, QStringLiteral("far"));
                    t.setCell(c, 900000, QString());
                }
                t.setCell(c, 0, QStringLiteral("C%1").arg(c));
                for (int r = 1; r < 3000; ++r) t.setCell(c, r, QString::number(r * 0.25 + c).replace('.', ','));
            }
            t.setCell(k.column, k.row, QString::fromLatin1(k.text));
            const ReadBackLoss loss = firstReadBackLoss(t, t.colCount(), t.rowCount());
            EXPECT_EQ(loss.kind, k.kind);
            EXPECT_EQ(loss.column, k.lossColumn);
            EXPECT_EQ(loss.row, k.lossRow);
        }
}

// A delimited reader marks the columns whose values were all plain decimals,
// and the check then takes them for numbers without looking: it finds the
// same first loss as over the same cells set one by one (no marks), and a
// cell changed after the read is looked at again.
TEST(Project, TheCheckOfATableReadFromDelimitedTextIsThatOfItsCells)
{
    struct Case {
        const char* what;
        int row;              // the record changed (from 1)
        const char* field;    // the second field there
        const char* secondName;
        ReadBackLoss::Kind kind;
        int lossColumn, lossRow;
    } cases[] = {
        {"long decimals only", 1, "-51.48202647275423", "B", ReadBackLoss::None, -1, -1},
        {"a number with an exponent", 4000, "1.5e3", "B", ReadBackLoss::None, -1, -1},
        {"a word far down", 4000, "n/a", "B", ReadBackLoss::NotANumber, 1, 4000},
        {"an empty field far down", 4000, "", "B", ReadBackLoss::EmptyCell, 1, 4000},
        {"a name that is a number", 1, "2.5", "2010", ReadBackLoss::NumberName, 1, 0},
    };
    for (const QLocale& locale : {test::commaLocale(), test::pointLocale()})
        for (const Case& k : cases) {
            SCOPED_TRACE(k.what);
            SCOPED_TRACE(locale.name().toStdString());
            test::LocaleScope ls(locale);
            QByteArray text = "A," + QByteArray(k.secondName) + "\n";
            for (int r = 1; r <= 5000; ++r)
                text += QByteArray::number(r * 0.001 - 2, 'g', 17) + "," +
                        (r == k.row ? QByteArray(k.field) : QByteArray::number(r * 1.7, 'g', 17)) + "\n";
            DelimitedFormat f;
            f.delimiter = u',';
            f.decimal = u'.';
            DataTable read;
            readDelimited(read, text, &f);
            DataTable copy;
            copy.setColCount(read.colCount());
            copy.setRowCount(read.rowCount());
            for (int c = 0; c < read.colCount(); ++c)
                for (int r = 0; r < read.rowCount(); ++r) copy.setCell(c, r, read.cellView(c, r));
            const ReadBackLoss loss = firstReadBackLoss(read, read.colCount(), read.rowCount());
            const ReadBackLoss asCells = firstReadBackLoss(copy, copy.colCount(), copy.rowCount());
            EXPECT_EQ(loss.kind, k.kind);
            EXPECT_EQ(loss.column, k.lossColumn);
            EXPECT_EQ(loss.row, k.lossRow);
            EXPECT_EQ(asCells.kind, loss.kind);
            EXPECT_EQ(asCells.column, loss.column);
            EXPECT_EQ(asCells.row, loss.row);
            // A word set after the read is found where it stands.
            read.setCell(0, 4500, QStringLiteral("word"));
            const ReadBackLoss changed = firstReadBackLoss(read, read.colCount(), read.rowCount());
            if (k.kind == ReadBackLoss::None) {
                EXPECT_EQ(changed.kind, ReadBackLoss::NotANumber);
                EXPECT_EQ(changed.column, 0);
                EXPECT_EQ(changed.row, 4500);
            }
        }
}
