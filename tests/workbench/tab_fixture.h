/*
 * Writes a three-column table to a temporary file, loads it through the window's open action with
 * a scripted file answer, and then clicks through the tabs as a user would. The drawing helpers
 * pick columns by their position in the combo boxes, so openTable has to run before them; drawAll
 * keeps that order. All helpers act on the one window held by the fixture, and the charts they
 * fill stay there for the test to read.
 */
#pragma once
// A workbench with a small data base and every chart of every tab drawn:
// three schedules (raw, least squares, spline derivative), the phase portrait
// with its two schedules, the pseudo-phase portrait (spline) with its two
// schedules and the five schedules; shared by the tab picture and the chart
// value tests.
#include "workbench/MainWindow.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/OptionsDialog.h"
#include "workbench/PhasePage.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"
#include "tests/common/fake_desktop.h"
#include "tests/common/test_util.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <cmath>
#include <functional>

namespace kor::test {

// QString::number writes a point whatever the locale, so the swap gives decimal commas: Drift at i
// = 1 is -1.95 and becomes "-1,95". Ten significant digits are kept, so a cell is the rounded
// value.
inline QStringList tabValues(int n, const std::function<double(int)>& f)
{
    QStringList out;
    for (int i = 0; i < n; ++i) out.append(QString::number(f(i), 'g', 10).replace(QLatin1Char('.'), QLatin1Char(',')));
    return out;
}

class TabCharts : public ::testing::Test {
protected:
    // Declared before w, so it is constructed before the window and destroyed after it, as is dir.
    kor::FakeDesktop dialogs;
    QTemporaryDir dir;
    wb::MainWindow w;

    // The data base: Wave (40 samples), Pulse (40), Drift (40).
    void openTable()
    {
        const QList<QStringList> columns = {
            QStringList{"Wave"} + tabValues(40, [](int i) { return 3 * std::sin(i * 0.35) + 0.2 * i; }),
            QStringList{"Pulse"} + tabValues(40, [](int i) { return 10 + 4 * std::cos(i * 0.5) * std::exp(-i / 30.0); }),
            QStringList{"Drift"} + tabValues(40, [](int i) { return -2 + 0.05 * i * i; }),
        };
        // The 41 is the title plus 40 samples and must change with the count given to tabValues.
        // The cells follow column by column, one to a line.
        QByteArray bytes = QByteArray::number(columns.size()) + "\r\n41\r\n";
        for (const QStringList& c : columns)
            for (const QString& s : c) bytes += s.toUtf8() + "\r\n";
        dialogs.answerFile(kor::test::writeTemp(dir, QStringLiteral("t.kvb"), bytes), 2);
        w.menuAction("OpenAction")->trigger();
        ASSERT_TRUE(dialogs.errors.isEmpty());
        w.layoutPages(926, 591);
    }

    // Calls the tick directly instead of waiting for the timer; the guard ends the loop if the
    // timer never stops.
    static void runOut(QTimer* t, const std::function<void()>& tick)
    {
        for (int guard = 0; t->isActive() && guard < 100000; ++guard) tick();
    }

    void drawSchedules()
    {
        wb::SchedulePage* s = w.schedulePage();
        s->ComboBox1->setCurrentIndex(0);
        s->RadioButton3->setChecked(true);
        s->consGraph->click();
        s->ComboBox1->setCurrentIndex(1);
        s->RadioButton1->setChecked(true);
        s->consGraph->click();
        // The derivative box is ticked only for this third curve, so Pulse before it is drawn as
        // its smoothed values.
        s->ComboBox1->setCurrentIndex(2);
        s->RadioButton2->setChecked(true);
        s->CheckBox5->setChecked(true);
        s->consGraph->click();
    }

    void drawPhase()
    {
        wb::PhasePage* p = w.phasePage();
        w.optionsDialog()->CheckBox8->setChecked(true);
        w.layoutPages(926, 591);
        p->ComboBox2->setCurrentIndex(0);
        p->RadioButton4->setChecked(true);
        p->Button5->click();
    }

    void drawPseudoPhase()
    {
        wb::PseudoPhasePage* p = w.pseudoPhasePage();
        w.optionsDialog()->CheckBox9->setChecked(true);
        w.layoutPages(926, 591);
        p->ComboBox3->setCurrentIndex(0);
        p->ComboBox4->setCurrentIndex(1);
        p->RadioButton7->setChecked(true);
        p->Button6->click();
    }

    void drawFive()
    {
        wb::FiveSchedulesPage* f = w.fiveSchedulesPage();
        // Item 0 is empty here, so Wave is 1, not 0 as on the other tabs. ComboBox6 and ComboBox8
        // are left alone, and their charts get no curve.
        f->ComboBox5->setCurrentIndex(1);
        f->ComboBox7->setCurrentIndex(2);
        f->ComboBox9->setCurrentIndex(3);
        f->RadioButton9->setChecked(true);
        f->Button9->click();
        // Least squares runs on Timer4; a spline run would need Timer5 instead.
        runOut(f->Timer4, [f] { f->Timer4Timer(); });
    }

    void drawAll()
    {
        openTable();
        drawSchedules();
        drawPhase();
        drawPseudoPhase();
        drawFive();
    }

    // Every chart of the window, by object name.
    std::vector<kor::Chart*> allCharts() const
    {
        std::vector<kor::Chart*> out = {w.schedulePage()->Chart1, w.phasePage()->Chart2, w.phasePage()->Chart9,
                                        w.pseudoPhasePage()->Chart3, w.pseudoPhasePage()->Chart10};
        for (kor::Chart* c : w.fiveSchedulesPage()->fiveCharts()) out.push_back(c);
        return out;
    }
};

}  // namespace kor::test
