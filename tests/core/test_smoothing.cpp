// A smoothing as a value: its names, its codes in a project, its command-line
// options and the curve it makes.
#include "core/analysis.h"
#include "core/smoothing.h"

#include <gtest/gtest.h>

#include <QHash>

using namespace kor;

TEST(Smoothing, EachKindNamesItselfTheSameEverywhere)
{
    struct Case {
        Smoothing smoothing;
        const char* title;  // of a column "P", and of its derivative
        const char* derivativeTitle;
        const char* portrait;  // the portraits' caption suffix
        const char* curveName;
        int scheduleCode, portraitCode;
        int pointsPerSample;
    };
    const Case cases[] = {
        {Smoothing::none(7), "P", "d(P)", "", "unsmoothed", 1, 0, 1},
        {Smoothing::leastSquares(7), "P-L7", "d(P-L7)", "-LSM", "smoothed", 2, 1, 1},
        {Smoothing::leastSquares(10), "P-L10", "d(P-L10)", "-LSM", "smoothed", 2, 1, 1},
        {Smoothing::spline(3), "P-S", "d(P-S)", "-Spline", "smoothed", 3, 2, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const Smoothing& s = c.smoothing;
        EXPECT_EQ(smoothedTitle(QStringLiteral("P"), s, false), QString::fromLatin1(c.title));
        EXPECT_EQ(smoothedTitle(QStringLiteral("P"), s, true), QString::fromLatin1(c.derivativeTitle));
        EXPECT_EQ(s.portraitSuffix(), QString::fromLatin1(c.portrait));
        EXPECT_EQ(s.curveName(false), QString::fromLatin1(c.curveName));
        EXPECT_EQ(scheduleCode(s), c.scheduleCode);
        EXPECT_EQ(kindOfScheduleCode(c.scheduleCode), s.kind);
        EXPECT_EQ(portraitCode(s), c.portraitCode);
        EXPECT_EQ(offeredOnPortraits(s.kind), c.portraitCode != 0);
        if (c.portraitCode != 0) {
            EXPECT_EQ(kindOfPortraitCode(c.portraitCode), s.kind);
        }
        EXPECT_EQ(s.pointsPerSample(), c.pointsPerSample);
    }
    EXPECT_EQ(Smoothing::spline().curveName(true), "derivative");
    // Codes no kind has.
    for (int code : {0, 4, -1}) EXPECT_FALSE(kindOfScheduleCode(code).has_value()) << code;
    for (int code : {0, 3, -1}) EXPECT_FALSE(kindOfPortraitCode(code).has_value()) << code;
}

TEST(Smoothing, OptionsChooseOneKindOrSayWhatIsWrong)
{
    struct Case {
        QHash<QString, QString> given;  // option name -> value ("" for a flag)
        std::optional<Smoothing> expected;
        const char* error;
    };
    const Smoothing fallback = Smoothing::leastSquares(7);
    const Case cases[] = {
        {{}, fallback, ""},
        {{{"none", ""}}, Smoothing::none(7), ""},
        {{{"spline", ""}}, Smoothing::spline(7), ""},
        {{{"lsm", "3"}}, Smoothing::leastSquares(3), ""},
        {{{"lsm", " 10 "}}, Smoothing::leastSquares(10), ""},
        {{{"lsm", "0"}}, std::nullopt, "the degree of --lsm is a whole number from 1 to 10, not '0'"},
        {{{"lsm", "2,5"}}, std::nullopt, "the degree of --lsm is a whole number from 1 to 10, not '2,5'"},
        {{{"none", ""}, {"spline", ""}}, std::nullopt, "choose one smoothing: --none, --lsm DEGREE or --spline"},
        {{{"lsm", "x"}, {"spline", ""}}, std::nullopt, "choose one smoothing: --none, --lsm DEGREE or --spline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringList(c.given.keys()).join(QLatin1Char(' ')).toStdString());
        QString error;
        const std::optional<Smoothing> s =
            smoothingFromOptions([&](const QString& n) { return c.given.contains(n); },
                                 [&](const QString& n) { return c.given.value(n); }, fallback, &error);
        EXPECT_EQ(s, c.expected);
        EXPECT_EQ(error, QString::fromLatin1(c.error));
    }
    EXPECT_EQ(optionList([](SmoothingKind k) { return Smoothing{k}.smooths(); }, false), "--lsm or --spline");
}

// The value's computation is the state's own: the curve it names is the one
// least squares or the spline leaves there, and none names the samples.
TEST(Smoothing, SmoothAndTheCurveItNames)
{
    AnalysisState st;
    st.samples = {1.0, 4.0, 2.0, 8.0, 5.0, 7.0};
    st.sampleCount = int(st.samples.size());
    st.sampleNorm = 8.0;

    smooth(st, Smoothing::none());
    SmoothedCurve raw = smoothedCurve(st, Smoothing::none(), true);  // no derivative without a smoothing
    EXPECT_EQ(raw.values, &st.samples);
    EXPECT_EQ(raw.norm, 8.0);
    EXPECT_EQ(raw.points, 6);

    smooth(st, Smoothing::leastSquares(2));
    const LeastSquaresFit fit = mnk(st.samples, 2);
    EXPECT_EQ(*smoothedCurve(st, Smoothing::leastSquares(2), false).values, fit.values);
    const SmoothedCurve d = smoothedCurve(st, Smoothing::leastSquares(2), true);
    EXPECT_EQ(*d.values, fit.derivative);
    EXPECT_EQ(d.norm, fit.derivativeNorm);

    smooth(st, Smoothing::spline());
    const SplineFit sp = spline(st.samples);
    const SmoothedCurve s = smoothedCurve(st, Smoothing::spline(), false);
    EXPECT_EQ(*s.values, sp.values);
    EXPECT_EQ(s.points, 250);
    EXPECT_EQ(s.norm, sp.valuesNorm);

    // A refused smoothing throws and leaves the last results.
    EXPECT_THROW(smooth(st, Smoothing::leastSquares(6)), Error);
    EXPECT_EQ(st.lsmValues, fit.values);
}
