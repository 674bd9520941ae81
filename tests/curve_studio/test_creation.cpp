// The Creation page: sampling a formula over an interval, plotting and saving.
#include "tests/curve_studio/cs_test_util.h"

#include "curve_studio/MyMath.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace cs;
using cs::test::Studio;

namespace {

// What one click on Button1 left behind, copied out of the window and the recorded dialogs so that
// a later run cannot change it. The two lists have one entry per charted point, not per allocated
// sample.
struct Outcome {
    QStringList positions;  // general texts of the sample positions
    QStringList values;     // general texts of the sample values
    int points = 0;         // points on the chart
    bool saveEnabled = false;
    QStringList messages, errors;
};

// Drives the page as a user would: fills the four fields, clicks Button1 and collects the result.
// The click returns only when the run has ended, so everything can be read straight after it. The
// window is not reset first, which lets a test run several constructions on one window.
Outcome construct(Studio& s, const QString& f, const QString& from, const QString& to, const QString& step)
{
    CurveStudioWindow& w = *s.form;
    w.Edit1->setText(f);
    w.Edit2->setText(from);
    w.Edit3->setText(to);
    w.Edit4->setText(step);
    // The recorder keeps texts from earlier runs; clearing both lists makes the outcome hold only
    // what this click shows.
    s.dialogs.messages.clear();
    s.dialogs.errors.clear();
    w.Button1->click();
    Outcome o;
    // The chart's count bounds the loop because the sample vectors are sized for the whole run.
    // After an error midway, their tail holds entries that were never computed.
    o.points = w.Chart1->graph(0)->dataCount();
    for (int i = 0; i < o.points; ++i) {
        o.positions.append(GeneralText(w.SamplePositions[size_t(i)]));
        o.values.append(GeneralText(w.SampleValues[size_t(i)]));
    }
    o.saveEnabled = w.Button3->isEnabled();
    o.messages = s.dialogs.messages;
    o.errors = s.dialogs.errors;
    return o;
}

// Skipping empty parts makes "" an empty list rather than a list with one empty string, so a case
// that expects no points can be written as "".
QStringList split(const char* s) { return QString::fromUtf8(s).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

}  // namespace

TEST(Creation, StartState)
{
    Studio s;
    EXPECT_EQ(s.form->Edit1->text(), QStringLiteral("x^2"));
    EXPECT_EQ(s.form->Edit2->text(), QStringLiteral("-10"));
    EXPECT_EQ(s.form->Edit3->text(), QStringLiteral("10"));
    EXPECT_EQ(s.form->Edit4->text(), QStringLiteral("1"));
    EXPECT_EQ(s.form->ProgressBar1->value(), 0);
    EXPECT_FALSE(s.form->Button3->isEnabled());
    EXPECT_EQ(s.form->Chart1->geometry().topLeft(), QPoint(152, 3));
}

TEST(Creation, DefaultsPlotAndSave)
{
    Studio s;
    const Outcome o = construct(s, QStringLiteral("x^2"), QStringLiteral("-10"), QStringLiteral("10"), QStringLiteral("1"));
    // Both ends are sampled: (10 - (-10)) / 1 + 1 = 21 points. Index 10 is therefore x = 0 and
    // index 20 is x = 10.
    ASSERT_EQ(o.points, 21);
    EXPECT_TRUE(o.saveEnabled);
    EXPECT_EQ(o.values.first(), QStringLiteral("100"));
    EXPECT_EQ(o.values[10], QStringLiteral("0"));
    EXPECT_EQ(o.values.last(), QStringLiteral("100"));
    auto* data = s.form->Chart1->graph(0)->data().data();
    EXPECT_EQ(data->at(0)->key, -10);
    EXPECT_EQ(data->at(20)->key, 10);
    // The bar counts sample indexes, so its maximum is the last index, 20, and not the 21 samples.
    EXPECT_EQ(s.form->ProgressBar1->maximum(), 20);
    EXPECT_EQ(s.form->ProgressBar1->value(), 20);

    // The file takes the function field as it is now.
    const QString file = s.path(QStringLiteral("parabola.txt"));
    // The answer has to be in place before the click, since the save handler runs inside it.
    s.dialogs.answerFile(file);
    s.form->Button3->click();
    ASSERT_EQ(s.dialogs.fileRequests.size(), 1);
    EXPECT_EQ(s.dialogs.fileRequests[0].title, QStringLiteral("Save as..."));
    EXPECT_EQ(s.dialogs.fileRequests[0].filter, QStringLiteral("TXT|*.txt"));
    EXPECT_EQ(s.dialogs.fileRequests[0].defaultSuffix, QStringLiteral("txt"));
    EXPECT_EQ(s.dialogs.messages, QStringList{QStringLiteral("Done")});
    const QStringList lines = Studio::lines(file);
    // One line for the formula and one per sample: sample i is on line i + 1, so x = 0 (sample 10)
    // is lines[11] and x = 10 (sample 20) is lines[21].
    ASSERT_EQ(lines.size(), 22);
    EXPECT_EQ(lines[0], QStringLiteral("x^2"));
    EXPECT_EQ(lines.mid(1, 4), split("100 81 64 49"));
    EXPECT_EQ(lines[11], QStringLiteral("0"));
    EXPECT_EQ(lines[21], QStringLiteral("100"));

    s.form->Edit1->setText(QStringLiteral("edited"));
    s.dialogs.answerFile(file);
    s.form->Button3->click();
    EXPECT_EQ(Studio::lines(file)[0], QStringLiteral("edited"));

    // Cancelled: nothing written, no message.
    s.dialogs.messages.clear();
    s.dialogs.cancelFile();
    s.form->Button3->click();
    EXPECT_TRUE(s.dialogs.messages.isEmpty());
}

TEST(Creation, Cases)
{
    // Shown in a message box, not an error box, when the step is negative, is longer than the
    // interval, or the interval is empty. A zero step fails earlier, in the division by it: 1 / 0
    // and 0 / 0 give the two different floating-point errors.
    const QString badStep = QStringLiteral("Неверный шаг");
    // The position is put into the formula as text, which explains the odd rows. "2X" at 5 becomes
    // 25, while "2x" is a product. "-x^2" at 3 gives 9 because the sign belongs to the operand of
    // the power. In "2^-1" the minus is not taken as a sign, so the power has an empty right
    // operand; the blanks in "x + 1" leave an empty one too. Unbalanced parentheses make the whole
    // formula 0, and "sin(x)" loses its parentheses to become "sin0", as a function needs a blank
    // before its argument.
    struct Case {
        const char* f;
        const char* from;
        const char* to;
        const char* step;
        const char* positions;  // blank-separated, or "" for none
        const char* values;
        QString message;        // message box text, if any
        QString error;          // error box text, if any
    } cases[] = {
        {"x", "0", "1", "0,3", "0 0,3 0,6 0,9", "0 0,3 0,6 0,9", {}, {}},
        {"x", "0", "1", "1", "0 1", "0 1", {}, {}},
        {"x", "0", "1", "2", "", "", badStep, {}},
        {"x", "0", "1", "-1", "", "", badStep, {}},
        {"x", "0", "1", "0", "", "", {}, QStringLiteral("Floating point division by zero")},
        {"x", "1", "1", "0", "", "", {}, QStringLiteral("Invalid floating point operation")},
        {"x", "1", "1", "1", "", "", badStep, {}},
        {"2x+1", "5", "6", "1", "5 6", "11 13", {}, {}},
        {"2X", "5", "6", "1", "5 6", "25 26", {}, {}},
        {"-x^2", "3", "4", "1", "3 4", "9 16", {}, {}},
        {"2^x", "0", "2", "1", "0 1 2", "1 2 4", {}, {}},
        {"2^x", "-1", "0", "1", "", "", {}, QStringLiteral("'' is not a valid floating point value")},
        {"x + 1", "0", "1", "1", "", "", {}, QStringLiteral("'' is not a valid floating point value")},
        {"(x+1", "0", "2", "1", "0 1 2", "0 0 0", {}, {}},
        {"sin(x)", "0", "1", "1", "", "", {}, QStringLiteral("'sin0' is not a valid floating point value")},
        {"x", "a", "1", "1", "", "", {}, QStringLiteral("'a' is not a valid floating point value")},
        {"x", "0", "1", "", "", "", {}, QStringLiteral("'' is not a valid floating point value")},
        // A point where the decimal comma belongs is named, not rewritten around.
        {"x+1.5", "0", "1", "1", "", "", {}, QStringLiteral("The formula holds a point at position 4 (\"1.5\"), where the "
                                                            "decimal comma belongs: numbers are written with the decimal "
                                                            "comma here, as in 1,5.")},
        // Positions that would need an exponent are written out in full.
        {"x*1000000", "0", "0,00002", "0,00001", "0 1E-5 2E-5", "0 10 20", {}, {}},
        {"x/1000000000000000", "1E15", "2E15", "1E15", "1E15 2E15", "1 2", {}, {}},
        {"x", "0", "1", "0,000000001", "", "", {}, QStringLiteral("The step is too small: it gives more than 1000000 samples")},
    };
    // One window serves all cases, so each also checks that nothing of the case before shows
    // through: an empty position list after a successful case means the old points are gone from
    // the chart.
    Studio s;
    for (const Case& c : cases) {
        const Outcome o = construct(s, QString::fromUtf8(c.f), QString::fromUtf8(c.from), QString::fromUtf8(c.to), QString::fromUtf8(c.step));
        const QString what = QStringLiteral("%1 from %2 to %3 step %4").arg(QString::fromUtf8(c.f), QString::fromUtf8(c.from), QString::fromUtf8(c.to), QString::fromUtf8(c.step));
        EXPECT_EQ(o.positions, split(c.positions)) << qPrintable(what);
        EXPECT_EQ(o.values, split(c.values)) << qPrintable(what);
        EXPECT_EQ(o.messages, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << qPrintable(what);
        EXPECT_EQ(o.errors, c.error.isEmpty() ? QStringList() : QStringList{c.error}) << qPrintable(what);
        // Saving is offered exactly when the run ended without a message or an error, so a failing
        // case must also withdraw it after a successful one.
        EXPECT_EQ(o.saveEnabled, c.message.isEmpty() && c.error.isEmpty()) << qPrintable(what);
    }
}

TEST(Creation, BoundsInTheWrongOrderAreSwapped)
{
    Studio s;
    const Outcome o = construct(s, QStringLiteral("x^2"), QStringLiteral("10"), QStringLiteral("-10"), QStringLiteral("1"));
    // The swap is written back to the fields, not just applied to the bounds used for sampling.
    EXPECT_EQ(s.form->Edit2->text(), QStringLiteral("-10"));
    EXPECT_EQ(s.form->Edit3->text(), QStringLiteral("10"));
    EXPECT_EQ(o.points, 21);
    EXPECT_EQ(o.positions.first(), QStringLiteral("-10"));
    EXPECT_EQ(s.form->LowerBound, -10);
    EXPECT_EQ(s.form->UpperBound, 10);
}

TEST(Creation, AnErrorMidwayKeepsThePointsBefore)
{
    Studio s;
    // The samples lie at -2, -1, 0, 1 and 2. The first two give -0,5 and -1, then 1/0 stops the
    // run at index 2, so the bar stays at 1, the last index completed.
    const Outcome o = construct(s, QStringLiteral("1/x"), QStringLiteral("-2"), QStringLiteral("2"), QStringLiteral("1"));
    EXPECT_EQ(o.errors, QStringList{QStringLiteral("Floating point division by zero")});
    EXPECT_EQ(o.values, split("-0,5 -1"));
    EXPECT_EQ(s.form->ProgressBar1->value(), 1);
    EXPECT_FALSE(o.saveEnabled);
    EXPECT_EQ(s.form->SampleValues.size(), 5u);  // sized for the whole run
}

TEST(Creation, ClearKeepsTheSamplesButDisablesSave)
{
    Studio s;
    construct(s, QStringLiteral("x"), QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("1"));
    s.form->Button2->click();
    EXPECT_EQ(s.form->Chart1->graph(0)->dataCount(), 0);
    EXPECT_FALSE(s.form->Button3->isEnabled());
    // Only the chart and the save button are reset. The four samples stay, and so does the bar at
    // the last index, 3.
    EXPECT_EQ(s.form->SampleValues.size(), 4u);
    EXPECT_EQ(s.form->ProgressBar1->value(), 3);
}

TEST(Creation, AWriteErrorShowsNoDone)
{
    Studio s;
    construct(s, QStringLiteral("x"), QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("1"));
    s.dialogs.messages.clear();
    // The folders in this path do not exist in the fresh temporary directory, so the file cannot
    // be opened for writing.
    s.dialogs.answerFile(s.path(QStringLiteral("missing/folder/curve.txt")));
    s.form->Button3->click();
    EXPECT_EQ(s.dialogs.errors.size(), 1);
    EXPECT_TRUE(s.dialogs.messages.isEmpty());
    // A failed save does not use up the samples; the user can try again with another path.
    EXPECT_TRUE(s.form->Button3->isEnabled());
}

TEST(Creation, ALongConstructStaysResponsiveAndEscOrClosingCancelsIt)
{
    Studio s;
    CurveStudioWindow& w = *s.form;
    // 32768 additions a sample, 20001 samples: far longer than the test.
    QString sum = QStringLiteral("x");
    while (sum.size() + 2 <= kMaxExpressionLength) sum += QStringLiteral("+x");
    // Each round adds two characters to the single "x", so the limit is reached exactly only if it
    // is odd: 1 + 2 * 32768 = 65537.
    ASSERT_EQ(sum.size(), kMaxExpressionLength);
    w.Edit1->setText(sum + QStringLiteral("+x"));
    ASSERT_EQ(w.Edit1->text(), sum);  // the function field holds the longest formula, no more
    const QString fields[] = {QStringLiteral("-10"), QStringLiteral("10"), QStringLiteral("0,001")};
    // Refills all four fields before each long run, because the short constructions in between
    // overwrite them.
    auto start = [&] {
        w.Edit1->setText(sum);
        w.Edit2->setText(fields[0]);
        w.Edit3->setText(fields[1]);
        w.Edit4->setText(fields[2]);
    };

    // A first construction that runs to its end, then the long one cancelled
    // by Esc: the progress bar had moved, typing went nowhere, nothing is
    // left that looks done.
    ASSERT_EQ(construct(s, QStringLiteral("x^2"), QStringLiteral("-10"), QStringLiteral("10"), QStringLiteral("1")).points, 21);
    start();
    // -1 can come from neither reading, so it shows that the timer did not fire during the run.
    int progress = -1, pointsMeanwhile = -1;
    // Has to be scheduled before the click, which blocks until the run ends. The callback fires in
    // time only if the construction processes events while it computes. The keys typed into Edit4
    // come before Esc, so they arrive while the run is still active.
    QTimer::singleShot(300, &w, [&] {
        progress = w.ProgressBar1->value();
        pointsMeanwhile = w.Chart1->graph(0)->dataCount();
        QTest::keyClicks(w.Edit4, QStringLiteral("99"));
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    QElapsedTimer t;
    t.start();
    w.Button1->click();
    // The full run would take far longer, so a return within ten seconds shows that Esc ended it.
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_GT(progress, 0);
    EXPECT_GT(pointsMeanwhile, 0);
    EXPECT_EQ(w.Edit4->text(), fields[2]);
    // Unlike an error midway, which keeps the points before it, cancelling empties the chart and
    // sets the bar back to 0.
    EXPECT_EQ(w.Chart1->graph(0)->dataCount(), 0);
    EXPECT_EQ(w.ProgressBar1->value(), 0);
    EXPECT_FALSE(w.Button3->isEnabled());
    EXPECT_TRUE(s.dialogs.errors.isEmpty()) << qPrintable(s.dialogs.errors.join(QLatin1Char('\n')));

    // The window works as before.
    const Outcome again = construct(s, QStringLiteral("x^2"), QStringLiteral("-10"), QStringLiteral("10"), QStringLiteral("1"));
    EXPECT_EQ(again.points, 21);
    EXPECT_TRUE(again.saveEnabled);

    // Closing the window cancels the construction, then closes it.
    start();
    // The close request arrives inside the click, while the construction is still on the call
    // stack.
    QTimer::singleShot(300, &w, [&] { w.close(); });
    t.restart();
    w.Button1->click();
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_EQ(w.Chart1->graph(0)->dataCount(), 0);
    EXPECT_FALSE(w.Button3->isEnabled());
    // The window may be hidden only after the click has returned, so this polls while events are
    // processed instead of checking once.
    QTRY_VERIFY(!w.isVisible());
}
