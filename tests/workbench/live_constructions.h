#pragma once
// The constructions the live view is followed with, on the logger's columns
// (Time, S1 .. S6): shared by its window tests and its benchmark.
#include "workbench/MainWindow.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/PhasePage.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"

namespace kor::test {

// A raw schedule of S1 and a least-squares schedule of S2, drawn at once.
inline void constructSchedules(wb::MainWindow& w)
{
    wb::SchedulePage* s = w.schedulePage();
    s->CheckBox1->setChecked(false);
    s->ComboBox1->setCurrentIndex(1);
    s->RadioButton3->setChecked(true);
    s->consGraph->click();
    s->ComboBox1->setCurrentIndex(2);
    s->RadioButton1->setChecked(true);
    s->consGraph->click();
}

// The phase portrait of S3 and the pseudo-phase portrait of S1 against S2.
inline void constructPortraits(wb::MainWindow& w)
{
    wb::PhasePage* ph = w.phasePage();
    ph->CheckBox2->setChecked(false);
    ph->ComboBox2->setCurrentIndex(3);
    ph->Button5->click();
    wb::PseudoPhasePage* ps = w.pseudoPhasePage();
    ps->CheckBox3->setChecked(false);
    ps->ComboBox3->setCurrentIndex(1);
    ps->ComboBox4->setCurrentIndex(2);
    ps->Button6->click();
}

// The five schedules of S1, S4 and S6, raw, their run drawn to its end.
inline void constructFive(wb::MainWindow& w)
{
    wb::FiveSchedulesPage* f = w.fiveSchedulesPage();
    f->ComboBox5->setCurrentIndex(2);  // after the empty item: S1
    f->ComboBox6->setCurrentIndex(5);
    f->ComboBox7->setCurrentIndex(7);
    f->RadioButton8->setChecked(true);
    f->Button9->click();
    f->finishAtOnce();
}

}  // namespace kor::test
