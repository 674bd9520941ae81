// korvane_batch under real installed locales of both kinds (LC_ALL, the
// locales compiled into LOCPATH): round trips of convert, smooth, render and
// export over the examples, a point in a formula, and a table whose values
// all became names.
#include "tests/batch/batch_test_util.h"
#include "tests/common/test_util.h"
#include "core/textfile.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

namespace kb::test {
namespace {

struct Locale {
    QByteArray name;
    bool point;
};

const std::vector<Locale> kLocales = {
    {"en_US.UTF-8", true}, {"C.UTF-8", true}, {"de_DE.UTF-8", false}, {"ru_RU.UTF-8", false}};

// The cells of a data base file: its lines after the two counts.
QStringList cellLines(const QString& path)
{
    return kor::splitLines(kor::decodeText(kor::readFileBytes(path))).mid(2);
}

class BatchLocales : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QByteArray& locale, const QString& name) const
    {
        return dir.filePath(QString::fromLatin1(locale) + QLatin1Char('-') + name);
    }
};

TEST_F(BatchLocales, APointInAFormulaIsNamedAndANonNumberIsNoAnswer)
{
    struct Case {
        QStringList args;
        int code;
        QByteArray out;
        QString err;
    };
    const std::vector<Case> cases = {
        {{"eval", "--", "1.5+1"}, 1, {}, "point at position 2 (\"1.5\"), where the decimal comma belongs"},
        {{"eval", "2.5*2"}, 1, {}, "as in 2,5"},
        {{"eval", "(1+2).5"}, 1, {}, "position 6"},
        {{"eval", "2,5*2"}, 0, "5\n", {}},
        {{"eval", "-1,5+1"}, 0, "-0,5\n", {}},
        {{"eval", "sin(1)"}, 1, {}, "is not a valid floating point value"},
        {{"eval", ""}, 1, {}, "is not a valid floating point value"},
        {{"curve", "1.5x", "--from", "0", "--to", "1", "--step", "0,5"}, 1, {}, "position 2"},
        {{"curve", "1,5x", "--from", "0", "--to", "1", "--step", "0,5"}, 0, kor::encodeLines({"1,5x", "0", "0,75", "1,5"}), {}},
    };
    for (const Locale& l : kLocales)
        for (const Case& c : cases) {
            SCOPED_TRACE(l.name.toStdString() + " " + c.args.join(' ').toStdString());
            const Result r = batch(c.args, l.name);
            EXPECT_EQ(r.code, c.code) << r.err.toStdString();
            EXPECT_EQ(r.out, c.out);
            const QString err = QString::fromUtf8(r.err);
            if (c.err.isEmpty()) EXPECT_TRUE(err.isEmpty()) << err.toStdString();
            else EXPECT_TRUE(err.contains(c.err)) << err.toStdString();
        }
}

TEST_F(BatchLocales, FilesTheSuiteWritesReadBackUnderEveryLocale)
{
    const QString pendulum = kExamples + QStringLiteral("pendulum.kvb");
    const QStringList cells = cellLines(pendulum);
    ASSERT_GT(cells.size(), 100);
    QTemporaryDir here;
    const QString us = kor::test::writeTemp(here, QStringLiteral("us.csv"),
                                            "time,voltage\r\n0.5,1.25\r\n1.5,2.5\r\n2.5,-3.75E-1\r\n");
    const QString point = kor::test::writeTemp(here, QStringLiteral("point.kvb"), "1\r\n3\r\nV\r\n1.5\r\n2.5\r\n");
    for (const Locale& l : kLocales) {
        SCOPED_TRACE(l.name.toStdString());
        const QString sep = l.point ? QStringLiteral(".") : QStringLiteral(",");
        // A data base through a workbook and back, and as a data base again.
        const QString xlsx = path(l.name, QStringLiteral("p.xlsx"));
        const QString kvb = path(l.name, QStringLiteral("p.kvb"));
        const QString again = path(l.name, QStringLiteral("again.kvb"));
        ASSERT_EQ(batch({"convert", pendulum, xlsx}, l.name).code, 0);
        ASSERT_EQ(batch({"convert", xlsx, kvb}, l.name).code, 0);
        EXPECT_EQ(cellLines(kvb), cells);
        ASSERT_EQ(batch({"convert", pendulum, again}, l.name).code, 0);
        EXPECT_EQ(cellLines(again), cells);
        // A point-decimal CSV converted to a data base smooths back to its numbers.
        const QString usKvb = path(l.name, QStringLiteral("us.kvb"));
        ASSERT_EQ(batch({"convert", us, usKvb}, l.name).code, 0);
        const Result s = batch({"smooth", usKvb, "--column", "voltage", "--none"}, l.name);
        EXPECT_EQ(s.code, 0) << s.err.toStdString();
        EXPECT_EQ(s.out, kor::encodeLines({"voltage", "1" + sep + "25", "2" + sep + "5", "-0" + sep + "375"}));
        // Every tab drawn from the example, as a picture and as curves.
        const QStringList tabs[] = {{"--tab", "schedule", "--column", "Angle", "--spline"},
                                    {"--tab", "phase", "--column", "Angle", "--spline"},
                                    {"--tab", "pseudo-phase", "--x", "0", "--y", "1", "--spline"},
                                    {"--tab", "five", "--column", "0", "--column", "1", "--none"}};
        for (const QStringList& tab : tabs) {
            SCOPED_TRACE(tab.join(' ').toStdString());
            const QString png = path(l.name, tab[1] + QStringLiteral(".png"));
            const Result r = batch(QStringList{"render", pendulum} + tab + QStringList{"-o", png}, l.name);
            EXPECT_EQ(r.code, 0) << r.err.toStdString();
            EXPECT_GT(QFileInfo(png).size(), 1000);
            const Result e = batch(QStringList{"export", pendulum} + tab, l.name);
            EXPECT_EQ(e.code, 0) << e.err.toStdString();
            EXPECT_GT(e.out.count('\n'), 600);
        }
        // A data base written with the point: its values, or, under a comma
        // locale, none of them, which is refused with the separator and the
        // locale named, and nothing written.
        const QString out = path(l.name, QStringLiteral("point-out.kvb"));
        const Result c = batch({"convert", point, out}, l.name);
        const Result m = batch({"smooth", point, "--column", "0", "--none"}, l.name);
        if (l.point) {
            EXPECT_EQ(c.code, 0) << c.err.toStdString();
            EXPECT_EQ(m.out, kor::encodeLines({"V", "1.5", "2.5"}));
        } else {
            for (const Result& r : {c, m}) {
                EXPECT_EQ(r.code, 1);
                const QString err = QString::fromUtf8(r.err);
                EXPECT_TRUE(err.contains(QStringLiteral("decimal point")) && err.contains(QString::fromLatin1(l.name.left(5))))
                    << err.toStdString();
            }
            EXPECT_FALSE(QFileInfo::exists(out));
        }
    }
}

}  // namespace
}  // namespace kb::test
