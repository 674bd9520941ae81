// Every text of the drawing tabs fits the room its label has, at the window's
// designed size and at 800 x 600, in English and in Russian, after each tab
// has drawn the example's columns (the labels then hold names and maxima).
#include "workbench/MainWindow.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/OptionsDialog.h"
#include "workbench/PhasePage.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"
#include "workbench/Widgets.h"
#include "tests/common/fake_desktop.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QSlider>
#include <QTabWidget>

namespace {

// What of the labels on `page` does not fit: the text wider than the label,
// or the label reaching past the page's right or bottom edge.
QStringList overflowing(QWidget* page)
{
    QStringList out;
    for (QLabel* l : page->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(page) || l->text().isEmpty() || !l->pixmap().isNull() || l->wordWrap()) continue;
        auto* fitting = qobject_cast<wb::TFitLabel*>(l);
        const QFontMetrics fm(fitting ? fitting->shownFont() : l->font());
        const int need = fm.horizontalAdvance(l->text());
        const QRect room = l->contentsRect();
        const QRect onPage(l->mapTo(page, QPoint(0, 0)), l->size());
        if (need > room.width() || fm.height() > room.height())
            out << QStringLiteral("%1 \"%2\": needs %3 x %4, has %5 x %6")
                       .arg(l->objectName(), l->text())
                       .arg(need)
                       .arg(fm.height())
                       .arg(room.width())
                       .arg(room.height());
        else if (onPage.left() + l->contentsRect().left() + need > page->width() || onPage.bottom() >= page->height())
            out << QStringLiteral("%1 \"%2\": past the page's edge (%3 of %4)")
                       .arg(l->objectName(), l->text())
                       .arg(onPage.left() + need)
                       .arg(page->width());
    }
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(page) || b->text().isEmpty()) continue;
        // A push button's text with a little room either side; a check or
        // radio button's text in the room its style leaves beside the
        // indicator.
        const int need = b->fontMetrics().horizontalAdvance(b->text()) + (qobject_cast<QPushButton*>(b) ? 6 : 0);
        int room = b->width();
        if (!qobject_cast<QPushButton*>(b)) {
            QStyleOptionButton opt;
            opt.initFrom(b);
            opt.text = b->text();
            const bool radio = qobject_cast<QRadioButton*>(b) != nullptr;
            room = b->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, b).width();
        }
        if (need > room)
            out << QStringLiteral("%1 \"%2\": needs %3, has %4").arg(b->objectName(), b->text()).arg(need).arg(room);
    }
    return out;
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
    w.Form4->CheckBox8->setChecked(true);
    w.Form4->CheckBox9->setChecked(true);
    w.Form4->CheckBox4->setChecked(true);
    w.Form4->CheckBox5->setChecked(true);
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
        w.Form4->applyLanguage(QString::fromLatin1(language));
        for (const QSize size : {QSize(934, 657), QSize(800, 600)}) {
            w.resize(size);
            QApplication::processEvents();
            draw();
            QApplication::processEvents();
            ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
            for (int tab = 1; tab < w.PageControl1->count(); ++tab) {
                w.PageControl1->setCurrentIndex(tab);
                QApplication::processEvents();
                QWidget* page = w.PageControl1->widget(tab);
                SCOPED_TRACE(std::string(language) + " " + std::to_string(size.width()) + " tab " + std::to_string(tab));
                const QStringList bad = overflowing(page);
                EXPECT_TRUE(bad.isEmpty()) << bad.join('\n').toStdString();
            }
        }
    }
}
