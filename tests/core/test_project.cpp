// The project file's lines and the reading of its table.
#include "error.h"
#include "project.h"
#include "test_util.h"

#include <gtest/gtest.h>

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

TEST(Project, OneRawScheduleGivesThirtyNineLines)
{
    const QStringList lines = projectLines(twoColumns(), {"1", "1", "0", "7"}, {}, {});
    QStringList expected{"2", "3", "1", "1", "0", "7"};
    for (int i = 0; i < 27; ++i) expected.append("-1");
    expected << "A" << "1" << "2" << "B" << "3" << "4";
    EXPECT_EQ(lines.size(), 39);
    EXPECT_EQ(lines, expected);
}

TEST(Project, PortraitsAndRecordLimits)
{
    PhaseRecord ph{true, 1, kSmoothSpline, 7};
    PseudoPhaseRecord ps{true, 0, 1, kSmoothLsm, 3};
    QStringList record;
    for (int s = 0; s < 8; ++s) record << QString::number(s) << "2" << "0" << "5";  // more than six slots
    const QStringList lines = projectLines(twoColumns(), record, ph, ps);
    EXPECT_EQ(lines[22], "5");   // slot 5 starts at line 22
    EXPECT_EQ(lines[25], "5");
    EXPECT_EQ(lines[26], "1");   // never overwritten by slot 6
    EXPECT_EQ(lines[27], "2");
    EXPECT_EQ(lines[28], "7");
    EXPECT_EQ(lines.mid(29, 4), (QStringList{"0", "1", "1", "3"}));
    EXPECT_EQ(lines[33], "A");

    // An empty line ends the copy of the record.
    const QStringList cut = projectLines(twoColumns(), {"0", "1", "0", "7", "", "1", "1", "0"}, {}, {});
    EXPECT_EQ(cut[6], "-1");
}

TEST(Project, ReadTableAndErrors)
{
    test::LocaleScope ls(test::commaLocale());
    const QStringList lines = projectLines(twoColumns(), {"1", "1", "0", "7"}, {}, {});
    DataTable t;
    readProjectTable(t, lines);
    EXPECT_EQ(t.colCount(), 2);
    EXPECT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.cell(1, 0), "B");
    EXPECT_EQ(t.cell(1, 2), "4");

    EXPECT_EQ(projectInt(lines, 2), 1);
    try {
        projectInt(lines.mid(0, 20), 25);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "List index out of bounds (25)");
    }
    QStringList bad = lines;
    bad[3] = "x";
    try {
        projectInt(bad, 3);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "'x' is not a valid integer value");
    }
    DataTable u;
    EXPECT_THROW(readProjectTable(u, {"2"}), Error);
}
