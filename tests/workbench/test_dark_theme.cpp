// The workbench's windows under a dark desktop theme: every text readable
// against the light backgrounds the windows are designed with; under a
// light theme the windows keep the desktop's own colours but their window
// colour.
#include "workbench/MainWindow.h"
#include "workbench/ManagementWindow.h"
#include "workbench/OptionsDialog.h"
#include "tests/common/fake_desktop.h"
#include "tests/common/readable.h"
#include "ui/window_look.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QStyleFactory>

using namespace kor::test;

namespace {

// The main window and its two dialogs, made under the palette in force.
struct Windows {
    kor::FakeDesktop dialogs;
    wb::MainWindow w;
    Windows() { w.createManagementWindow(); }
    QList<QWidget*> all() { return {&w, w.optionsDialog(), w.management()}; }
};

}  // namespace

TEST(WorkbenchDarkTheme, EveryTextIsReadableUnderADarkPalette)
{
    for (const char* style : {"Fusion", ""}) {
        SCOPED_TRACE(style);
        QString saved = QApplication::style()->name();
        if (*style) QApplication::setStyle(QStyleFactory::create(QString::fromLatin1(style)));
        {
            ApplicationPalette dark(darkPalette());
            Windows ws;
            ASSERT_TRUE(ws.w.optionsDialog() && ws.w.management());
            for (QWidget* win : ws.all()) {
                const QStringList bad = unreadableTexts(win);
                EXPECT_TRUE(bad.isEmpty()) << win->objectName().toStdString() << ":\n"
                                           << bad.join(QLatin1Char('\n')).toStdString();
            }
            EXPECT_EQ(ws.w.palette().color(QPalette::Window), QColor(Qt::white));
            // The menus are as light as the window they open from.
            for (QMenu* m : ws.w.menuBar()->findChildren<QMenu*>())
                EXPECT_FALSE(kor::isDarkPalette(m->palette())) << m->title().toStdString();
            EXPECT_EQ(ws.w.management()->palette().color(QPalette::Window), QColor(0xC6, 0xDF, 0xF5));
        }
        QApplication::setStyle(QStyleFactory::create(saved));
    }
}

TEST(WorkbenchDarkTheme, UnderALightPaletteOnlyTheWindowColourIsForced)
{
    QPalette light = QApplication::palette();
    light.setColor(QPalette::WindowText, QColor(46, 52, 54));
    light.setColor(QPalette::Button, QColor(246, 245, 244));
    ApplicationPalette app(light);
    Windows ws;
    for (QWidget* win : ws.all()) {
        SCOPED_TRACE(win->objectName().toStdString());
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::Button, QPalette::ButtonText, QPalette::Base})
            EXPECT_EQ(win->palette().color(role), light.color(role)) << role;
        EXPECT_TRUE(unreadableTexts(win).isEmpty()) << unreadableTexts(win).join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(ws.w.palette().color(QPalette::Window), QColor(Qt::white));
}
