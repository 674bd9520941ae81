// The curve tool's two heavy steps: sampling a formula (the Creation page's
// Construct over 100,001 samples, time per sample reported beside Python's
// eval of the formula's text per sample, measured in the same run, and their
// ratio) and digitizing a 4000 x 3000 24-bit bitmap whose curve lies near the
// bottom (read and scan).
#include "curve_studio/Creation.h"
#include "curve_studio/MyMath.h"
#include "curve_studio/CurveStudioWindow.h"
#include "core/curvefile.h"
#include "core/digitizing.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace {

constexpr int kSamples = 100001;

// Python's eval of the same formula's text, once per sample, over the same
// samples (x = i * 0,001 - 50): microseconds a sample, the best of three
// passes, measured in this run. 0 when python3 cannot be run.
double pythonEvalMicroseconds()
{
    static const double us = [] {
        const QString script = QStringLiteral(
            "import time\n"
            "from math import sin, cos\n"
            "f = 'sin(x**2)+cos(2*x)*x'\n"
            "xs = [i * 0.001 - 50 for i in range(%1)]\n"
            "best = 1e9\n"
            "for _ in range(3):\n"
            "    t = time.perf_counter()\n"
            "    for x in xs: eval(f, {'sin': sin, 'cos': cos, 'x': x})\n"
            "    best = min(best, time.perf_counter() - t)\n"
            "print(best / len(xs) * 1e6)\n").arg(kSamples);
        QProcess p;
        p.start(QStringLiteral("python3"), {QStringLiteral("-c"), script});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) return 0.0;
        return p.readAllStandardOutput().trimmed().toDouble();
    }();
    return us;
}

void setPythonCounters(benchmark::State& state, double perSampleUs)
{
    const double py = pythonEvalMicroseconds();
    state.counters["us_per_sample"] = perSampleUs;
    state.counters["python_eval_us"] = py;
    state.counters["ratio_to_python"] = py > 0 ? perSampleUs / py : 0;
}

// The Creation page's Construct of `sin x^2+cos (2x)*x` from -50 to 50 at
// step 0,001: 100,001 samples evaluated and plotted.
void BM_Construct100001Samples(benchmark::State& state)
{
    cs::CurveStudioWindow w;
    w.Edit1->setText(QStringLiteral("sin x^2+cos (2x)*x"));
    w.Edit2->setText(QStringLiteral("-50"));
    w.Edit3->setText(QStringLiteral("50"));
    w.Edit4->setText(QStringLiteral("0,001"));
    QElapsedTimer t;
    qint64 ns = 0;
    for (auto _ : state) {
        t.start();
        w.Button1Click();
        ns += t.nsecsElapsed();
        benchmark::DoNotOptimize(w.SampleValues.data());
    }
    const double n = double(w.Chart1->graph(0)->dataCount());
    state.counters["samples"] = n;
    setPythonCounters(state, double(ns) / 1000.0 / double(state.iterations()) / n);
}
BENCHMARK(BM_Construct100001Samples)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same sampling without the window (korvane_batch curve).
void BM_SampleFormula100001(benchmark::State& state)
{
    std::vector<long double> positions, values;
    QElapsedTimer t;
    qint64 ns = 0;
    for (auto _ : state) {
        t.start();
        cs::sampleFormula(QStringLiteral("sin x^2+cos (2x)*x"), -50, 0.001L, kSamples, positions, values);
        ns += t.nsecsElapsed();
        benchmark::DoNotOptimize(values.data());
    }
    setPythonCounters(state, double(ns) / 1000.0 / double(state.iterations()) / kSamples);
}
BENCHMARK(BM_SampleFormula100001)->Unit(benchmark::kMillisecond)->Iterations(3);

// The evaluator alone, one sample of the same formula.
void BM_EvaluateOneSample(benchmark::State& state)
{
    const QString prepared = cs::PrepareExpression(QStringLiteral("sin x^2+cos (2x)*x"));
    QString text = prepared;
    text.replace(QLatin1Char('x'), QStringLiteral("12,345"));
    for (auto _ : state) benchmark::DoNotOptimize(cs::EvaluateExpression(text));
}
BENCHMARK(BM_EvaluateOneSample)->Unit(benchmark::kMicrosecond);

const QString& bigBitmap()
{
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        QImage img(4000, 3000, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(QPen(QColor(200, 200, 200), 1));
        for (int y = 0; y < 3000; y += 100) p.drawLine(0, y, 3999, y);  // a grid, not the curve's colour
        p.end();
        for (int x = 0; x < 4000; ++x) {
            const int y = 2990 - int(5 * (1 + std::sin(x / 50.0)));
            img.setPixel(x, y, qRgb(0, 0, 255));
        }
        path = dir.filePath(QStringLiteral("big.bmp"));
        img.save(path, "BMP");
    }
    return path;
}

void BM_DigitizeBitmap4000x3000(benchmark::State& state)
{
    const QString& path = bigBitmap();
    qint64 found = 0;
    for (auto _ : state) {
        const QImage img = kor::readBitmap(path);
        const QList<int> h = kor::topmostHeights(img, 0x0000FFu);
        found = h.size();
        benchmark::DoNotOptimize(h.data());
    }
    state.counters["columns_found"] = double(found);
}
BENCHMARK(BM_DigitizeBitmap4000x3000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScanOnly4000x3000(benchmark::State& state)
{
    const QImage img = kor::readBitmap(bigBitmap());
    for (auto _ : state) benchmark::DoNotOptimize(kor::topmostHeights(img, 0x0000FFu).size());
}
BENCHMARK(BM_ScanOnly4000x3000)->Unit(benchmark::kMillisecond);

// The scan with a colour tolerance (a distance of 100 in RGB) over the same
// picture, and the exact scan measured beside it in the same run:
// vs_exact is the tolerance scan's time over the exact scan's.
void BM_ScanWithTolerance4000x3000(benchmark::State& state)
{
    const QImage img = kor::readBitmap(bigBitmap());
    QElapsedTimer t;
    qint64 ns = 0, runs = 0, found = 0;
    for (auto _ : state) {
        t.start();
        found = kor::curvePixels(img, 0x0000FFu, 100).size();
        ns += t.nsecsElapsed();
        ++runs;
    }
    qint64 exactNs = 0;
    for (qint64 i = 0; i < runs; ++i) {
        t.start();
        benchmark::DoNotOptimize(kor::topmostHeights(img, 0x0000FFu).size());
        exactNs += t.nsecsElapsed();
    }
    state.counters["columns_found"] = double(found);
    state.counters["vs_exact"] = exactNs > 0 ? double(ns) / double(exactNs) : 0;
}
BENCHMARK(BM_ScanWithTolerance4000x3000)->Unit(benchmark::kMillisecond);

}  // namespace
