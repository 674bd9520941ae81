// The filters and the time base of smooth, and the spectrum command: a
// column read as the workbench reads it, filtered or smoothed, then its
// amplitude spectrum or Welch's density as a CSV file or a picture.
#include "batch/Analysis.h"

#include "core/datatable.h"
#include "core/error.h"
#include "core/filters.h"
#include "core/numbers.h"
#include "core/spectrum.h"
#include "core/textfile.h"
#include "ui/chart.h"
#include "ui/pictures.h"
#include "workbench/SpectrumPage.h"

#include <kvn.h>

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kb {

namespace {

// A whole number from lo to hi, or WrongCall naming the option.
int wholeOf(const QString& text, int lo, int hi, const QString& what)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < lo || v > hi)
        throw WrongCall{
            QStringLiteral("%1 is a whole number from %2 to %3, not '%4'").arg(what).arg(lo).arg(hi).arg(text)};
    return v;
}

// A number with a decimal point or a decimal comma, above zero.
double positiveOf(const QString& text, const QString& what)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    double v = 0;
    if (!kor::parseNumber(t, QLatin1Char('.'), &v) || !(v > 0) || !std::isfinite(v))
        throw WrongCall{QStringLiteral("%1 is a number above zero, not '%2'").arg(what, text)};
    return v;
}

// "A,B" or "A;B" (the second may hold a decimal comma: "4,2,5" is 4 and 2,5).
std::pair<QString, QString> pairOf(const QString& text, const QString& what)
{
    const QString t = text.trimmed();
    qsizetype cut = t.indexOf(QLatin1Char(';'));
    if (cut < 0) cut = t.indexOf(QLatin1Char(','));
    if (cut <= 0 || cut == t.size() - 1)
        throw WrongCall{QStringLiteral("%1 takes two values, A,B, not '%2'").arg(what, text)};
    return {t.left(cut), t.mid(cut + 1)};
}

}  // namespace

QList<OptionSpec> filterOptions()
{
    return {{QStringLiteral("moving-average"), QChar(), true}, {QStringLiteral("median"), QChar(), true},
            {QStringLiteral("savgol"), QChar(), true},         {QStringLiteral("lowpass"), QChar(), true},
            {QStringLiteral("interval"), QChar(), true},       {QStringLiteral("time-column"), QChar(), true}};
}

QString filterHelp()
{
    return QStringLiteral(
        "--moving-average N  the centred moving average over N samples (odd); near the\n"
        "                  ends the window shrinks to the samples on both sides\n"
        "--median N        the running median over N samples (odd), the ends as above\n"
        "--savgol W,P      the Savitzky-Golay filter: the polynomial of order P (0 to 10)\n"
        "                  over W samples (odd, above P); the first and last W/2 values\n"
        "                  from the polynomial of the first and last W samples. With\n"
        "                  --derivative, its derivative in units per second\n"
        "--lowpass N,HZ    the Butterworth low-pass of order N (1 to 8) and cut-off HZ,\n"
        "                  run forward and backward (no shift); the ends are extended by\n"
        "                  3 (N + 1) samples reflected through the end values\n"
        "--interval S      the seconds between samples (0.5 without it)\n"
        "--time-column C   the times of the samples from column C (rising); the filters\n"
        "                  and spectra take its mean step and refuse steps more than\n"
        "                  1 % uneven\n");
}

std::optional<FilterChoice> filterChoiceOf(const Arguments& a)
{
    const QStringList names{QStringLiteral("moving-average"), QStringLiteral("median"), QStringLiteral("savgol"),
                            QStringLiteral("lowpass")};
    int given = 0;
    for (const QString& n : names) given += int(a.has(n));
    if (given == 0) return std::nullopt;
    if (given > 1)
        throw WrongCall{QStringLiteral("choose one filter: --moving-average, --median, --savgol or --lowpass")};
    FilterChoice f;
    if (a.has(names[0])) {
        f.kind = FilterChoice::MovingAverage;
        f.window =
            wholeOf(a.value(names[0]), 1, kor::kMaxFilterWindow, QStringLiteral("the window of --moving-average"));
    } else if (a.has(names[1])) {
        f.kind = FilterChoice::Median;
        f.window = wholeOf(a.value(names[1]), 1, kor::kMaxFilterWindow, QStringLiteral("the window of --median"));
    } else if (a.has(names[2])) {
        f.kind = FilterChoice::SavitzkyGolay;
        const auto [w, p] = pairOf(a.value(names[2]), QStringLiteral("--savgol"));
        f.window = wholeOf(w, 1, kor::kMaxFilterWindow, QStringLiteral("the window of --savgol"));
        f.order = wholeOf(p, 0, kor::kMaxSavgolOrder, QStringLiteral("the order of --savgol"));
    } else {
        f.kind = FilterChoice::LowPass;
        const auto [n, hz] = pairOf(a.value(names[3]), QStringLiteral("--lowpass"));
        f.order = wholeOf(n, 1, kor::kMaxButterworthOrder, QStringLiteral("the order of --lowpass"));
        f.cutoff = positiveOf(hz, QStringLiteral("the cut-off of --lowpass"));
    }
    if (f.kind != FilterChoice::LowPass && f.window % 2 == 0)
        throw WrongCall{QStringLiteral("the window of a filter is an odd number of samples, not %1").arg(f.window)};
    return f;
}

kor::TimeBase timeBaseOf(const Arguments& a, const kor::DataTable& table, int samples)
{
    const bool byInterval = a.has(QStringLiteral("interval"));
    const bool byColumn = a.has(QStringLiteral("time-column"));
    if (byInterval && byColumn) throw WrongCall{QStringLiteral("give --interval or --time-column, not both")};
    if (byInterval) return kor::TimeBase(positiveOf(a.value(QStringLiteral("interval")), QStringLiteral("--interval")));
    if (!byColumn) return kor::TimeBase();
    const int column = columnOf(table, a.value(QStringLiteral("time-column")));
    return kor::timeBaseOfColumn(table, column, samples);
}

namespace {

// IN's table, the column of --column read and refused as every view refuses
// it (no number, one number), and the time base of its samples.
struct ColumnAndTime {
    kor::DataTable table;
    int column = 0;
    kor::AnalysisState state;
    kor::TimeBase time;
};

ColumnAndTime columnAndTimeOf(const Arguments& a)
{
    ColumnAndTime c;
    c.table = readWorkbenchTable(a.positional()[0], a);
    c.column = columnOf(c.table, a.required(QStringLiteral("column")));
    c.state.readColumn(c.table, c.column);
    c.state.requireCurve();
    c.time = timeBaseOf(a, c.table, c.state.sampleCount);
    return c;
}

}  // namespace

int runFilterSmooth(const Arguments& a, const FilterChoice& f)
{
    a.requirePositional(1, QStringLiteral("IN, the data base"));
    if (a.has(QStringLiteral("none")) || a.has(QStringLiteral("lsm")) || a.has(QStringLiteral("spline")))
        throw WrongCall{QStringLiteral("choose one smoothing: --none, --lsm DEGREE, --spline or one filter")};
    const bool derivative = a.has(QStringLiteral("derivative"));
    if (derivative && f.kind != FilterChoice::SavitzkyGolay)
        throw WrongCall{
            QStringLiteral("--derivative takes --lsm, --spline or --savgol: this filter has no derivative")};
    const Output out = commandOutput(a);
    const ColumnAndTime c = columnAndTimeOf(a);
    const kor::DataTable& table = c.table;
    const int column = c.column;
    const kor::AnalysisState& st = c.state;
    const kor::TimeBase& time = c.time;
    const kor::TArray points = kor::applyFilter(f, st.samples, time, derivative);
    const double norm = kvn::Maxa(points.data(), points.size());
    const bool normalised = a.has(QStringLiteral("normalised"));
    QStringList values;
    values.reserve(qsizetype(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        values.append(kor::formatGeneral(normalised ? kvn::Normir(points.data(), i, norm) : points[i]));
    QString title = table.cell(column, 0) + kor::filterSuffix(f);
    if (derivative) title = QStringLiteral("d(") + title + QStringLiteral(")");
    writeCurve(out, title, values);
    return kDone;
}

// ------------------------------------------------------------------ spectrum

namespace {

void writeSpectrumPicture(const QString& path, kor::PictureFormat format, const QSize& size, const QString& title,
                          const kor::Spectrum& s, const kor::TArray& values, bool decibels)
{
    kor::Chart chart;
    chart.resize(size);
    wb::drawSpectrum(chart, s, values, title, decibels);
    kor::saveChartsPicture({&chart}, format, path);
}

int runSpectrum(const Arguments& a)
{
    a.requirePositional(1, QStringLiteral("IN, the data base"));
    const std::optional<FilterChoice> filter = filterChoiceOf(a);
    const int smoothings = int(filter.has_value()) + int(a.has(QStringLiteral("lsm"))) +
                           int(a.has(QStringLiteral("spline"))) + int(a.has(QStringLiteral("none")));
    if (smoothings > 1)
        throw WrongCall{QStringLiteral("choose one smoothing: --none, --lsm DEGREE, --spline or one filter")};
    kor::SpectrumWindow window = kor::SpectrumWindow::Rectangular;
    const bool welch = a.has(QStringLiteral("welch"));
    if (welch) window = kor::SpectrumWindow::Hann;
    if (a.has(QStringLiteral("window"))) {
        const auto w = kor::spectrumWindowNamed(a.value(QStringLiteral("window")));
        if (!w)
            throw WrongCall{QStringLiteral("--window is rectangular, hann, hamming or blackman-harris, not '%1'")
                                .arg(a.value(QStringLiteral("window")))};
        window = *w;
    }
    const int segment =
        welch ? wholeOf(a.value(QStringLiteral("welch")), 2, kor::kMaxSamples, QStringLiteral("the segment of --welch"))
              : 0;
    // The degree up-down runs from 1 to 10.
    const int degree = a.has(QStringLiteral("lsm"))
                           ? wholeOf(a.value(QStringLiteral("lsm")), 1, 10, QStringLiteral("the degree of --lsm"))
                           : 0;
    const bool decibels = a.has(QStringLiteral("db"));
    const QString out = commandOutput(a).path;
    kor::PictureFormat format{};
    bool picture = false;
    if (!out.isEmpty()) {
        picture = kor::pictureFormatOf(out, &format);
        if (!picture && !out.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
            throw WrongCall{
                QStringLiteral("'%1': the output is told by its extension, .csv, .png, .bmp, .svg or .pdf").arg(out)};
    }
    const QSize size = a.has(QStringLiteral("size")) ? pictureSizeOf(a.value(QStringLiteral("size"))) : QSize(800, 600);

    ColumnAndTime c = columnAndTimeOf(a);
    kor::AnalysisState& st = c.state;
    const kor::TimeBase& time = c.time;
    time.requireEven();
    double interval = time.interval();
    QString title = c.table.cell(c.column, 0);
    kor::TArray values = st.samples;
    if (filter) {
        values = kor::applyFilter(*filter, st.samples, time, false);
        title += kor::filterSuffix(*filter);
    } else if (degree > 0) {
        st.smoothLeastSquares(degree);
        values = st.lsmValues;
        title += QStringLiteral("-L%1").arg(degree);
    } else if (a.has(QStringLiteral("spline"))) {
        st.smoothSpline();
        values = st.splineValues;
        interval /= kor::kSplineStepsPerInterval;
        title += QStringLiteral("-S");
    }
    const kor::Spectrum s =
        welch ? kor::welchDensity(values, interval, segment, window) : kor::amplitudeSpectrum(values, interval, window);
    const kor::TArray shown = decibels ? kor::spectrumDecibels(s) : s.value;
    const QByteArray csv = picture ? QByteArray() : wb::spectrumCsv(s, shown, decibels, kor::decimalSeparator());
    if (out.isEmpty()) {
        writeStandardOutput(csv);
        return kDone;
    }
    if (picture) {
        // The legend tells what is drawn: "Pulse-M5: amplitude, hann".
        title += (s.power ? QStringLiteral(": density, ") : QStringLiteral(": amplitude, ")) +
                 kor::spectrumWindowName(window) + (decibels ? QStringLiteral(", dB") : QString());
        writeSpectrumPicture(out, format, size, title, s, shown, decibels);
    } else kor::writeFileSafely(out, csv);
    // The peak, as the tab shows it.
    const kor::SpectrumPeak peak = kor::spectrumPeak(s);
    writeStandardOutput(QStringLiteral("Peak: %1 Hz, %2\n")
                            .arg(kor::formatGeneral(peak.frequency), kor::formatGeneral(shown[size_t(peak.index)]))
                            .toUtf8());
    return kDone;
}

}  // namespace

Command withFilters(Command smooth)
{
    smooth.options << filterOptions();
    smooth.help +=
        QStringLiteral(
            "\n"
            "Instead of a smoothing, one filter (the title takes -M21, -R7, -SG11.3, -LP4.50),\n"
            "and the sample times:\n") +
        filterHelp() +
        QStringLiteral("\nExample: korvane_batch smooth pulse.kvb --column Pulse --lowpass 4,20 --interval 0,004\n");
    const auto designed = smooth.run;
    smooth.run = [designed](const Arguments& a) {
        if (const std::optional<FilterChoice> filter = filterChoiceOf(a)) return runFilterSmooth(a, *filter);
        return designed(a);
    };
    return smooth;
}

Command spectrumCommand()
{
    QList<OptionSpec> options{{QStringLiteral("column"), QChar(), true},
                              {QStringLiteral("none"), QChar(), false},
                              {QStringLiteral("lsm"), QChar(), true},
                              {QStringLiteral("spline"), QChar(), false},
                              {QStringLiteral("window"), QChar(), true},
                              {QStringLiteral("welch"), QChar(), true},
                              {QStringLiteral("db"), QChar(), false},
                              {QStringLiteral("size"), QChar(), true},
                              {QStringLiteral("output"), QLatin1Char('o'), true}};
    options << filterOptions() << delimitedOptions();
    return {
        QStringLiteral("spectrum"),
        QStringLiteral("a column's amplitude spectrum or power density as a CSV file or a picture"),
        QStringLiteral("Usage: korvane_batch spectrum IN --column C [--none | --lsm DEGREE | --spline |\n"
                       "                              --moving-average N | --median N | --savgol W,P |\n"
                       "                              --lowpass N,HZ] [--window W] [--welch SEGMENT]\n"
                       "                              [--interval S | --time-column C] [--db] [--size WxH]\n"
                       "                              [-o OUT.csv|.png|.bmp|.svg|.pdf]\n"
                       "\n"
                       "The amplitude spectrum of the column (raw, smoothed or filtered) by one FFT of\n"
                       "the whole record: a sine of amplitude A on a frequency bin shows A there (with\n"
                       "the rectangular window exactly); or, with --welch, Welch's power spectral\n"
                       "density over segments of SEGMENT samples overlapping by half, each less its\n"
                       "mean. The CSV holds the frequency in Hz and the amplitude (or density), under\n"
                       "a header line; numbers in the locale's format, ';' between them where the\n"
                       "decimal separator is the comma. With -o, the peak above 0 Hz is printed.\n"
                       "\n"
                       "IN                a .kvb, .txt, .xlsx, .xls, .csv, .tsv file, or a .kvp project's table\n"
                       "--column C        the column, by its name in row 0 or its index from 0\n"
                       "--none            the column as it is (the default)\n"
                       "--lsm DEGREE      the least-squares polynomial, degree 1 to 10\n"
                       "--spline          the natural cubic spline, 50 points per sample interval\n") +
            filterHelp() +
            QStringLiteral("--window W        rectangular (the default of the amplitude spectrum), hann\n"
                           "                  (the default of --welch), hamming or blackman-harris\n"
                           "--welch SEGMENT   Welch's density (units^2/Hz), segments of SEGMENT samples\n"
                           "--db              the values in decibels (20 log10 of an amplitude, 10 log10\n"
                           "                  of a density)\n"
                           "--size WxH        a picture's size in pixels (800x600 without it)\n"
                           "-o, --output OUT  .csv, or a picture told by its extension; standard output\n"
                           "                  (CSV) without it\n"
                           "--delimiter D     for delimited text: ';', ',', tab or blank (else detected)\n"
                           "--decimal M       for delimited text: ',' or '.' (else detected)\n"
                           "\n"
                           "Examples: korvane_batch spectrum pendulum.kvb --column Angle --interval 0,05 -o angle.csv\n"
                           "          korvane_batch spectrum capture.csv --column 1 --time-column 0 --welch 1024 \\\n"
                           "              --db -o psd.png\n"),
        options, runSpectrum};
}

}  // namespace kb
