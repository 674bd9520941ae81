// One start of a main window, for bench_startup. Built twice: as
// startup_child, linked as the workbench is, it makes the workbench's main
// window as its program does (without the splash wait); as startup_bare,
// linked with Qt Widgets and QCustomPlot alone, a main window holding one
// default QCustomPlot. Either shows its window maximised and ends the process
// at once after the window's first paint, so the parent's wall clock over the
// whole process is the time to a painted main window.
#ifndef KORVANE_BARE
#include "workbench/MainWindow.h"
#include "bench/no_modal_desktop.h"
#include "core/startup.h"
#include "ui/desktop.h"
#include "ui/window_look.h"
#endif

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

#include <qcustomplot.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Ends the process once a widget of the main window has painted and the
// event loop has come round again (the whole window is painted in that one
// pass).
class EndAfterPaint : public QObject {
public:
    QWidget* window = nullptr;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !m_done && o->isWidgetType() && window &&
            static_cast<QWidget*>(o)->window() == window) {
            m_done = true;
            QTimer::singleShot(0, [] {
                std::fflush(nullptr);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(o, e);
    }

private:
    bool m_done = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    EndAfterPaint end;
#ifdef KORVANE_BARE
    auto w = std::make_unique<QMainWindow>();
    w->setCentralWidget(new QCustomPlot(w.get()));
#else
    kor::bench::NoModalWindows desktop;
    kor::startProcess();
    kor::useWindowStyle();
    kor::prepareFirstPaint();
    kor::setDesktop(&desktop);
    auto w = std::make_unique<wb::MainWindow>(QStringList{});
#endif
    end.window = w.get();
    app.installEventFilter(&end);
    w->showMaximized();
    return app.exec();
}
