// Every text of the drawing tabs fits the room its label has, at the window's
// designed size and at 800 x 600, in English and in Russian, after each tab
// has drawn the example's columns (the labels then hold names and maxima).
#include "workbench/MainWindow.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/ManagementWindow.h"
#include "workbench/OptionsDialog.h"
#include "workbench/PhasePage.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"
#include "tests/common/fake_desktop.h"
#include "tests/common/texts_fit.h"
#include "workbench/Widgets.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>


namespace {

QStringList overflowing(QWidget* page)
{
    return kor::test::overflowing(page, [](const QLabel* l) {
        const auto* fitting = qobject_cast<const wb::TFitLabel*>(l);
        return fitting ? fitting->shownFont() : l->font();
    });
}

}  // namespace

TEST(DesignedTexts, FitTheirRoomInBothLanguagesAndSizes)
{
    kor::FakeDesktop dialogs;
    dialogs.folder = QStringLiteral(KORVANE_BIN_DIR);
    wb::MainWindow w({QStringLiteral(KORVANE_SOURCE_DIR "/examples/pendulum.kvb")});
    w.show();
    QApplication::processEvents();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();

    // Each tab drawn at once with the example's columns, smoothed by the
    // spline (the longest captions), both schedules beside the portraits.
    w.optionsDialog()->CheckBox8->setChecked(true);
    w.optionsDialog()->CheckBox9->setChecked(true);
    w.optionsDialog()->CheckBox4->setChecked(true);
    w.optionsDialog()->CheckBox5->setChecked(true);
    auto draw = [&] {
        wb::SchedulePage* s = w.schedulePage();
        s->RadioButton2->setChecked(true);
        s->consGraph->click();
        wb::PhasePage* p = w.phasePage();
        p->RadioButton5->setChecked(true);
        p->Button5->click();
        wb::PseudoPhasePage* q = w.pseudoPhasePage();
        q->RadioButton7->setChecked(true);
        q->ComboBox3->setCurrentIndex(0);
        q->ComboBox4->setCurrentIndex(1);
        q->Button6->click();
        wb::FiveSchedulesPage* f = w.fiveSchedulesPage();
        f->RadioButton10->setChecked(true);
        QComboBox* boxes[] = {f->ComboBox5, f->ComboBox6, f->ComboBox7, f->ComboBox8, f->ComboBox9};
        for (int i = 0; i < 5; ++i) boxes[i]->setCurrentIndex(std::min(i, boxes[i]->count() - 1));
        f->Button9->click();
        // The speed captions at their longest.
        for (QSlider* t : w.findChildren<QSlider*>()) t->setValue(t->maximum());
    };

    for (const char* language : {"Eng", "Rus"}) {
        w.optionsDialog()->applyLanguage(QString::fromLatin1(language));
        for (const QSize size : {QSize(934, 657), QSize(800, 600)}) {
            w.resize(size);
            QApplication::processEvents();
            draw();
            QApplication::processEvents();
            ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
            for (int tab = 1; tab < w.tabs()->count(); ++tab) {
                w.tabs()->setCurrentIndex(tab);
                QApplication::processEvents();
                QWidget* page = w.tabs()->widget(tab);
                SCOPED_TRACE(std::string(language) + " " + std::to_string(size.width()) + " tab " + std::to_string(tab));
                const QStringList bad = overflowing(page);
                EXPECT_TRUE(bad.isEmpty()) << bad.join('\n').toStdString();
            }
        }
        // The options dialog and the management window, at their fixed sizes.
        for (QWidget* dialog : std::initializer_list<QWidget*>{w.optionsDialog(), w.management()}) {
            ASSERT_TRUE(dialog);
            SCOPED_TRACE(std::string(language) + " " + dialog->objectName().toStdString());
            dialog->show();
            QApplication::processEvents();
            const QStringList bad = overflowing(dialog);
            EXPECT_TRUE(bad.isEmpty()) << bad.join('\n').toStdString();
            dialog->hide();
        }
    }
}
