// The Creation page's message and error boxes come over the chart as the
// construction left it: the points made before the failure drawn, or none.
#include "tests/curve_studio/cs_test_util.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

using namespace cs;
using cs::test::Studio;

namespace {

// A desktop that notes, when a box is shown, how many points the chart held
// at its last drawing and how many its series holds.
struct WatchingDesktop : kor::FakeDesktop {
    CurveStudioWindow* form = nullptr;
    int drawnPoints = -1;  // points of the series at the chart's last replot
    QList<int> drawnAtBox, heldAtBox;

    void box()
    {
        drawnAtBox.append(drawnPoints);
        heldAtBox.append(form->Chart1->graph(0)->dataCount());
    }
    void message(QWidget* w, const QString& text) override
    {
        box();
        FakeDesktop::message(w, text);
    }
    void error(QWidget* w, const QString& text) override
    {
        box();
        FakeDesktop::error(w, text);
    }
};

}  // namespace

TEST(CreationBoxes, DrawnBeforeTheBoxIsShown)
{
    Studio s;
    CurveStudioWindow& w = *s.form;
    WatchingDesktop desk;
    desk.form = &w;
    QObject::connect(w.Chart1, &QCustomPlot::afterReplot, [&] { desk.drawnPoints = w.Chart1->graph(0)->dataCount(); });

    struct Case {
        const char* formula;
        const char* from;
        const char* to;
        const char* step;
        int points;  // on the chart, drawn, when the box comes
        bool message;
        const char* text;
    } cases[] = {
        {"1/(x-4)", "0", "10", "1", 4, false, "Floating point division by zero"},
        {"x", "0", "1", "2", 0, true, "Неверный шаг"},
        {"x", "0", "1", "0", 0, false, "Floating point division by zero"},
        {"x", "a", "1", "1", 0, false, "'a' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula + std::string(" step ") + c.step);
        // A curve of 21 points first, so a stale chart would show.
        w.Edit1->setText(QStringLiteral("x^2"));
        w.Edit2->setText(QStringLiteral("-10"));
        w.Edit3->setText(QStringLiteral("10"));
        w.Edit4->setText(QStringLiteral("1"));
        w.Button1->click();
        ASSERT_EQ(desk.drawnPoints, 21);
        desk.drawnAtBox.clear();
        desk.heldAtBox.clear();
        desk.messages.clear();
        desk.errors.clear();

        w.Edit1->setText(QString::fromUtf8(c.formula));
        w.Edit2->setText(QString::fromLatin1(c.from));
        w.Edit3->setText(QString::fromLatin1(c.to));
        w.Edit4->setText(QString::fromLatin1(c.step));
        w.Button1->click();
        EXPECT_EQ(c.message ? desk.messages : desk.errors, QStringList{QString::fromUtf8(c.text)});
        EXPECT_EQ(desk.drawnAtBox, QList<int>{c.points});
        EXPECT_EQ(desk.heldAtBox, QList<int>{c.points});
        EXPECT_FALSE(w.Button3->isEnabled());
    }
}
