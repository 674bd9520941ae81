// The curve tool's evaluator per sample, as the Creation page and
// `korvane_batch curve` sample a formula (worked out once, then computed at
// every x), beside a compiled formula parser (muparser: the formula parsed
// once, evaluated in double precision at every x) over the same samples in
// the same run, and beside the rewriting of the formula's text at every
// sample, which the sampling falls back to.
#include "curve_studio/Creation.h"
#include "curve_studio/MyMath.h"
#include "bench/child_run.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <string>
#include <vector>

#ifdef KORVANE_MUPARSER
#include <muParser.h>
#endif

namespace {

struct Formula {
    const char* ours;      // as typed into the curve tool
    const char* muparser;  // the same formula in the parser's syntax
    long double lower, step;
};

const char* const kPolynomial =
    "5,796487718*x^23-6,853832589*x^22+9,031144123*x^21-8,833179165*x^20+4,696831125*x^19-1,967334542*x^18+"
    "3,121553981*x^17-6,503659048*x^16+4,408835699*x^15-9,109494177*x^14+4,014081254*x^13-4,438248859*x^12+"
    "5,195502252*x^11-7,171373719*x^10+2,149000378*x^9-8,136042265*x^8+3,001905740*x^7-1,224902078*x^6+"
    "4,178086998*x^5-3,310639063*x^4+6,213555786*x^3-9,940725539*x^2+4,195065243*x-4,959647820";

std::string pointed(const char* s)
{
    std::string t(s);
    for (char& c : t)
        if (c == ',') c = '.';
    return t;
}

// The three formulas measured against the parser, and a few more: a power of
// a sum, nested groups, hyperbolic functions and a quotient.
const Formula& formula(int i)
{
    static const std::string poly = pointed(kPolynomial);
    static const Formula f[] = {
        {"x^2", "x^2", -50, 0.001L},
        {"sin x*cos x+x^3", "sin(x)*cos(x)+x^3", -50, 0.001L},
        {kPolynomial, poly.c_str(), -1.5L, 0.00003L},
        {"sin x^2+cos (2x)*x", "sin(x^2)+cos(2*x)*x", -50, 0.001L},
        {"(x+1)^3/(x^2+1)", "(x+1)^3/(x^2+1)", -50, 0.001L},
        {"sinh (x/10)-cosh (x/20)*log (x^2+1)", "sinh(x/10)-cosh(x/20)*log10(x^2+1)", -50, 0.001L},
    };
    return f[i];
}

constexpr int kSamples = 100001;

// The parser's microseconds a sample over the same x, the best of three
// passes: the formula parsed once (over all the samples), or given afresh
// at every sample, parsed and evaluated (over a tenth of them); 0 without it.
double muparserMicroseconds(const Formula& f, bool parseEach)
{
#ifdef KORVANE_MUPARSER
    mu::Parser p;
    double x = 0;
    p.DefineVar("x", &x);
    const std::string expr = f.muparser;
    p.SetExpr(expr);
    const int n = parseEach ? kSamples / 10 : kSamples;
    std::vector<double> y(static_cast<size_t>(n));
    double best = 1e300;
    QElapsedTimer t;
    for (int pass = 0; pass < 3; ++pass) {
        t.start();
        for (int i = 0; i < n; ++i) {
            x = double(i * f.step + f.lower);
            if (parseEach) p.SetExpr(expr);
            y[size_t(i)] = p.Eval();
        }
        benchmark::DoNotOptimize(y.data());
        best = std::min(best, double(t.nsecsElapsed()) / 1000.0 / n);
    }
    return best;
#else
    (void)f;
    (void)parseEach;
    return 0;
#endif
}

// The rewriting of the text at every sample, over the first tenth of them.
double rewritingMicroseconds(const Formula& f)
{
    const QString prepared = cs::PrepareExpression(QString::fromUtf8(f.ours));
    cs::Evaluator evaluator;
    std::u16string text, xt;
    const int n = kSamples / 10;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i) {
        const long double x = i * f.step + f.lower;
        xt.clear();
        cs::appendNumberText(xt, x, u'-', false);
        text.clear();
        for (QChar c : prepared) {
            if (c == QLatin1Char('x') || c == QLatin1Char('X')) text.append(xt);
            else text.push_back(c.unicode());
        }
        evaluator.evaluate(QStringView(text.data(), qsizetype(text.size())), false);
        benchmark::DoNotOptimize(evaluator.resultValue());
    }
    return double(t.nsecsElapsed()) / 1000.0 / n;
}

// Sampling as the Creation page does it, 100,001 samples.
void BM_EvaluatorPerSample(benchmark::State& state)
{
    const Formula& f = formula(int(state.range(0)));
    const QString text = QString::fromUtf8(f.ours);
    std::vector<long double> positions, values;
    QElapsedTimer t;
    double best = 1e300;
    for (auto _ : state) {
        t.start();
        cs::sampleFormula(text, f.lower, f.step, kSamples, positions, values);
        best = std::min(best, double(t.nsecsElapsed()) / 1000.0 / kSamples);
        benchmark::DoNotOptimize(values.data());
    }
    const double mu = muparserMicroseconds(f, false);
    state.counters["us_per_sample"] = best;
    state.counters["muparser_us"] = mu;
    state.counters["ratio_to_muparser"] = mu > 0 ? best / mu : 0;
    const double parsed = muparserMicroseconds(f, true);
    state.counters["muparser_parsing_us"] = parsed;
    state.counters["ratio_to_muparser_parsing"] = parsed > 0 ? best / parsed : 0;
    state.counters["rewriting_us"] = rewritingMicroseconds(f);
    state.counters["chars"] = double(text.size());
    state.SetLabel(text.size() > 40 ? (text.left(37) + QStringLiteral("...")).toStdString() : text.toStdString());
}
BENCHMARK(BM_EvaluatorPerSample)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(5);

// The parts a sample is made of, each over an array of values (throughput,
// nanoseconds a value), beside the parser's whole sample: the rounding of one
// intermediate result at 15 digits as its text keeps it, one 80-bit product,
// and the C library's 80-bit sine and cosine (which the results must be made
// of), with its double sine for comparison. x^2 takes two roundings (x and
// its square) and a product; sin x*cos x+x^3 a sine, a cosine and about
// seven roundings.
void BM_EvaluatorParts(benchmark::State& state)
{
    constexpr int n = 4096;
    std::vector<long double> v(n), out(n);
    for (int i = 0; i < n; ++i) v[size_t(i)] = (i * 0.001L - 2.05L) * (1 + i * 0.37L);
    auto perValue = [&](auto f) {
        double best = 1e300;
        QElapsedTimer t;
        for (int pass = 0; pass < 20; ++pass) {
            t.start();
            for (size_t i = 0; i < size_t(n); ++i) out[i] = f(v[i]);
            benchmark::DoNotOptimize(out.data());
            best = std::min(best, double(t.nsecsElapsed()) / n);
        }
        return best;
    };
    for (auto _ : state) {
        state.counters["rounding_ns"] = perValue([](long double x) { return cs::WrittenValue(x); });
        state.counters["product_ns"] = perValue([](long double x) { return cs::BlockOperation(u'*', x, x); });
        state.counters["sin_80bit_ns"] = perValue([](long double x) { return std::sin(x); });
        state.counters["cos_80bit_ns"] = perValue([](long double x) { return std::cos(x); });
        state.counters["sin_double_ns"] = perValue([](long double x) { return static_cast<long double>(std::sin(double(x))); });
    }
    state.counters["muparser_x2_sample_ns"] = muparserMicroseconds(formula(0), false) * 1000;
    state.counters["muparser_sincos_sample_ns"] = muparserMicroseconds(formula(1), false) * 1000;
}
BENCHMARK(BM_EvaluatorParts)->Unit(benchmark::kMillisecond)->Iterations(1);

// korvane_batch curve and the parser's program (bench/muparser_curve.cpp)
// as processes, interleaved, medians of three: microseconds a sample over
// the whole run (start, sampling, the file written). The polynomial over a
// fifth of the samples.
void BM_CurveProcessPerSample(benchmark::State& state)
{
    const Formula& f = formula(int(state.range(0)));
    const bool poly = state.range(0) == 2;
    const long n = poly ? 200001 : 500001;
    const long double step = (poly ? 3 : 100) / static_cast<long double>(n - 1);
    const long double to = f.lower + step * (n - 1);
    QTemporaryDir dir;
    const QByteArray out = QFile::encodeName(dir.filePath(QStringLiteral("curve.txt")));
    const QByteArray batch = KORVANE_BINARY_DIR "/bin/korvane_batch";
    const QByteArray parser = KORVANE_BINARY_DIR "/bench/muparser_curve";
    auto text = [](long double v, char separator) {
        QByteArray t = QByteArray::number(double(v), 'g', 17);
        return t.replace('.', separator);
    };
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) {
            const korbench::Run a = korbench::runChild({batch, "curve", f.ours, "--from", text(f.lower, ','), "--to",
                                                  text(to, ','), "--step", text(step, ','), "-o", out});
            if (a.status != 0) {
                state.SkipWithError("korvane_batch curve failed");
                return;
            }
            ours.push_back(a.seconds);
            if (QFile::exists(QString::fromLatin1(parser))) {
                const korbench::Run b = korbench::runChild(
                    {parser, f.muparser, text(f.lower, '.'), text(to, '.'), text(step, '.'), out});
                if (b.status == 0) theirs.push_back(b.seconds);
            }
        }
    }
    const double us = korbench::median(ours) * 1e6 / double(n), mu = korbench::median(theirs) * 1e6 / double(n);
    state.counters["samples"] = double(n);
    state.counters["us_per_sample"] = us;
    state.counters["muparser_process_us"] = mu;
    state.counters["ratio_to_muparser_process"] = mu > 0 ? us / mu : 0;
    state.SetLabel(f.ours[0] == '5' ? "the polynomial" : f.ours);
}
BENCHMARK(BM_CurveProcessPerSample)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

// korvane_batch curve's peak memory a sample: the peak of 500,001 samples
// less that of 1,001, over the samples between.
void BM_CurveMemoryPerSample(benchmark::State& state)
{
    QTemporaryDir dir;
    const QByteArray out = QFile::encodeName(dir.filePath(QStringLiteral("curve.txt")));
    const QByteArray batch = KORVANE_BINARY_DIR "/bin/korvane_batch";
    double small = 0, large = 0;
    for (auto _ : state) {
        const korbench::Run a = korbench::runChild({batch, "curve", "sin x^2+cos (2x)*x", "--from", "-50", "--to", "50",
                                              "--step", "0,1", "-o", out});
        const korbench::Run b = korbench::runChild({batch, "curve", "sin x^2+cos (2x)*x", "--from", "-50", "--to", "50",
                                              "--step", "0,0002", "-o", out});
        if (a.status != 0 || b.status != 0) {
            state.SkipWithError("korvane_batch curve failed");
            return;
        }
        small = a.peakMiB;
        large = b.peakMiB;
    }
    state.counters["peak_MiB"] = large;
    state.counters["bytes_per_sample"] = (large - small) * 1048576.0 / 500000.0;
}
BENCHMARK(BM_CurveMemoryPerSample)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
