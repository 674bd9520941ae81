// Pictures and curves of a full schedule chart: six spline schedules of
// 65,500 points each (six columns of 1,311 samples), on a shown window
// (offscreen platform).
//
//   BM_Picture/bmp    the designed bitmap (Save as a picture's BMP filter):
//                     the reference the vector pictures are measured against
//   BM_Picture/png, /svg, /pdf
//                     the other filters; size_mb is the file's size and
//                     vs_bmp the time over the bitmap's in the same run
//   BM_ExportCurves   Export curves: the records taken from the chart and
//                     the CSV made (19 columns, 65,500 rows); vs_printf is
//                     its time over writing the same numbers with
//                     snprintf("%.15g") and no CSV at all
#include "bench/no_modal_desktop.h"
#include "workbench/ChartCommands.h"
#include "workbench/MainWindow.h"
#include "workbench/SchedulePage.h"
#include "core/numbers.h"
#include "ui/desktop.h"
#include "ui/pictures.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr int kSamples = 1311;  // the most a spline takes: 65,500 points
constexpr int kColumns = 6;

// The window with six spline schedules drawn at once on a 1200 x 900 chart.
wb::MainWindow& fullSchedule()
{
    // Never destroyed: a window outliving the QApplication of main() would
    // be torn down after it, at exit.
    static wb::MainWindow* const w = [] {
        static QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        static kor::bench::NoModalWindows desktop;
        kor::setDesktop(&desktop);
        auto win = std::make_unique<wb::MainWindow>();
        kor::DataTable& t = win->table();
        t.setColCount(kColumns);
        t.setRowCount(kSamples + 1);
        for (int c = 0; c < kColumns; ++c) {
            t.setCell(c, 0, QStringLiteral("S%1").arg(c + 1));
            for (int r = 1; r <= kSamples; ++r) {
                const double x = r * 0.05;
                const double v = std::exp(-0.02 * x) * std::sin(x * (1.0 + 0.3 * c)) * (c + 1) + 0.01 * std::sin(37.0 * x);
                t.setCell(c, r, kor::formatGeneral(v, QLatin1Char(',')));
            }
        }
        win->fillColumnLists();
        win->setDataBaseLoaded(true);
        win->resize(1340, 960);
        win->tabs()->setCurrentIndex(1);
        win->show();
        wb::SchedulePage* p = win->schedulePage();
        p->RadioButton2->setChecked(true);
        for (int c = 0; c < kColumns; ++c) {
            p->ComboBox1->setCurrentIndex(c);
            p->consGraphClick();
        }
        p->Chart1->resize(1200, 900);
        QApplication::processEvents();
        return win.release();
    }();
    return *w;
}

double g_bmpSeconds = 0;

void BM_Picture(benchmark::State& state)
{
    const auto format = kor::PictureFormat(state.range(0));
    const QList<kor::Chart*> charts = wb::pictureCharts(fullSchedule(), 1);
    qint64 bytes = 0;
    double seconds = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const QByteArray b = kor::chartsPicture(charts, format, QStringLiteral("bench"));
        seconds += double(clock.nsecsElapsed()) / 1e9;
        ++runs;
        bytes = b.size();
        benchmark::DoNotOptimize(b.constData());
    }
    const double each = seconds / std::max(runs, 1);
    if (format == kor::PictureFormat::Bmp) g_bmpSeconds = each;
    state.counters["size_mb"] = double(bytes) / 1e6;
    state.counters["points"] = double(kColumns) * fullSchedule().schedulePage()->Chart1->series(0)->count();
    if (g_bmpSeconds > 0) state.counters["vs_bmp"] = each / g_bmpSeconds;
    state.SetLabel(kor::pictureExtension(format).toStdString());
}
BENCHMARK(BM_Picture)
    ->Arg(int(kor::PictureFormat::Bmp))
    ->Arg(int(kor::PictureFormat::Png))
    ->Arg(int(kor::PictureFormat::Svg))
    ->Arg(int(kor::PictureFormat::Pdf))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_ExportCurves(benchmark::State& state)
{
    wb::MainWindow& w = fullSchedule();
    qint64 bytes = 0;
    qint64 rows = 0;
    double seconds = 0;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const QVector<kor::CurveColumns> curves = wb::tabCurves(w, 1);
        const QByteArray b = kor::curvesCsv(curves, QLatin1Char(','));
        seconds += double(clock.nsecsElapsed()) / 1e9;
        ++runs;
        bytes = b.size();
        rows = b.count('\n');
        benchmark::DoNotOptimize(b.constData());
    }
    // The reference: the same numbers written by the C library, one after
    // the other, with nothing else done.
    const QVector<kor::CurveColumns> curves = wb::tabCurves(w, 1);
    QElapsedTimer clock;
    clock.start();
    QByteArray ref;
    ref.reserve(bytes);
    char buf[40];
    for (const kor::CurveColumns& c : curves)
        for (const QVector<double>* v : {&c.record.time, &c.record.original, &c.record.intermediate, &c.record.drawn})
            for (double x : *v) {
                if (std::isnan(x)) continue;
                const int n = std::snprintf(buf, sizeof buf, "%.15g;", x);
                ref.append(buf, n);
            }
    benchmark::DoNotOptimize(ref.constData());
    const double refSeconds = double(clock.nsecsElapsed()) / 1e9;
    state.counters["size_mb"] = double(bytes) / 1e6;
    state.counters["rows"] = double(rows);
    state.counters["vs_printf"] = seconds / std::max(runs, 1) / refSeconds;
}
BENCHMARK(BM_ExportCurves)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
