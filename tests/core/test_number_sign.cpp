// A leading plus sign: a number that passes the number test with it also
// converts to its value, wherever the suite turns text into numbers.
#include "core/analysis.h"
#include "core/datatable.h"
#include "core/numbers.h"
#include "tests/common/test_util.h"

#include <gtest/gtest.h>

using namespace kor;

TEST(NumberSign, ALeadingPlusConvertsToTheValue)
{
    struct Case {
        const char* text;
        char separator;
        double value;
    } cases[] = {
        {"+3", ',', 3.0},          {"+1,5", ',', 1.5},       {" +2,5e2 ", ',', 250.0}, {"+0,5E-1", ',', 0.05},
        {"+,5", ',', 0.5},         {"+1.5", '.', 1.5},       {"\t+7\t", '.', 7.0},     {"+2E+10", '.', 2e10},
        {"+1e-400", '.', 0.0},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const QChar sep = QLatin1Char(c.separator);
        ASSERT_TRUE(isNumber(text, sep)) << c.text;
        double v = -1;
        EXPECT_TRUE(parseNumber(text, sep, &v)) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
        test::LocaleScope ls(c.separator == ',' ? test::commaLocale() : test::pointLocale());
        EXPECT_EQ(toDouble(text), c.value) << c.text;
    }
    EXPECT_EQ(toInt(QStringLiteral(" +12 ")), 12);

    // A column of a data base: "+" values are samples like any other.
    test::LocaleScope ls(test::commaLocale());
    DataTable t;
    t.setColCount(1);
    t.setRowCount(4);
    t.setCell(0, 0, QStringLiteral("Pulse"));
    t.setCell(0, 1, QStringLiteral("+1,5"));
    t.setCell(0, 2, QStringLiteral("-2"));
    t.setCell(0, 3, QStringLiteral("+3.25"));
    EXPECT_EQ(columnSamples(t, 0), (TArray{1.5, -2.0, 3.25}));
}
