// The examples opened and drawn on every tab under locales of both kinds:
// the files the suite writes with the decimal comma read under the point
// locales too, and Construct draws on every tab without a message.
#include "tests/workbench/tab_fixture.h"

#include <QPushButton>

namespace kor::test {
namespace {

// Opens five example files under each of four locales in a new main window, then chooses columns
// and a curve type on four pages in turn and clicks the button that draws. The run behind a click
// is brought to its end before the chart's points are counted. The desktop that gathers errors and
// messages is made anew for each file, so a failure belongs to one pair of locale and file.
struct NamedLocale {
    const char* name;
    QLocale locale;
};

// The first two write a half as 0.5 and the last two as 0,5, so both decimal marks meet the same
// files.
std::vector<NamedLocale> everyLocale()
{
    return {{"en_US", QLocale(QLocale::English, QLocale::UnitedStates)},
            {"C", QLocale::c()},
            {"de_DE", QLocale(QLocale::German, QLocale::Germany)},
            {"ru_RU", QLocale(QLocale::Russian, QLocale::Russia)}};
}

// Sums over the series, so a chart without series gives 0, just as one whose series are all empty.
int points(const kor::Chart* c)
{
    int n = 0;
    for (int i = 0; i < c->seriesCount(); ++i) n += c->series(i)->count();
    return n;
}

class EveryLocale : public TabCharts {};

TEST_F(EveryLocale, ExamplesOpenAndEveryTabDraws)
{
    const QString examples = QStringLiteral(KORVANE_SOURCE_DIR "/examples/");
    for (const NamedLocale& l : everyLocale()) {
        LocaleScope scope(l.locale);
        for (const char* name : {"pendulum.kvb", "pulse.kvb", "temperatures.kvb", "signal.txt", "measurements.xlsx"}) {
            SCOPED_TRACE(std::string(l.name) + " " + name);
            kor::FakeDesktop desk;
            wb::MainWindow win;
            win.openByExtension(examples + QLatin1String(name));
            // A failed open returns from the whole test, leaving the later files and locales
            // untried; the EXPECT checks below let the loop go on.
            ASSERT_TRUE(desk.errors.isEmpty()) << desk.errors.join('\n').toStdString();
            win.layoutPages(926, 591);
            // With a single column there is no item 1, so the pseudo-phase page then takes item 0
            // in both its lists.
            const bool twoColumns = win.schedulePage()->ComboBox1->count() > 1;

            // Construct, the run to its end, and the chart it draws on.
            const auto construct = [](QPushButton* button, QTimer* timer, const std::function<void()>& tick,
                                      const kor::Chart* chart) {
                button->click();
                runOut(timer, tick);
                EXPECT_GT(points(chart), 0) << button->objectName().toStdString();
            };
            wb::SchedulePage* s = win.schedulePage();
            s->ComboBox1->setCurrentIndex(0);
            s->RadioButton2->setChecked(true);  // the spline
            construct(s->consGraph, s->Timer1, [s] { s->Timer1Timer(); }, s->Chart1);
            wb::PhasePage* p = win.phasePage();
            p->ComboBox2->setCurrentIndex(0);
            p->RadioButton4->setChecked(true);
            construct(p->Button5, p->Timer2, [p] { p->Timer2Timer(); }, p->Chart2);
            wb::PseudoPhasePage* q = win.pseudoPhasePage();
            q->ComboBox3->setCurrentIndex(0);
            q->ComboBox4->setCurrentIndex(twoColumns ? 1 : 0);
            q->RadioButton7->setChecked(true);
            construct(q->Button6, q->Timer3, [q] { q->Timer3Timer(); }, q->Chart3);
            wb::FiveSchedulesPage* f = win.fiveSchedulesPage();
            // Item 0 of this list stands for no column, so the first column is item 1, not 0 as on
            // the pages above.
            f->ComboBox5->setCurrentIndex(1);
            f->RadioButton9->setChecked(true);
            construct(f->Button9, f->Timer4, [f] { f->Timer4Timer(); }, f->fiveCharts()[0]);

            EXPECT_TRUE(desk.errors.isEmpty()) << desk.errors.join('\n').toStdString();
            EXPECT_TRUE(desk.messages.isEmpty()) << desk.messages.join('\n').toStdString();
        }
    }
}

}  // namespace
}  // namespace kor::test
