// Column samples, least squares, the cubic spline and their refusals.
#include "core/numbers.h"
#include "core/analysis.h"
#include "core/database.h"
#include "core/project.h"
#include "core/textfile.h"
#include "core/datatable.h"
#include "core/error.h"
#include "core/numbers.h"
#include "tests/common/test_util.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

using namespace kor;

namespace {

// A table whose column 1 holds the given cells from row 0 (the name) on;
// column 0 holds a number in every row so that reading a neighbour is seen.
DataTable tableWithColumn(const QStringList& cells)
{
    DataTable t;
    // Column 2 gets no cells at all; the tests use it as a column that lies in the table but was
    // never stored.
    t.setColCount(3);
    // Two rows more than there are cells, so the column under test ends in empty cells inside the
    // table and not at its edge.
    t.setRowCount(cells.size() + 2);
    for (int r = 0; r < cells.size(); ++r) {
        t.setCell(0, r, QStringLiteral("7"));
        t.setCell(1, r, cells[r]);
    }
    return t;
}

// Gives the text of an Error, or a fixed marker when f returns normally. The marker lets two runs
// be compared by one string, whether they fail or succeed. Exceptions of other kinds pass through
// and fail the test.
QString messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

bool throwsNoNumber(const std::function<void()>& f)
{
    // The order of the handlers matters: a NoNumberError is also an Error, so the general handler
    // would swallow it if it came first. Another Error and no error at all both give false, so a
    // test that needs to tell them apart also checks the message.
    try {
        f();
    } catch (const NoNumberError&) {
        return true;
    } catch (const Error&) {
        return false;
    }
    return false;
}

// A sine on a slow slope, the same on every run. It is no polynomial, so a fit of low degree
// cannot simply reproduce it.
TArray ramp(int n, double scale = 1.0)
{
    TArray y(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) y[size_t(i)] = scale * std::sin(0.37 * i) + 0.01 * i;
    return y;
}

const QString kNoNumber = QStringLiteral("There is no number in column!");
const QString kOneNumber = QStringLiteral("The column holds only one number: a curve needs at least two.");

}  // namespace

// ---- Column samples --------------------------------------------------------

TEST(ColumnSamples, ReadsDownToTheFirstEmptyCell)
{
    struct Case {
        const char* what;
        QStringList cells;  // row 0 is the name
        TArray expected;
    };
    // Row 0 is the name, so sample k comes from row k + 1. In the first case rows 1 to 5 are read,
    // row 6 is empty and the 6, 7, 8 below it are not reached.
    const Case cases[] = {
        {"five, a gap, three more", {"P", "1", "2", "3", "4", "5", "", "6", "7", "8"}, {1, 2, 3, 4, 5}},
        {"a cell of blanks ends it", {"P", "1", "2", "   ", "4"}, {1, 2}},
        {"the row below the last stored cell ends it", {"P", "-1", "2,25"}, {-1, 2.25}},
        {"the name is never read, even a numeric one", {"12", "3"}, {3}},
        {"point between blanks", {"P", "  1.5  "}, {1.5}},
        {"decimal comma", {"P", "1,5"}, {1.5}},
        {"blanks inside a number go", {"P", "1 000,5", "- 2"}, {1000.5, -2}},
        {"exponents", {"P", "1.5E-3", "2e2"}, {0.0015, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(columnSamples(tableWithColumn(c.cells), 1), c.expected);
    }
}

TEST(ColumnSamples, NoNumberIsItsOwnError)
{
    // Three ways to have no number: an empty first cell, a blank one, and no cell below the name.
    // The 1 and 2 under the empty cell do not help, as reading has already ended.
    const QStringList emptyFirst = {"P", "", "1", "2"};
    const QStringList blankFirst = {"P", "   ", "1"};
    const QStringList nameOnly = {"P"};
    for (const QStringList& cells : {emptyFirst, blankFirst, nameOnly}) {
        const DataTable t = tableWithColumn(cells);
        EXPECT_TRUE(throwsNoNumber([&] { columnSamples(t, 1); }));
        EXPECT_EQ(messageOf([&] { columnSamples(t, 1); }), kNoNumber);
    }
    // A column that was never stored, or an index out of the table.
    const DataTable t = tableWithColumn({"P", "1"});
    // A column without cells and an index outside the table on either side are reported alike, so
    // callers have one error to handle for "nothing to read".
    EXPECT_TRUE(throwsNoNumber([&] { columnSamples(t, 2); }));
    EXPECT_TRUE(throwsNoNumber([&] { columnSamples(t, 99); }));
    EXPECT_TRUE(throwsNoNumber([&] { columnSamples(t, -1); }));
}

TEST(ColumnSamples, ACellThatIsNoNumberStopsTheReadWithTheCleanedText)
{
    struct Case {
        QString cell;
        QString message;
    };
    // The message quotes the cell after its blanks are removed and its point is turned into the
    // locale's comma: " 1.2x " becomes 1,2x. 1e999 is well formed but too large for a double, and
    // is refused in the same way.
    const Case cases[] = {
        {" 1.2x ", "'1,2x' is not a valid floating point value"},
        {"1.2.3", "'1,2,3' is not a valid floating point value"},
        {"abc", "'abc' is not a valid floating point value"},
        {"1e999", "'1e999' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        // The bad cell stands between two good ones. The column does hold numbers, so this must
        // not be taken for the no-number error, and the leading 1 is not returned as a partial
        // result.
        const DataTable t = tableWithColumn({"P", "1", c.cell, "3"});
        EXPECT_FALSE(throwsNoNumber([&] { columnSamples(t, 1); }));
        EXPECT_EQ(messageOf([&] { columnSamples(t, 1); }), c.message);
    }
}

TEST(ColumnSamples, DecimalCommaAndPointConvertUnderAPointLocaleToo)
{
    // With the point as the locale's mark, the comma is now the foreign one; both spellings must
    // still give 1.5.
    test::LocaleScope scope(test::pointLocale());
    EXPECT_EQ(columnSamples(tableWithColumn({"P", "1.5", "1,5", "2"}), 1), (TArray{1.5, 1.5, 2}));
}

// As designed a column gives at most 65535 numbers, and the refusal says
// which column, how many it holds and what draws them all; with long records
// the same column is read whole, up to that limit.
TEST(ColumnSamples, AtMost65535NumbersUnlessLongRecords)
{
    DataTable t;
    t.setCell(0, 0, QStringLiteral("Long"));
    // Rows 1 to 65535 hold exactly the limit, which is still accepted; the refusal starts with the
    // next number.
    for (int r = 1; r <= kMaxSamples; ++r) t.setCell(0, r, QString::number(r % 100));
    EXPECT_EQ(columnSamples(t, 0).size(), size_t(kMaxSamples));
    for (int r = kMaxSamples + 1; r <= 100000; ++r) t.setCell(0, r, QStringLiteral("1"));
    // Row 100001 stays empty, so this 5 is not part of the column and the message must say 100000,
    // not 100001.
    t.setCell(0, 100002, QStringLiteral("5"));  // below the empty cell that ends the column
    // The message gives the full length of the column, so the count has to go on to the column's
    // end and not stop at the limit.
    EXPECT_EQ(messageOf([&] { columnSamples(t, 0); }),
              QStringLiteral("The column \"Long\" holds 100000 numbers, more than the 65535 that can be used, so nothing "
                             "was drawn. The option \"Long records\" (Options; --long in korvane_batch) uses and "
                             "draws all of them."));
    const TArray all = columnSamples(t, 0, kMaxLongSamples);
    ASSERT_EQ(all.size(), size_t(100000));
    // Sample 99999 comes from row 100000, the last one before the gap.
    EXPECT_EQ(all[99999], 1.0);
    // With a limit other than the usual one the same refusal comes without the advice about long
    // records.
    EXPECT_EQ(messageOf([&] { columnSamples(t, 0, 99999); }),
              QStringLiteral("The column \"Long\" holds 100000 numbers, more than the 99999 that can be used, so "
                             "nothing was drawn."));
    AnalysisState s;
    // The state passes its own sampleLimit on to the read: the usual one refuses the column, and
    // the raised one takes all 100000 numbers.
    EXPECT_THROW(s.readColumn(t, 0), RefusalError);
    s.sampleLimit = kMaxLongSamples;
    s.readColumn(t, 0);
    EXPECT_EQ(s.sampleCount, 100000);
}

// The numbers a data base's reader keeps packed are the very samples the
// cells' texts give (bit for bit, -0 too), under either separator; any change
// to the column, a column too long or one with another kind of number gives
// the same results and errors as the texts.
TEST(ColumnSamples, NumbersKeptPackedAreThoseOfTheTexts)
{
    // The fixed seed gives the same numbers on every run, so a failure can be repeated.
    std::mt19937 random(2207);
    // Builds 1 to most digits and, three times out of four, puts the separator before digit number
    // point, unless point lies behind the last digit. From 1234 and point 2 comes 12,34; point 0
    // gives a number that begins with the separator. A minus, a plus or no sign is then put in
    // front.
    const auto shortNumber = [&](char sep, int most) {
        QByteArray digits;
        const int n = 1 + int(random() % unsigned(most));
        for (int i = 0; i < n; ++i) digits += char('0' + random() % 10);
        const int point = int(random() % (n + 1));
        if (point < n && random() % 4 != 0) digits.insert(point, sep);
        const int sign = int(random() % 3);
        return (sign == 0 ? QByteArray("-") : sign == 1 ? QByteArray("+") : QByteArray()) + digits;
    };
    // Compares the bytes, since == would call -0 and 0 equal. Two empty arrays count as the same
    // without memcmp being given their pointers.
    const auto same = [](const TArray& a, const TArray& b) {
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
    };
    for (const QLocale& locale : {test::commaLocale(), test::pointLocale()}) {
        test::LocaleScope scope(locale);
        const char sep = locale.decimalPoint().at(0).toLatin1();
        QList<QByteArray> columns;
        for (int c = 0; c < 3; ++c) {  // usual numbers, many digits and signs; beyond 2^53 after the first
            QByteArray col = "Short" + QByteArray::number(c) + "\r\n";
            // Up to 15 digits, taken as a whole number, stay below 2^53 and so fit a double
            // exactly. With 19 they may not, and rounding comes into play.
            for (int r = 0; r < 3000; ++r) col += shortNumber(sep, c == 0 ? 15 : 19) + "\r\n";
            columns << col;
        }
        // Thirty zeros in three spellings, -0, 0 and -0 with three decimals, to see that the sign
        // of zero is kept.
        columns << QByteArray("Zeros\r\n") + QByteArray("-0\r\n0\r\n-0").append(sep).append("000\r\n").repeated(10);
        // Twenty plain numbers and then one with an exponent, which stands in row 21; that cell is
        // looked up by its row below.
        columns << QByteArray("Exponent\r\n") + QByteArray("1\r\n").repeated(20) + "2E3\r\n";
        // One number more than the limit, so both tables must give the same refusal for this
        // column.
        columns << QByteArray("Long\r\n") + QByteArray("7\r\n").repeated(kMaxSamples + 1);
        columns << QByteArray("Few\r\n1\r\n2\r\n");
        // 70000 leaves room for the longest column. The columns follow one another at their own
        // lengths without filling, and all seven must still be told apart.
        QByteArray file = QByteArray::number(columns.size()) + "\r\n70000\r\n";
        for (const QByteArray& c : columns) file += c;

        DataTable read, fromTexts;
        // Two ways to the same contents: loadDataBase may keep numbers packed, while readDataBase
        // goes through the decoded lines and serves as the reference.
        loadDataBase(read, file);
        readDataBase(fromTexts, splitLines(decodeText(file)));
        {
            // Cells kept packed give back their very text, and their number is
            // the one that text converts to under the separator it holds.
            const QList<QByteArray> lines = file.split('\n');
            int packed = 0;
            for (int r = 1; r <= 3000; ++r) {
                const QStringView text = read.cellView(0, r);
                // The file begins with two counts and the name of column 0, so row r of that
                // column is lines[2 + r]. Splitting at the line feed leaves the carriage return on
                // each line, hence the one added here.
                EXPECT_EQ(text.toLatin1() + '\r', lines[2 + r]) << r;
                double v = 0, expected = 0;
                // A cell may be kept as text, and then there is no number to compare. The count
                // after the loop makes sure that more than 2000 of the 3000 were packed, so the
                // check cannot pass by skipping them all.
                if (!read.packedNumber(0, r, &v)) continue;
                ++packed;
                ASSERT_TRUE(parseShortDecimal(text, QLatin1Char(sep), &expected)) << r;
                // Compared by bytes, for -0 and the last bit.
                EXPECT_EQ(std::memcmp(&v, &expected, sizeof v), 0) << r;
            }
            EXPECT_GT(packed, 2000);
            double v = 0;
            EXPECT_FALSE(read.packedNumber(4, 21, &v));  // an exponent
            EXPECT_FALSE(read.packedNumber(4, 0, &v));   // a name
        }
        ASSERT_EQ(read.storedCols(), int(columns.size()));
        for (int c = 0; c < read.storedCols(); ++c) {
            TArray a, b;
            // When the read is refused the array stays empty, so a refusal is compared by its
            // message and a success by its numbers.
            const QString ea = messageOf([&] { a = columnSamples(read, c); });
            const QString eb = messageOf([&] { b = columnSamples(fromTexts, c); });
            EXPECT_EQ(ea, eb) << c;
            EXPECT_TRUE(same(a, b)) << c;
            // Read again, from the texts now.
            TArray again;
            EXPECT_EQ(messageOf([&] { again = columnSamples(read, c); }), eb);
            EXPECT_TRUE(same(again, b)) << c;
        }
        // A changed cell is read as it now stands.
        DataTable changed;
        loadDataBase(changed, file);
        // The same change is made in both tables. A packed number left over from the load would
        // give a value here where the text gives an error.
        changed.setCell(0, 5, QStringLiteral("x"));
        fromTexts.setCell(0, 5, QStringLiteral("x"));
        EXPECT_EQ(messageOf([&] { columnSamples(changed, 0); }), messageOf([&] { columnSamples(fromTexts, 0); }));
        DataTable emptied;
        loadDataBase(emptied, file);
        // Emptying row 7 ends the column there: rows 1 to 6 remain, hence 6 samples and not 3000.
        emptied.setCell(1, 7, QString());
        EXPECT_EQ(columnSamples(emptied, 1).size(), size_t(6));
        // Under another separator the numbers are not those of the texts.
        DataTable other, otherFromTexts;
        loadDataBase(other, file);
        readDataBase(otherFromTexts, splitLines(decodeText(file)));
        // Set only after both tables are filled, so the numbers were packed under the old
        // separator and are asked for under the new one.
        test::LocaleScope swapped(sep == ',' ? test::pointLocale() : test::commaLocale());
        TArray a, b;
        const QString ea = messageOf([&] { a = columnSamples(other, 0); });
        EXPECT_EQ(ea, messageOf([&] { b = columnSamples(otherFromTexts, 0); }));
        EXPECT_TRUE(same(a, b));
    }
}

TEST(AnalysisState, ReadColumnFillsSamplesOrSetsTheNoNumberFlag)
{
    AnalysisState s;
    s.readColumn(tableWithColumn({"P", "-4", "3"}), 1);
    EXPECT_EQ(s.samples, (TArray{-4, 3}));
    EXPECT_EQ(s.sampleCount, 2);
    // The norm is the largest absolute value: |-4| = 4, not the maximum 3.
    EXPECT_EQ(s.sampleNorm, 4.0);
    EXPECT_FALSE(s.noNumber);

    // A conversion error: no samples, the flag stays clear.
    EXPECT_FALSE(throwsNoNumber([&] { s.readColumn(tableWithColumn({"P", "1", "x"}), 1); }));
    // The -4 and 3 of the read before are gone too: a failed read leaves no old samples behind
    // that could be drawn as if they were new.
    EXPECT_TRUE(s.samples.empty());
    EXPECT_EQ(s.sampleCount, 0);
    EXPECT_FALSE(s.noNumber);

    // A wrong count is planted here, to see that even a read that finds no number sets it back to
    // 0.
    s.sampleCount = 150;  // as an animated spline leaves it
    EXPECT_TRUE(throwsNoNumber([&] { s.readColumn(tableWithColumn({"P", ""}), 1); }));
    EXPECT_TRUE(s.noNumber);
    EXPECT_TRUE(s.samples.empty());
    EXPECT_EQ(s.sampleCount, 0);
}

TEST(AnalysisState, ACurveNeedsTwoNumbersInEveryView)
{
    AnalysisState s;
    s.readColumn(tableWithColumn({"P", "5"}), 1);
    // A single number reads without error, because a table may well hold one; only what draws a
    // curve refuses it, and with the same words in each case.
    EXPECT_EQ(messageOf([&] { s.requireCurve(); }), kOneNumber);
    EXPECT_EQ(messageOf([&] { s.smoothLeastSquares(1); }), kOneNumber);
    EXPECT_EQ(messageOf([&] { s.smoothSpline(); }), kOneNumber);
    // A count of 0 has its own error, not the message about a single number.
    EXPECT_TRUE(throwsNoNumber([] { requireCurveSamples(0); }));
    s.readColumn(tableWithColumn({"P", "5", "6"}), 1);
    EXPECT_NO_THROW(s.requireCurve());
}

// ---- Least squares ---------------------------------------------------------

TEST(LeastSquares, ReproducesPolynomialsOfItsDegree)
{
    struct Case {
        const char* what;
        TArray y;
        int m;
        TArray coefficients, values, derivative;
        double tolerance;
    };
    // Sample k lies at x = k and coefficient i belongs to x^i. The parabola 0, 1, 4, 9 thus gives
    // 0, 0, 1 and the slopes 2k = 0, 2, 4, 6. At degree 0 only the mean remains, (1 + 2 + 6) / 3 =
    // 3. A line fitted by a cubic has two terms that should vanish, and is given a wider
    // tolerance.
    const Case cases[] = {
        {"parabola", {0, 1, 4, 9}, 2, {0, 0, 1}, {0, 1, 4, 9}, {0, 2, 4, 6}, 1e-12},
        {"two points", {1, 3}, 1, {1, 2}, {1, 3}, {2, 2}, 1e-13},
        {"falling line", {2, 1.5, 1, 0.5, 0, -0.5}, 1, {2, -0.5}, {2, 1.5, 1, 0.5, 0, -0.5},
         {-0.5, -0.5, -0.5, -0.5, -0.5, -0.5}, 1e-13},
        {"line by a cubic", {1, 4, 7, 10, 13}, 3, {1, 3, 0, 0}, {1, 4, 7, 10, 13}, {3, 3, 3, 3, 3}, 1e-9},
        // Not on a line: [[3,3],[3,5]] c = [7,10] after elimination 3 c1 = ... c1 = 1.5, c0 = 2.5/3.
        {"best line through 1, 2, 4", {1, 2, 4}, 1, {2.5 / 3, 1.5}, {2.5 / 3, 2.5 / 3 + 1.5, 2.5 / 3 + 3},
         {1.5, 1.5, 1.5}, 1e-14},
        {"degree 0 is the mean", {1, 2, 6}, 0, {3}, {3, 3, 3}, {0, 0, 0}, 1e-14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LeastSquaresFit f = mnk(c.y, c.m);
        ASSERT_EQ(f.coefficients.size(), c.coefficients.size());
        ASSERT_EQ(f.values.size(), c.y.size());
        ASSERT_EQ(f.derivative.size(), c.y.size());
        for (size_t i = 0; i < c.coefficients.size(); ++i)
            EXPECT_NEAR(f.coefficients[i], c.coefficients[i], c.tolerance) << "c" << i;
        double maxValue = 0, maxSlope = 0;
        for (size_t k = 0; k < c.y.size(); ++k) {
            EXPECT_NEAR(f.values[k], c.values[k], c.tolerance) << "value " << k;
            EXPECT_NEAR(f.derivative[k], c.derivative[k], c.tolerance) << "derivative " << k;
            maxValue = std::max(maxValue, std::fabs(f.values[k]));
            maxSlope = std::max(maxSlope, std::fabs(f.derivative[k]));
        }
        // Exact equality: the norms have to be the largest absolute values of the very arrays
        // returned, since drawing is scaled by them.
        EXPECT_EQ(f.valuesNorm, maxValue);
        EXPECT_EQ(f.derivativeNorm, maxSlope);
    }
}

TEST(LeastSquares, TheConstantTermAndSlopeAtZero)
{
    // value(0) is exactly c(0) and derivative(0) exactly c(1): 0^0 = 1.
    const TArray y = ramp(40);
    const LeastSquaresFit f = mnk(y, 5);
    EXPECT_EQ(f.values[0], f.coefficients[0]);
    EXPECT_EQ(f.derivative[0], f.coefficients[1]);
}

TEST(LeastSquares, LongColumnsAndHighDegreesAreDrawnAsComputed)
{
    // The monomial basis is badly conditioned here, yet the results are finite
    // and are used as they come.
    const LeastSquaresFit f = mnk(ramp(kMaxSamples), 10);
    EXPECT_EQ(f.values.size(), size_t(kMaxSamples));
    EXPECT_TRUE(std::isfinite(f.valuesNorm));
    EXPECT_TRUE(std::isfinite(f.derivativeNorm));
}

// A record that grows (a followed file) sums only its new samples, and the
// fit is the one made from nothing to the last bit; a changed old sample, a
// shorter record or another degree sums from the start again.
TEST(LeastSquares, KeptSumsGiveTheFitMadeFromNothing)
{
    // Compares with == and no tolerance: adding the new samples to the kept sums must give the
    // same rounding as one pass from the start.
    auto same = [](const LeastSquaresFit& a, const LeastSquaresFit& b) {
        return a.coefficients == b.coefficients && a.values == b.values && a.derivative == b.derivative &&
               a.valuesNorm == b.valuesNorm && a.derivativeNorm == b.derivativeNorm;
    };
    TArray y;
    for (int i = 0; i < 3000; ++i) y.push_back(std::sin(i * 0.013) * 40.0 + (i % 7) * 0.25);
    // Carried from step to step; each call of mnk finds in it what the call before has left.
    LeastSquaresSums sums;
    struct Step {
        const char* what;
        std::function<void(TArray&, int&)> change;
    };
    int m = 7;
    // The steps build on one another through the shared record and degree, so their order is part
    // of the test. The grown steps copy from y and keep the earlier samples unchanged, so the sums
    // can go on; the change of 1e-9 in sample 10 is small but must still be noticed.
    const Step steps[] = {
        {"first", [](TArray& v, int&) { v.resize(1200); }},
        {"grown", [&y](TArray& v, int&) { v.assign(y.begin(), y.begin() + 2000); }},
        {"the same", [](TArray&, int&) {}},
        {"grown again", [&y](TArray& v, int&) { v = y; }},
        {"an old sample changed", [](TArray& v, int&) { v[10] += 1e-9; }},
        {"shorter", [](TArray& v, int&) { v.resize(900); }},
        {"another degree", [](TArray&, int& d) { d = 3; }},
        {"grown at that degree", [&y](TArray& v, int&) { v.assign(y.begin(), y.begin() + 1500); }},
    };
    // Starts as the whole record; the first step cuts it to 1200 before anything is fitted.
    TArray v = y;
    for (const Step& step : steps) {
        step.change(v, m);
        // The same data fitted with the kept sums and without them.
        EXPECT_TRUE(same(mnk(v, m, &sums), mnk(v, m))) << step.what;
        // The sums keep a copy of the samples they were made from. It must match the record after
        // every step, or the next call would compare against the wrong start.
        EXPECT_EQ(sums.samples, v) << step.what;
    }
}

TEST(LeastSquares, Refusals)
{
    struct Case {
        const char* what;
        TArray y;
        int m;
        QString message;
    };
    // %1 is the degree and %2 the advice. At degree 1 the advice leaves out a lower degree; from
    // degree 2 on it offers one.
    const QString overflow7 = QStringLiteral(
        "The least-squares curve of degree %1 cannot be computed for this column: the calculation overflows or "
        "divides by zero. %2");
    const QString lower = QStringLiteral("Choose a lower degree, the spline or another column.");
    const QString other = QStringLiteral("Choose the spline or another column.");
    const double huge = 1e308;
    // Degree m needs m + 1 numbers, so degree 3 on three numbers is just refused. Columns with one
    // number or none get their own messages before that count is looked at. Three times 1e308
    // already exceeds the largest double, about 1.8e308, and with 300 samples 299^200 is about
    // 1e495, so the powers themselves overflow.
    const Case cases[] = {
        {"degree 7 on five numbers", {1, 2, 3, 4, 5}, 7,
         "A least-squares curve of degree 7 needs at least 8 numbers; the column holds 5."},
        {"degree n", {1, 2, 3}, 3, "A least-squares curve of degree 3 needs at least 4 numbers; the column holds 3."},
        {"one number", {5}, 1, kOneNumber},
        {"no number", {}, 1, kNoNumber},
        {"negative degree", {1, 2, 3}, -1, "The least-squares degree -1 cannot be used: it must lie between 0 and 255."},
        {"overflowing sums", {huge, huge, huge}, 1, overflow7.arg(1).arg(other)},
        {"overflowing sums, degree 2", {huge, huge, huge}, 2, overflow7.arg(2).arg(lower)},
        {"overflowing powers", ramp(300), 200, overflow7.arg(200).arg(lower)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(messageOf([&] { mnk(c.y, c.m); }), c.message);
    }
}

TEST(AnalysisState, ARefusedSmoothingKeepsTheLastResults)
{
    AnalysisState s;
    // Set directly without readColumn, so sampleCount is still 0: the smoothing goes by the array
    // itself.
    s.samples = {0, 1, 4, 9};
    s.smoothLeastSquares(2);
    // The fit follows k^2, so the largest value is the last, near 9, and the steepest slope is 2 *
    // 3 = 6.
    EXPECT_EQ(s.lsmNorm, s.lsmValues[3]);
    const TArray values = s.lsmValues, slopes = s.lsmDerivative;
    const double norm = s.lsmNorm, slopeNorm = s.lsmDerivativeNorm;
    EXPECT_NEAR(slopeNorm, 6.0, 1e-12);
    // Degree 4 needs five numbers and there are four. The results must be replaced only after the
    // whole fit has succeeded, or a refusal would leave values and norms that do not belong
    // together.
    EXPECT_THROW(s.smoothLeastSquares(4), Error);
    EXPECT_EQ(s.lsmValues, values);
    EXPECT_EQ(s.lsmDerivative, slopes);
    EXPECT_EQ(s.lsmNorm, norm);
    EXPECT_EQ(s.lsmDerivativeNorm, slopeNorm);

    s.smoothSpline();
    // Four samples have three intervals of 50 points each.
    EXPECT_EQ(s.splinePointCount, 150);
    const TArray spline = s.splineValues;
    // One sample above the spline's limit; the 150 points of the good spline must outlive the
    // refusal.
    s.samples = TArray(size_t(kMaxSplineSamples + 1), 1.0);
    EXPECT_THROW(s.smoothSpline(), Error);
    EXPECT_EQ(s.splineValues, spline);
    EXPECT_EQ(s.splinePointCount, 150);
}

// ---- Cubic spline ----------------------------------------------------------

TEST(Spline, System3DSolvesTheTridiagonalRows)
{
    // Rows 1..3 of a system with N = 4: x = (1, -2, 3) with x(0) = x(4) = 0.
    const TArray a = {0, 9, 1, 2, 0};  // a(1) multiplies x(0) = 0
    // Not const because the solver works in this array and changes it; a caller that needs the
    // diagonal again has to keep a copy.
    TArray b = {0, 4, 5, 6, 0};
    const TArray c = {0, 1, 2, 7, 0};  // c(3) multiplies x(4) = 0
    const TArray x = {0, 1, -2, 3, 0};
    TArray d(5, 0.0);
    // Makes the right sides from the known solution: row 1 is 4 * 1 + 1 * -2 = 2, row 2 is 1 - 10
    // + 6 = -3 and row 3 is -4 + 18 = 14. System_3D then overwrites them with x.
    for (int i = 1; i <= 3; ++i) d[size_t(i)] = a[size_t(i)] * x[size_t(i - 1)] + b[size_t(i)] * x[size_t(i)] + c[size_t(i)] * x[size_t(i + 1)];
    const double d0 = 123, d4 = 456;
    // Marks in the two end places, which belong to no row and must come back untouched.
    d[0] = d0;
    d[4] = d4;
    System_3D(a, b, c, d);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(d[size_t(i)], x[size_t(i)], 1e-14) << i;
    EXPECT_EQ(d[0], d0);
    EXPECT_EQ(d[4], d4);

    // N below 2: no rows, nothing changes.
    TArray b2 = {1, 2}, d2 = {3, 4};
    System_3D({5, 6}, b2, {7, 8}, d2);
    EXPECT_EQ(b2, (TArray{1, 2}));
    EXPECT_EQ(d2, (TArray{3, 4}));
}

TEST(Spline, CoefficientsOfSmallCases)
{
    struct Case {
        const char* what;
        TArray y;
        TArray b, c, d;  // entries 1 .. n-1 (b, d) and 0 .. n-1 (c)
    };
    // Piece i is a + b t + c t^2 + d t^3 with t = x - i, running from -1 to 0. For 0, 1, 0 the
    // first piece at t = -1 gives 1 - 1.5 + 0.5 = 0 and the second 1.5 - 0.5 = 1, the samples at
    // their left ends.
    const Case cases[] = {
        {"two points: a straight line", {2, 5}, {0, 3}, {0, 0}, {0, 0}},
        {"0, 1, 2", {0, 1, 2}, {0, 1, 1}, {0, 0, 0}, {0, 0, 0}},
        {"0, 1, 0", {0, 1, 0}, {0, 0, -1.5}, {0, -1.5, 0}, {0, -0.5, 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SplineCoefficients s = SetSystem3D(c.y);
        ASSERT_EQ(s.a.size(), c.y.size());
        // Starts at 1, as piece i ends on knot i and there is no piece 0. Only c also has a
        // meaningful entry 0, checked in the loop below.
        for (size_t i = 1; i < c.y.size(); ++i) {
            EXPECT_EQ(s.a[i], c.y[i]);
            EXPECT_NEAR(s.b[i], c.b[i], 1e-15) << "b" << i;
            EXPECT_NEAR(s.d[i], c.d[i], 1e-15) << "d" << i;
        }
        for (size_t i = 0; i < c.y.size(); ++i) EXPECT_NEAR(s.c[i], c.c[i], 1e-15) << "c" << i;
    }
}

TEST(Spline, PointsOfSmallCases)
{
    // Two intervals make 100 points. Point p lies at x = (p + 1) / 50, so the first is at 0.02 and
    // knot 0 itself is not among the points.
    const SplineFit line = spline({0, 1, 2});
    ASSERT_EQ(line.pointCount, 100);
    for (int p = 0; p < 100; ++p) {
        EXPECT_NEAR(line.values[size_t(p)], (p + 1) / 50.0, 1e-14) << p;
        EXPECT_NEAR(line.derivative[size_t(p)], 1.0, 1e-14) << p;
    }
    EXPECT_EQ(line.valuesNorm, 2.0);
    EXPECT_NEAR(line.derivativeNorm, 1.0, 1e-14);

    const SplineFit hat = spline({0, 1, 0});
    ASSERT_EQ(hat.pointCount, 100);
    EXPECT_EQ(hat.values[49], 1.0);  // the middle knot
    EXPECT_EQ(hat.values[99], 0.0);  // the last knot
    EXPECT_EQ(hat.derivative[49], 0.0);
    EXPECT_EQ(hat.derivative[99], -1.5);
    // Piece 1 at t = -0.98: 1 + 0 - 1.5 t^2 - 0.5 t^3.
    const double t = -0.98;
    EXPECT_NEAR(hat.values[0], 1 - 1.5 * t * t - 0.5 * t * t * t, 1e-15);
    EXPECT_EQ(hat.valuesNorm, 1.0);
    // The steepest slope is -1.5 at the last knot; the norm takes it without its sign.
    EXPECT_EQ(hat.derivativeNorm, 1.5);
}

TEST(Spline, FiftyPointsPerIntervalEndingOnEachKnot)
{
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> dist(-1000.0, 1000.0);
    // From the fewest samples a spline can have to the most: 1311 samples give 50 * 1310 = 65500
    // points, while one more would give 65550, past 65535.
    for (int n : {2, 3, 4, 11, 500, kMaxSplineSamples}) {
        SCOPED_TRACE(n);
        TArray y(static_cast<size_t>(n), 0.0);
        for (double& v : y) v = dist(gen);
        const SplineFit f = spline(y);
        ASSERT_EQ(f.pointCount, 50 * (n - 1));
        ASSERT_EQ(f.values.size(), size_t(f.pointCount));
        ASSERT_EQ(f.derivative.size(), size_t(f.pointCount));
        // Point 50 k - 1 is knot k exactly; so the last value is the last sample.
        for (int k = 1; k < n; ++k) ASSERT_EQ(f.values[size_t(50 * k - 1)], y[size_t(k)]) << k;
        EXPECT_EQ(f.values.back(), y.back());
    }
}

TEST(Spline, PiecesJoinSmoothlyWithNaturalEnds)
{
    const TArray y = ramp(30, 5.0);
    const SplineCoefficients s = SetSystem3D(y);
    const int n = int(y.size());
    for (int i = 1; i < n; ++i) {
        // Value at both ends of piece i.
        EXPECT_NEAR(F3(s, i, i - 1.0), y[size_t(i - 1)], 1e-12) << i;
        EXPECT_EQ(F3(s, i, double(i)), y[size_t(i)]);
        if (i + 1 < n) {
            // Slope and curvature continuous at knot i.
            EXPECT_NEAR(F3p(s, i, double(i)), F3p(s, i + 1, double(i)), 1e-12) << i;
            // The second derivative of a piece is 2c + 6dt. At the right end, t = 0, that is 2c,
            // and at the left end of the next piece, t = -1, it is 2c - 6d.
            EXPECT_NEAR(2 * s.c[size_t(i)], 2 * s.c[size_t(i + 1)] - 6 * s.d[size_t(i + 1)], 1e-12) << i;
        }
    }
    // Natural ends: no curvature at knot 0 (left end of piece 1) and knot n-1.
    EXPECT_NEAR(2 * s.c[1] - 6 * s.d[1], 0.0, 1e-12);
    // The end condition is set and not solved for, hence no tolerance.
    EXPECT_EQ(s.c[size_t(n - 1)], 0.0);
}

TEST(Spline, Refusals)
{
    struct Case {
        const char* what;
        TArray y;
        QString message;
    };
    // In the last case neighbouring samples differ by 2e308, more than a double can hold, although
    // each sample is finite by itself. The short columns get the same messages as in the
    // least-squares fit.
    const Case cases[] = {
        {"1312 numbers", TArray(size_t(kMaxSplineSamples + 1), 1.0),
         "A spline can be drawn over at most 1311 numbers; the column holds 1312."},
        {"one number", {5}, kOneNumber},
        {"no number", {}, kNoNumber},
        {"overflow", {1e308, -1e308, 1e308},
         "The spline cannot be computed for this column: the calculation overflows (its numbers are too large)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(messageOf([&] { spline(c.y); }), c.message);
    }
    // Two samples have only piece 1, so 2 and 0 lie just outside on either side. This is a mistake
    // of the calling code, not of the data, and comes as a standard exception and not as an Error
    // with a text for the user.
    EXPECT_THROW(F3(SetSystem3D({1, 2}), 2, 2.0), std::out_of_range);
    EXPECT_THROW(F3p(SetSystem3D({1, 2}), 0, 0.0), std::out_of_range);
}

TEST(AnalysisState, StartsEmpty)
{
    const AnalysisState s;
    EXPECT_TRUE(s.samples.empty() && s.lsmValues.empty() && s.splineValues.empty());
    EXPECT_EQ(s.sampleCount + s.splinePointCount + s.pointCursor + s.slotCounter, 0);
    EXPECT_FALSE(s.noNumber);
    const ProjectRecords r;
    EXPECT_TRUE(r.schedules.isEmpty());
    EXPECT_FALSE(r.phase.present || r.pseudoPhase.present);
    // Each of the five curves starts with the empty range from 0 to 0 before any column has been
    // read.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(s.curveMax[size_t(k)] + s.curveMin[size_t(k)], 0.0);
}
