// The workbench window with a data base of 65,536 lines: Open data base from
// the dialog to filled column lists and grid, and showing the grid's last
// page (a scroll to the bottom and a paint).
#include "workbench/MainWindow.h"
#include "workbench/DataBasePage.h"
#include "workbench/DataGrid.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/PhasePage.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"
#include "ui/desktop.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// Answers every open dialog with one file under the data base filter.
class OneFile : public kor::Desktop {
public:
    explicit OneFile(QString path) : m_path(std::move(path)) { kor::setDesktop(this); }
    ~OneFile() override { kor::setDesktop(nullptr); }
    kor::FileAnswer openFile(QWidget*, const kor::FileRequest&) override { return {true, m_path, 2}; }
    kor::FileAnswer saveFile(QWidget*, const kor::FileRequest&) override { return {}; }
    void message(QWidget*, const QString&) override {}
    void error(QWidget*, const QString& t) override { errors.append(t); }
    kor::Answer question(QWidget*, const QString&, bool) override { return kor::Answer::No; }
    // The management window the first show may ask for would wait for a user.
    int runModal(QDialog*) override { return 0; }
    QStringList errors;

private:
    QString m_path;
};

QString bigDataBase(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("big.kvb"));
    QByteArray b = "2\r\n32768\r\nTime\r\n";
    for (int r = 1; r < 32768; ++r) b += QByteArray::number(r) + "\r\n";
    b += "Pulse\r\n";
    for (int r = 1; r < 32767; ++r) b += QByteArray::number(r % 977 * 0.013, 'f', 3).replace('.', ',') + "\r\n";
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(b);
    return path;
}

void BM_OpenDataBase65536Lines(benchmark::State& state)
{
    QTemporaryDir dir;
    OneFile answers(bigDataBase(dir));
    wb::MainWindow w;
    for (auto _ : state) {
        w.OpenActionExecute();
        benchmark::DoNotOptimize(w.dataBasePage()->StringGrid1Model->rowCount());
    }
    if (!answers.errors.isEmpty() || w.dataBasePage()->StringGrid1Model->rowCount() != 32768) state.SkipWithError("not loaded");
}
BENCHMARK(BM_OpenDataBase65536Lines)->Unit(benchmark::kMillisecond);

void BM_GridLastPagePaint(benchmark::State& state)
{
    QTemporaryDir dir;
    OneFile answers(bigDataBase(dir));
    wb::MainWindow w;
    w.resize(1280, 900);
    w.tabs()->setCurrentIndex(0);
    w.show();
    w.OpenActionExecute();
    QApplication::processEvents();
    bool bottom = false;
    for (auto _ : state) {
        if (bottom) w.dataBasePage()->StringGrid1->scrollToTop();
        else w.dataBasePage()->StringGrid1->scrollToBottom();
        bottom = !bottom;
        QPixmap shot = w.dataBasePage()->StringGrid1->viewport()->grab();
        benchmark::DoNotOptimize(shot.cacheKey());
    }
}
BENCHMARK(BM_GridLastPagePaint)->Unit(benchmark::kMillisecond);

}  // namespace
