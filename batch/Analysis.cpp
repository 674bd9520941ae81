// The time base of smooth, and the spectrum command: a column read as the
// workbench reads it, smoothed or filtered as the one table of smoothings
// says, then its
// amplitude spectrum or Welch's density as a CSV file or a picture.
#include "batch/Analysis.h"

#include "core/datatable.h"
#include "core/error.h"
#include "core/filters.h"
#include "core/numbers.h"
#include "core/fourier.h"
#include "core/textfile.h"
#include "ui/chart.h"
#include "ui/pictures.h"
#include "workbench/FrequencyPage.h"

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
    // toInt reports a number too big for int through ok as well as stray letters, so "99999999999"
    // is refused and never wrapped into the range. ok has to be tested along with the range, since
    // v is 0 after a failed reading and 0 may lie between lo and hi.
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
    // A decimal comma is turned into a point first, so that one reading with a fixed point serves
    // both spellings under any locale: "0,004" and "0.004" both give 0.004.
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    double v = 0;
    // Written as !(v > 0) and not as v <= 0 so that a NaN is refused too, as every comparison with
    // it is false. An infinity passes that test and is caught by isfinite.
    if (!kor::parseNumber(t, QLatin1Char('.'), &v) || !(v > 0) || !std::isfinite(v))
        throw WrongCall{QStringLiteral("%1 is a number above zero, not '%2'").arg(what, text)};
    return v;
}

}  // namespace

// The null QChar means no short form, so these two answer to their long names alone, and the true
// makes each take a value. A command has to list them in its options before timeChoiceOf can find
// them, because Arguments refuses a long option it was not told of.
QList<OptionSpec> timeOptions()
{
    return {{QStringLiteral("interval"), QChar(), true}, {QStringLiteral("time-column"), QChar(), true}};
}

QString timeHelp()
{
    return QStringLiteral(
        "--interval S      the seconds between samples (0.5 without it)\n"
        "--time-column C   the times of the samples from column C (rising); the filters\n"
        "                  and spectra take its mean step and refuse steps more than\n"
        "                  1 % uneven\n");
}

// Without either option the choice keeps the defaults of kor::TimeChoice, which is how the
// designed interval comes in. No table is needed here; the column stays text until timeBaseOf
// looks it up.
kor::TimeChoice timeChoiceOf(const Arguments& a)
{
    const bool byInterval = a.has(QStringLiteral("interval"));
    const bool byColumn = a.has(QStringLiteral("time-column"));
    // timeBaseOf looks at the column first, so an interval given beside it would be ignored
    // without a word.
    if (byInterval && byColumn) throw WrongCall{QStringLiteral("give --interval or --time-column, not both")};
    kor::TimeChoice c;
    if (byInterval) c.interval = positiveOf(a.value(QStringLiteral("interval")), QStringLiteral("--interval"));
    if (byColumn) c.column = a.value(QStringLiteral("time-column"));
    return c;
}

kor::TimeBase timeBaseOf(const Arguments& a, const kor::DataTable& table, int samples)
{
    const kor::TimeChoice c = timeChoiceOf(a);
    // An empty column name stands for "no --time-column"; the interval is then the one given or
    // the default.
    if (c.column.isEmpty()) return kor::TimeBase(c.interval);
    // The time column is looked up like any other, by index or name, and a missing one is a
    // kor::Error (exit status 1), not a wrong call. samples must be the count already read from
    // the data column, so that there is a time for each of its values.
    return kor::timeBaseOfColumn(table, columnOf(table, c.column), samples);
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

// Each step needs the one before: the column is looked up in the loaded table, the state reads
// that column, and the time base wants the number of samples the state found. The caller must have
// checked that there is a positional argument, as the first is taken without a test.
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

// ------------------------------------------------------------------ spectrum

namespace {

// Draws on a chart that lives only for this call and is handed to the saving by its address.
// values are what is plotted and may be the decibels of s; the flag tells the drawing which of the
// two they are. The chart is why needsWidgets() names the spectrum command.
void writeSpectrumPicture(const QString& path, kor::PictureFormat format, const QSize& size, const QString& title,
                          const kor::Spectrum& s, const kor::TArray& values, bool decibels)
{
    kor::Chart chart;
    chart.resize(size);
    wb::drawSpectrum(chart, s, values, title, decibels);
    kor::saveChartsPicture({&chart}, format, path);
}

// Works in two halves. The options are checked first, so that a wrong call ends before IN is
// opened; then the column is read, smoothed, transformed and written. Failures leave as
// exceptions, which run() turns into an exit status.
int runSpectrum(const Arguments& a)
{
    a.requirePositional(1, QStringLiteral("IN, the data base"));
    QString error;
    // The fallback is no smoothing, so a plain call gives the spectrum of the raw column, where
    // smoothingOf() would choose least squares of degree 7. An empty result means the options were
    // refused and error holds the reason.
    const std::optional<kor::Smoothing> smoothing = kor::smoothingFromOptions(
        [&](const QString& name) { return a.has(name); }, [&](const QString& name) { return a.value(name); },
        kor::Smoothing::none(), &error);
    if (!smoothing) throw WrongCall{error};
    // Three steps settle the window, a later one overriding an earlier: rectangular, then hann if
    // --welch is there, then whatever --window names. So --welch 1024 alone gives hann, and with
    // --window hamming it gives hamming.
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
    // The 0 without --welch is a mere filler: segment is read only where welch is true.
    const int segment =
        welch ? wholeOf(a.value(QStringLiteral("welch")), 2, kor::kMaxSamples, QStringLiteral("the segment of --welch"))
              : 0;
    const bool decibels = a.has(QStringLiteral("db"));
    const QString out = commandOutput(a).path;
    // format has a meaning only while picture is true; pictureFormatOf fills it from the
    // extension.
    kor::PictureFormat format{};
    bool picture = false;
    // Without -o the output is CSV on standard output, so there is no extension to judge and
    // picture stays false.
    if (!out.isEmpty()) {
        picture = kor::pictureFormatOf(out, &format);
        if (!picture && !out.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
            throw WrongCall{
                QStringLiteral("'%1': the output is told by its extension, .csv, .png, .bmp, .svg or .pdf").arg(out)};
    }
    // The size is read even when the output turns out to be CSV, so a malformed --size is a wrong
    // call there as well.
    const QSize size = a.has(QStringLiteral("size")) ? pictureSizeOf(a.value(QStringLiteral("size"))) : QSize(800, 600);

    ColumnAndTime c = columnAndTimeOf(a);
    kor::AnalysisState& st = c.state;
    const kor::TimeBase& time = c.time;
    // The transforms take a single interval for the whole record, so times that are not even
    // enough must be refused before interval() is used as that step.
    time.requireEven();
    // The step of the samples, not yet of the curve. It is divided further down by the points per
    // sample: a spline of samples 0.5 s apart, with 50 points to a sample, goes to the transform
    // with 0.01 s. Left undivided, every frequency would come out 50 times too low.
    double interval = time.interval();
    QString title = kor::smoothedTitle(c.table.cell(c.column, 0), *smoothing, false);
    // smooth() leaves its result in the state and smoothedCurve() picks it up from there, so the
    // two must stay in this order and be given the same smoothing. The false asks for the curve
    // itself, not its derivative.
    kor::smooth(st, *smoothing, time);
    const kor::TArray values = *kor::smoothedCurve(st, *smoothing, false).values;
    // The spline's points lie 1/50 of a sample apart.
    interval /= smoothing->pointsPerSample();
    const kor::Spectrum s =
        welch ? kor::welchDensity(values, interval, segment, window) : kor::amplitudeSpectrum(values, interval, window);
    // shown goes to the picture, the CSV and the printed peak, while s keeps the linear values, on
    // which the peak is searched.
    const kor::TArray shown = decibels ? kor::spectrumDecibels(s) : s.value;
    const QByteArray csv = picture ? QByteArray() : wb::spectrumCsv(s, shown, decibels, kor::decimalSeparator());
    // Returning here keeps the peak line out of standard output, so a CSV sent down a pipe holds
    // nothing else.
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
    // peak.index was found in s and is used on shown, which relies on the two having one value per
    // frequency in the same order. With --db the peak is therefore printed in decibels.
    writeStandardOutput(QStringLiteral("Peak: %1 Hz, %2\n")
                            .arg(kor::formatGeneral(peak.frequency), kor::formatGeneral(shown[size_t(peak.index)]))
                            .toUtf8());
    return kDone;
}

}  // namespace

// Adds only the declarations and the help; the work stays in runSmooth, which asks timeBaseOf for
// the times itself. Without this wrapping, Arguments would refuse --interval and --time-column for
// smooth as unknown.
Command withTimeBase(Command smooth)
{
    smooth.options << timeOptions();
    smooth.help += QStringLiteral("\nThe sample times (the filters' Hz are taken on them):\n") + timeHelp() +
                   QStringLiteral("\nExample: korvane_batch smooth pulse.kvb --column Pulse --lowpass 4,20 --interval 0,004\n");
    return smooth;
}

// The option names here must match the ones runSpectrum and its helpers ask for, as Arguments
// refuses a long option that is not listed. The defaults told in the help (800x600, the windows)
// are set in runSpectrum and have to be changed in both places.
Command spectrumCommand()
{
    QList<OptionSpec> options{{QStringLiteral("column"), QChar(), true}};
    options << smoothingOptionSpecs();
    options << QList<OptionSpec>{{QStringLiteral("window"), QChar(), true},
                              {QStringLiteral("welch"), QChar(), true},
                              {QStringLiteral("db"), QChar(), false},
                              {QStringLiteral("size"), QChar(), true},
                              {QStringLiteral("output"), QLatin1Char('o'), true}};
    // readWorkbenchTable looks for --delimiter and --decimal, so they belong to the list although
    // runSpectrum never names them.
    options << timeOptions() << delimitedOptions();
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
                       "(without a smoothing, the column as it is)\n") +
            smoothingHelp(false) + timeHelp() +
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
