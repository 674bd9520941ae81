// A smoothing as a value: its names, its codes in a project, its command-line
// options and the curve it makes.
#include "core/analysis.h"
#include "core/filters.h"
#include "core/smoothing.h"
#include "core/timebase.h"

#include <gtest/gtest.h>

#include <QHash>

using namespace kor;

// Follows a Smoothing through its uses: titles and codes, parsing from options, computation into
// an AnalysisState, and the text form of the filters. The first two tests are tables with one row
// per case. The computing tests call smooth() first and then read the result with smoothedCurve(),
// comparing it with a direct call to the underlying fit or filter. Results stay in the state
// between calls, so the order of the calls within those tests matters.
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
        // The filters: their own suffix everywhere, the least-squares codes
        // in the designed lines.
        {Smoothing::movingAverage(21, 7), "P-M21", "d(P-M21)", "-M21", "smoothed", 2, 1, 1},
        {Smoothing::median(7), "P-R7", "d(P-R7)", "-R7", "smoothed", 2, 1, 1},
        {Smoothing::savitzkyGolay(11, 3), "P-SG11.3", "d(P-SG11.3)", "-SG11.3", "smoothed", 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const Smoothing& s = c.smoothing;
        EXPECT_EQ(smoothedTitle(QStringLiteral("P"), s, false), QString::fromLatin1(c.title));
        EXPECT_EQ(smoothedTitle(QStringLiteral("P"), s, true), QString::fromLatin1(c.derivativeTitle));
        EXPECT_EQ(s.portraitSuffix(), QString::fromLatin1(c.portrait));
        EXPECT_EQ(s.curveName(false), QString::fromLatin1(c.curveName));
        EXPECT_EQ(scheduleCode(s), c.scheduleCode);
        // Going back from code to kind works only for the kinds that own a code. The filters share
        // 2 with least squares, so decoding 2 cannot tell them apart.
        if (!s.isFilter()) {
            EXPECT_EQ(kindOfScheduleCode(c.scheduleCode), s.kind);
        }
        EXPECT_EQ(portraitCode(s), c.portraitCode);
        EXPECT_EQ(offeredOnPortraits(s.kind), c.portraitCode != 0);
        // Code 0 is left out as well: portraitCode gives it for no smoothing, but
        // kindOfPortraitCode maps it to no kind.
        if (c.portraitCode != 0 && !s.isFilter()) {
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
    // A row expects either a smoothing with an empty error or no smoothing with the exact message.
    struct Case {
        QHash<QString, QString> given;  // option name -> value ("" for a flag)
        std::optional<Smoothing> expected;
        const char* error;
    };
    // Returned unchanged when no option is given. Its degree, 7, also appears in the expected
    // values whose option sets no degree, as in spline(7).
    const Smoothing fallback = Smoothing::leastSquares(7);
    const char* kAll = "choose one smoothing: --none, --lsm DEGREE, --spline, --moving-average N, --median N, "
                       "--savgol W,P or --lowpass N,HZ";
    // The number of options is judged before their values: "lsm x" together with "spline" reports
    // the choice, not the bad degree. Pairs split at a semicolon or at the first comma, and the
    // cut-off may use a decimal comma, so "4,4,5" is order 4 at 4.5 Hz.
    const Case cases[] = {
        {{}, fallback, ""},
        {{{"none", ""}}, Smoothing::none(7), ""},
        {{{"spline", ""}}, Smoothing::spline(7), ""},
        {{{"lsm", "3"}}, Smoothing::leastSquares(3), ""},
        {{{"lsm", " 10 "}}, Smoothing::leastSquares(10), ""},
        {{{"lsm", "0"}}, std::nullopt, "the degree of --lsm is a whole number from 1 to 10, not '0'"},
        {{{"lsm", "2,5"}}, std::nullopt, "the degree of --lsm is a whole number from 1 to 10, not '2,5'"},
        {{{"none", ""}, {"spline", ""}}, std::nullopt, kAll},
        {{{"lsm", "x"}, {"spline", ""}}, std::nullopt, kAll},
        {{{"median", "3"}, {"savgol", "5,2"}}, std::nullopt, kAll},
        {{{"moving-average", "21"}}, Smoothing::movingAverage(21, 7), ""},
        {{{"median", " 7"}}, Smoothing::median(7, 7), ""},
        {{{"savgol", "11;3"}}, Smoothing::savitzkyGolay(11, 3, 7), ""},
        {{{"savgol", "11,3"}}, Smoothing::savitzkyGolay(11, 3, 7), ""},
        {{{"lowpass", "4,4,5"}}, Smoothing::lowPass(4, 4.5, 7), ""},
        {{{"lowpass", "4;0.25"}}, Smoothing::lowPass(4, 0.25, 7), ""},
        {{{"median", "4"}}, std::nullopt, "the window of a filter is an odd number of samples, not 4"},
        {{{"savgol", "11"}}, std::nullopt, "--savgol takes two values, A,B, not '11'"},
        {{{"savgol", "11,11"}}, std::nullopt, "the order of --savgol is a whole number from 0 to 10, not '11'"},
        {{{"lowpass", "9,2"}}, std::nullopt, "the order of --lowpass is a whole number from 1 to 8, not '9'"},
        {{{"lowpass", "2,0"}}, std::nullopt, "the cut-off of --lowpass is a number above zero, not '0'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringList(c.given.keys()).join(QLatin1Char(' ')).toStdString());
        QString error;
        // Presence and value are asked for separately, so a flag such as --spline counts as given
        // although its value is empty.
        const std::optional<Smoothing> s =
            smoothingFromOptions([&](const QString& n) { return c.given.contains(n); },
                                 [&](const QString& n) { return c.given.value(n); }, fallback, &error);
        EXPECT_EQ(s, c.expected);
        EXPECT_EQ(error, QString::fromLatin1(c.error));
    }
    // The predicate picks the kinds that smooth, which is why --none is missing from this list but
    // present in kAll.
    EXPECT_EQ(optionList([](SmoothingKind k) { return Smoothing{k}.smooths(); }, false),
              "--lsm, --spline, --moving-average, --median, --savgol or --lowpass");
}

// The value's computation is the state's own: the curve it names is the one
// least squares or the spline leaves there, and none names the samples.
TEST(Smoothing, SmoothAndTheCurveItNames)
{
    AnalysisState st;
    // The norm below is set by hand to 8.0, the largest of these samples, and has to come back
    // unchanged for the unsmoothed curve.
    st.samples = {1.0, 4.0, 2.0, 8.0, 5.0, 7.0};
    st.sampleCount = int(st.samples.size());
    st.sampleNorm = 8.0;

    smooth(st, Smoothing::none());
    SmoothedCurve raw = smoothedCurve(st, Smoothing::none(), true);  // no derivative without a smoothing
    // Compares addresses: without a smoothing the curve points at the state's own samples and is
    // valid only as long as they are.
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
    // Six samples have five gaps, and 50 points for each give 250, not 6 * 50 = 300.
    EXPECT_EQ(s.points, 250);
    EXPECT_EQ(s.norm, sp.valuesNorm);

    // A refused smoothing throws and leaves the last results.
    EXPECT_THROW(smooth(st, Smoothing::leastSquares(6)), Error);
    // Still the degree 2 fit: neither the spline run in between nor the refused degree 6 has
    // replaced it.
    EXPECT_EQ(st.lsmValues, fit.values);
}

// A filter's curve is the filter's own over the samples on the time base, its
// derivative per sample step (the Savitzky-Golay polynomial's, else by
// differences); each kind keeps its own result.
TEST(Smoothing, FiltersAsKindsOfSmoothing)
{
    AnalysisState st;
    st.samples = {1.0, 4.0, 2.0, 8.0, 5.0, 7.0, 3.0};
    st.sampleCount = int(st.samples.size());

    const Smoothing ma = Smoothing::movingAverage(3);
    smooth(st, ma);
    const SmoothedCurve v = smoothedCurve(st, ma, false);
    EXPECT_EQ(*v.values, movingAverage(st.samples, 3));
    EXPECT_EQ(v.points, 7);
    // The norm belongs to the smoothed values, not to the samples, whose largest is 8. The highest
    // average is at index 4: (8 + 5 + 7) / 3.
    EXPECT_DOUBLE_EQ(v.norm, 20.0 / 3);
    const TArray& d = *smoothedCurve(st, ma, true).values;
    ASSERT_EQ(d.size(), 7u);
    // The ends have one neighbour and use a plain difference; inside, it is half the difference of
    // both neighbours. For index 3 that is (20/3 - 14/3) / 2 = 1.
    EXPECT_DOUBLE_EQ(d[0], (*v.values)[1] - (*v.values)[0]);
    EXPECT_DOUBLE_EQ(d[3], ((*v.values)[4] - (*v.values)[2]) / 2);
    EXPECT_DOUBLE_EQ(d[6], (*v.values)[6] - (*v.values)[5]);

    const Smoothing sg = Smoothing::savitzkyGolay(5, 2);
    smooth(st, sg);
    // The step of 1.0 makes the derivative per sample, whatever the time base.
    EXPECT_EQ(*smoothedCurve(st, sg, true).values, savitzkyGolay(st.samples, 5, 2, 1, 1.0));
    EXPECT_EQ(*smoothedCurve(st, ma, false).values, movingAverage(st.samples, 3));  // kept

    // The low-pass takes its Hz on the time base given (0,5 s by default).
    const Smoothing lp = Smoothing::lowPass(2, 0.2);
    smooth(st, lp);
    EXPECT_EQ(*smoothedCurve(st, lp, false).values, butterworthFiltFilt(st.samples, 2, 0.2, 0.5));
    // The same 0.2 Hz is a different filter here: a fifth of the 1 Hz Nyquist frequency at 0.5 s,
    // but a twenty-fifth of the 5 Hz at 0.1 s. The new run replaces the earlier low-pass result.
    smooth(st, lp, TimeBase(0.1));
    EXPECT_EQ(*smoothedCurve(st, lp, false).values, butterworthFiltFilt(st.samples, 2, 0.2, 0.1));
    // Refused (above the Nyquist frequency of 1 Hz): the last result stays.
    const TArray before = *smoothedCurve(st, lp, false).values;
    // No time base is passed, so the default of 0.5 s applies again. On the 0.1 s base, 1.5 Hz
    // would lie below the Nyquist frequency.
    EXPECT_THROW(smooth(st, Smoothing::lowPass(2, 1.5)), Error);
    EXPECT_EQ(*smoothedCurve(st, lp, false).values, before);
    EXPECT_THROW(smooth(st, Smoothing::savitzkyGolay(9, 2)), Error);  // longer than the record
}

TEST(Smoothing, FiltersInAProjectsOwnLines)
{
    // The trailing 3 is not part of the text, so the reader has to be given it separately for the
    // values to compare equal. The cut-off 0.1 + 0.2 is not the same double as 0.3, so the row
    // fails if the text rounds it.
    const Smoothing cases[] = {Smoothing::movingAverage(21, 3), Smoothing::median(7, 3),
                               Smoothing::savitzkyGolay(11, 3, 3), Smoothing::lowPass(4, 4.5, 3),
                               Smoothing::lowPass(1, 0.1 + 0.2, 3)};
    for (const Smoothing& s : cases) {
        const QString text = filterProjectText(s);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(filterFromProjectText(text, 3), s);
    }
    // Unlike the options, the project text writes its decimals with a point, which leaves the
    // comma free to separate the two values.
    EXPECT_EQ(filterProjectText(Smoothing::savitzkyGolay(11, 3)), "savgol 11,3");
    EXPECT_EQ(filterProjectText(Smoothing::lowPass(4, 4.5)), "lowpass 4,4.5");
    EXPECT_TRUE(filterProjectText(Smoothing::leastSquares(7)).isEmpty());
    // Among these are an even window, a missing order, a negative cut-off and an unknown word.
    // "lsm 3" and "spline 1" name real smoothings, but they are not filters and are refused here
    // too.
    for (const char* bad : {"", "median", "median 4", "lsm 3", "spline 1", "savgol 11", "lowpass 2,-1", "x 3"})
        EXPECT_FALSE(filterFromProjectText(QString::fromLatin1(bad), 0).has_value()) << bad;
}
