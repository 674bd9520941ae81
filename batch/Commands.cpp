// convert, smooth, eval, curve and digitize: each reads its input with the
// reader the window uses, does the window's work with the window's code and
// writes what the window writes.
#include "batch/Analysis.h"
#include "batch/Batch.h"

#include "converter/Convert.h"
#include "curve_studio/Creation.h"
#include "curve_studio/FormulaCheck.h"
#include "curve_studio/MyMath.h"

#include "core/analysis.h"
#include "core/curvefile.h"
#include "core/database.h"
#include "core/digitizing.h"
#include "core/datatable.h"
#include "core/delimited.h"
#include "core/error.h"
#include "core/numbers.h"
#include "core/project.h"
#include "core/smoothing.h"
#include "core/table_readers.h"
#include "core/spreadsheet.h"
#include "core/textfile.h"
#include "core/xlsx_sheet.h"

#include <kvn.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <optional>

namespace kb {

namespace {

// Shared by smooth, curve and digitize. Arguments files a value under the long name, so outputOf
// finds it under "output" whether the call said -o or --output.
const OptionSpec kOutputOption{QStringLiteral("output"), QLatin1Char('o'), true};

// An absent option and an empty name are kept apart here. In Output an empty path means standard
// output, so a script whose file name came out empty would otherwise pour its result there instead
// of being refused.
Output outputOf(const Arguments& a)
{
    Output out;
    if (a.has(QStringLiteral("output"))) {
        out.path = a.value(QStringLiteral("output"));
        if (out.path.isEmpty()) throw WrongCall{QStringLiteral("-o needs a file name")};
    }
    return out;
}

// The extension of a file name, lower case, with its dot (".kvb"); empty without one.
QString extensionOf(const QString& path) { return kor::extensionOf(path).toLower(); }

// The reader of the converter's open dialog for a file, told by its extension.
int converterReaderFor(const QString& path)
{
    // openFilterFor gives 0 for an extension without a reader, which makes the condition fail and
    // leads to the message.
    if (const int filter = cv::openFilterFor(path)) return filter;
    throw WrongCall{
        QStringLiteral("'%1': the input is told by its extension, .kvb, .txt, .xlsx, .xls, .csv or .tsv").arg(path)};
}

// convert and spectrum take the whole list, but smooth picks out entries 0 and 1. An option added
// here has to be added there by hand.
const QList<OptionSpec> kDelimitedOptions{{QStringLiteral("delimiter"), QChar(), true},
                                          {QStringLiteral("decimal"), QChar(), true}};

// The layout of a delimited text input: detected (null), or with the
// delimiter or decimal mark given by --delimiter and --decimal and the rest
// detected with them.
std::optional<kor::DelimitedFormat> delimitedLayout(const Arguments& a, const QString& path, bool delimited)
{
    // Gives the caller either nothing, and then the reader is passed a null format and detects the
    // layout itself, or a complete format.
    const bool byDelimiter = a.has(QStringLiteral("delimiter"));
    const bool byDecimal = a.has(QStringLiteral("decimal"));
    if (!byDelimiter && !byDecimal) return std::nullopt;
    // The options are refused for an input they cannot affect, rather than dropped unseen. This
    // comes after the early return, so a call without them is not stopped here.
    if (!delimited)
        throw WrongCall{QStringLiteral("--delimiter and --decimal are for delimited text input (.csv, .tsv, or a "
                                       "text file named .xls or .xlsx)")};
    // 0 stands for a mark that was not given and is left to the detection. With --decimal alone
    // the delimiter stays 0 and is looked for with that decimal mark already settled.
    char16_t delimiter = 0, decimal = 0;
    if (byDelimiter) {
        // Each mark can also be given by a word, as ';' and a blank need quoting in a shell. For
        // the tab the two characters \t are taken as well, since a shell may pass them on
        // unchanged.
        const QString d = a.value(QStringLiteral("delimiter"));
        if (d == QLatin1String(";") || d == QLatin1String("semicolon")) delimiter = u';';
        else if (d == QLatin1String(",") || d == QLatin1String("comma")) delimiter = u',';
        else if (d == QLatin1String("\t") || d == QLatin1String("tab") || d == QLatin1String("\\t")) delimiter = u'\t';
        else if (d == QLatin1String(" ") || d == QLatin1String("blank") || d == QLatin1String("space")) delimiter = u' ';
        else
            throw WrongCall{QStringLiteral("--delimiter is ';', ',', tab or blank, not '%1'").arg(d)};
    }
    if (byDecimal) {
        const QString d = a.value(QStringLiteral("decimal"));
        if (d == QLatin1String(",") || d == QLatin1String("comma")) decimal = u',';
        else if (d == QLatin1String(".") || d == QLatin1String("point")) decimal = u'.';
        else throw WrongCall{QStringLiteral("--decimal is ',' or '.', not '%1'").arg(d)};
    }
    // The sample is read from the file here, before the table is loaded from the same path.
    const kor::DelimitedSample sample = kor::sampleDelimited(path);
    return kor::detectDelimited(sample.text, sample.cut, delimiter, decimal);
}

// A delimited text's numbers with both decimal marks: read alike, and said.
void warnOfMarks(const QString& path, const kor::DelimitedFormat& used)
{
    // An empty warning means there is nothing to say. The text goes to standard error, so that a
    // curve on standard output is not mixed with it, and the command carries on with its exit
    // status unchanged.
    const QString warning = kor::delimitedWarning(used);
    if (warning.isEmpty()) return;
    const QByteArray text = QStringLiteral("Warning: %1: %2.\n").arg(QFileInfo(path).fileName(), warning).toUtf8();
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
}

// The workbench's table of a data base, text file, spreadsheet, delimited
// text or project, read as the workbench reads it (a spreadsheet with at most
// 65535 rows and columns, a text file named as one read as delimited text; a
// project's table without its constructions).
kor::DataTable workbenchTable(const QString& path, const Arguments& a)
{
    // The extension comes in lower case, so "PULSE.KVB" is read like "pulse.kvb".
    const QString ext = extensionOf(path);
    kor::DataTable table;
    const bool spreadsheet = ext == QLatin1String(".xlsx") || ext == QLatin1String(".xls");
    // A file named as a spreadsheet but holding text counts as delimited, so --delimiter and
    // --decimal are allowed for it. The content is looked at only for a spreadsheet's name.
    const bool delimited = kor::isDelimitedName(path) || (spreadsheet && kor::isTextFile(path));
    // Settled before any loading, so that options unfit for this input are refused first.
    const std::optional<kor::DelimitedFormat> layout = delimitedLayout(a, path, delimited);
    // Points into layout, which must stay in scope until the table is loaded. Null tells the
    // readers to detect the layout.
    const kor::DelimitedFormat* format = layout ? &*layout : nullptr;
    // Read line by line into the table: a file costs its bytes and its table.
    if (ext == QLatin1String(".kvb")) kor::loadDataBase(table, path);
    else if (ext == QLatin1String(".txt")) kor::loadTextFile(table, path);
    else if (spreadsheet) {
        // used is worth reading only when text comes back true, that is when the file was read as
        // delimited text.
        kor::DelimitedFormat used;
        bool text = false;
        // The rows are capped at 65535 unless --long raises the cap. Arguments lets --long through
        // only for a command that declares it, so for the others the lower cap stands.
        kor::importSheetOrText(table, path, a.has(longOption().name) ? kor::kSheetMaxRows : 65535, format, &used,
                               &text);
        if (text) warnOfMarks(path, used);
    } else if (kor::isDelimitedName(path)) warnOfMarks(path, kor::loadDelimited(table, path, format));
    else if (ext == QLatin1String(".kvp")) kor::readProjectFile(path, table);
    else
        throw WrongCall{
            QStringLiteral("'%1': the input is told by its extension, .kvb, .txt, .xlsx, .xls, .csv, .tsv or .kvp")
                .arg(path)};
    return table;
}

}  // namespace

// Among the columns the workbench lists (0 .. column count - 1).
int columnOf(const kor::DataTable& table, const QString& wanted)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // Digits alone are an index, so a column whose name is "2" is reached by its place and not by
    // that name.
    if (digits.match(wanted).hasMatch()) {
        bool ok = false;
        const int index = wanted.toInt(&ok);
        // ok is false when the digits exceed an int, and that gets the same message as an index
        // past the end. In a table of 3 columns "2" is the last one accepted. A minus never gets
        // here, as the pattern has digits only.
        if (ok && index < table.colCount()) return index;
        throw kor::Error(QStringLiteral("There is no column %1: the data base has %2 column(s), numbered from 0.")
                             .arg(wanted)
                             .arg(table.colCount()));
    }
    // The names are searched from the left, so the first of two columns with the same name is
    // taken; the other can be had by its index.
    for (int c = 0; c < table.colCount(); ++c)
        if (table.cellView(c, 0) == wanted) return c;
    throw kor::Error(QStringLiteral("There is no column named '%1' in the data base.").arg(wanted));
}

// For example, "a.kvb" with the names X and Y gives "a.kvb, columns 'X', 'Y'", and with X alone
// "a.kvb, column 'X'".
QString fromColumns(const QString& file, const QStringList& names)
{
    QStringList quoted;
    for (const QString& n : names) quoted.append(QLatin1Char('\'') + n + QLatin1Char('\''));
    return QStringLiteral("%1, %2 %3")
        .arg(file, names.size() == 1 ? QStringLiteral("column") : QStringLiteral("columns"),
             quoted.join(QStringLiteral(", ")));
}

QString fromWhere(const QString& where, const QString& message) { return where + QStringLiteral(": ") + message; }

namespace {

// Runs f; an error it throws leaves with where its value came from before
// its message.
template <typename F>
auto about(const QString& where, F&& f) -> decltype(f())
{
    // Only a kor::Error gets the prefix. A WrongCall passes through untouched and keeps its exit
    // status 2. Returning f() directly works for a function without a result too, so the same
    // template serves checks and computations.
    try {
        return f();
    } catch (const kor::Error& e) {
        throw kor::Error(fromWhere(where, e.message()));
    }
}

}  // namespace

namespace {

// ------------------------------------------------------------------ convert

// A table whose values all became names is no success, whatever is written.
void refuseLostValues(const kor::DataTable& table, const QString& after)
{
    // An empty message means the values survived. after is added to the message because the
    // callers differ: convert can promise that nothing was written, smooth adds nothing.
    const QString lost = kor::lostValuesMessage(table);
    if (!lost.isEmpty()) throw kor::Error(lost + after);
}

// Both names are judged by their extensions before IN is loaded, so a call that cannot end well
// costs no reading. The table then passes the check for lost values before anything is written.
int runConvert(const Arguments& a)
{
    a.requirePositional(2, QStringLiteral("IN and OUT"));
    const QString in = a.positional()[0];
    const QString out = a.positional()[1];
    const int reader = converterReaderFor(in);
    const QString outExt = extensionOf(out);
    if (outExt != QLatin1String(".kvb") && outExt != QLatin1String(".xlsx") && outExt != QLatin1String(".txt"))
        throw WrongCall{QStringLiteral("'%1': the output is told by its extension, .kvb, .xlsx or .txt").arg(out)};

    // Whether the input counts as delimited is asked of the converter's own code, with the reader
    // just chosen, so the options are allowed for the files that reader takes as text.
    const std::optional<kor::DelimitedFormat> layout = delimitedLayout(a, in, cv::readsDelimited(in, reader));
    kor::DataTable table;
    // Stays empty unless the loading reports a delimited layout; only then is there a format to
    // warn about.
    std::optional<kor::DelimitedFormat> used;
    cv::loadTable(table, in, reader, layout ? &*layout : nullptr, &used);
    if (used) warnOfMarks(in, *used);
    // Has to come before the exports, or the message's "Nothing was written." would not hold.
    refuseLostValues(table, QStringLiteral(" Nothing was written."));
    if (outExt == QLatin1String(".kvb")) {
        // As the converter's window says it: the file is written all the same.
        const QString warning = kor::readBackWarning(table, table.colCount(), table.rowCount());
        // This is a warning and no refusal: it goes to standard error, the export follows and the
        // exit status is still 0. It is asked for a .kvb output only.
        if (!warning.isEmpty()) {
            const QByteArray text = QStringLiteral("Warning: %1\n").arg(warning).toUtf8();
            std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
        }
        cv::exportDataBase(table, out);
    } else if (outExt == QLatin1String(".xlsx")) {
        cv::exportWorkbook(table, out);
    } else {
        // Can only be .txt, as the check at the top lets just three extensions through.
        kor::writeTextColumn(table, out);
    }
    return kDone;
}

// ------------------------------------------------------------------ smooth

int runSmooth(const Arguments& a)
{
    // Everything that can be told from the call alone is checked before the table is loaded: the
    // argument count, the presence of --column, the output name, the smoothing. The column itself
    // can be looked up only afterwards.
    a.requirePositional(1, QStringLiteral("IN, the data base"));
    const QString in = a.positional()[0];
    const QString columnText = a.required(QStringLiteral("column"));
    const Output out = outputOf(a);

    const kor::Smoothing smoothing = smoothingOf(a);
    const bool derivative = a.has(QStringLiteral("derivative"));
    // "Derivative" cannot be chosen with "No" smoothing: a raw column has none.
    if (derivative && !smoothing.smooths()) throw WrongCall{derivativeRefusal()};
    const bool normalised = a.has(QStringLiteral("normalised"));

    const kor::DataTable table = workbenchTable(in, a);
    // Nothing is added to the message here; the check stands ahead of the column search, so lost
    // values are reported rather than a column that cannot be found.
    refuseLostValues(table, QString());
    const int column = columnOf(table, columnText);

    // The Schedule tab's Construct: CM, the refusal of a single number, then
    // the chosen smoothing.
    kor::AnalysisState st;
    // Must be set before readColumn, which fills the state. --long works in two places, here on
    // the samples and in workbenchTable on a spreadsheet's rows.
    if (a.has(longOption().name)) st.sampleLimit = kor::kMaxLongSamples;
    // Whatever kor::Error comes from reading, checking or smoothing is told with the file and the
    // column's name in front. A wrong --interval inside the lambda is a WrongCall and leaves
    // without that prefix.
    about(fromColumns(in, {table.cell(column, 0)}), [&] {
        st.readColumn(table, column);
        st.requireCurve();
        // timeBaseOf is called this late because it needs the sample count that readColumn has
        // just set.
        kor::smooth(st, smoothing, timeBaseOf(a, table, st.sampleCount));
    });

    // Reads what smooth() left in the state. points refers through the pointer in curve, so curve
    // and st have to stay in scope until the last piece is written.
    const kor::SmoothedCurve curve = kor::smoothedCurve(st, smoothing, derivative);
    const kor::TArray& points = *curve.values;
    // The degree label shows the up-down's position as a whole number.
    const QString title = kor::smoothedTitle(table.cell(column, 0), smoothing, derivative);
    // The curve file's lines (the title, then a value a line), written as
    // they are made, in pieces: a long curve is never held as text whole.
    const QChar separator = kor::decimalSeparator();
    // With -o this runs inside the safe save, and otherwise each piece goes straight to standard
    // output. It captures local variables by reference, which holds because writeStreamed calls it
    // before returning.
    writeStreamed(out, [&](const kor::ByteSink& sink) {
        // The title line opens the first piece, so it goes out even ahead of an empty curve.
        QByteArray piece = kor::encodeLines({title});
        constexpr qsizetype kPiece = qsizetype(1) << 20;
        // The size is tested after a whole line has been added, so a piece may run a little past
        // 1048576 bytes; the extra 64 are room for the line that crosses the mark.
        piece.reserve(kPiece + 64);
        for (size_t i = 0; i < points.size(); ++i) {
            // Scaled one value at a time from the curve's norm, so no second array of the curve's
            // length is needed.
            const double v = normalised ? kvn::Normir(points.data(), i, curve.norm) : points[i];
            // A separator within ASCII fits one char, and the number is then written into a buffer
            // on the stack without making a QString for each value. Any other separator takes
            // several bytes in UTF-8 and goes the longer way.
            if (separator.unicode() < 0x80) {
                char text[64];
                // The result is the number of characters written, which append takes as the
                // length; the buffer need not end in a zero.
                piece.append(text, kor::formatGeneralLatin1(v, char(separator.unicode()), text));
            } else {
                piece.append(kor::formatGeneral(v).toUtf8());
            }
            piece.append("\r\n", 2);
            if (piece.size() >= kPiece) {
                // The sink must be done with the bytes when it returns, because the buffer is
                // emptied right after and filled again.
                sink(piece.constData(), piece.size());
                piece.clear();
            }
        }
        // Sends the rest below a full piece. For a short curve this is the only call and holds the
        // whole file.
        sink(piece.constData(), piece.size());
    });
    return kDone;
}

// ------------------------------------------------------------------ eval

int runEval(const Arguments& a)
{
    a.requirePositional(1, QStringLiteral("FORMULA"));
    const QString formula = a.positional()[0];
    // Comes before the evaluation, so that a formula with a point is told as such and not computed
    // in some other reading.
    cs::refuseDecimalPoint(formula);
    const QString result = cs::EvaluateExpression(formula);
    // What the window does with the result: convert it. A text that is not a
    // number (letters no rule reduces, an empty formula) is its error.
    cs::ToExtended(result);
    // What is printed is the evaluator's own text; the conversion above only checks it, and its
    // value is dropped.
    writeStandardOutput((result + QLatin1Char('\n')).toUtf8());
    return kDone;
}

// ------------------------------------------------------------------ curve

// --time-limit S: the seconds a curve's sampling may take (0: no limit).
constexpr int kCurveTimeLimit = 8;

// An absent option gives the default, while a 0 that was typed is kept and means no limit, which
// is why check() in runCurve tests for limit > 0.
int timeLimitOf(const Arguments& a)
{
    if (!a.has(QStringLiteral("time-limit"))) return kCurveTimeLimit;
    bool ok = false;
    const int s = a.value(QStringLiteral("time-limit")).trimmed().toInt(&ok);
    if (!ok || s < 0)
        throw WrongCall{QStringLiteral("--time-limit is a whole number of seconds, 0 for no limit, not '%1'")
                            .arg(a.value(QStringLiteral("time-limit")))};
    return s;
}

int runCurve(const Arguments& a)
{
    // The bounds and the step are checked first, then the formula is sampled into memory, and only
    // a complete curve is written.
    a.requirePositional(1, QStringLiteral("FORMULA"));
    const QString formula = a.positional()[0];
    const QString from = a.required(QStringLiteral("from"));
    const QString to = a.required(QStringLiteral("to"));
    const QString stepText = a.required(QStringLiteral("step"));
    const Output out = outputOf(a);

    const int limit = timeLimitOf(a);

    // The "Creation" page's Construct and Save as...; a value that is no
    // number is told with its option. The window's Construct can be
    // cancelled; here the time limit stops a sampling that runs too long,
    // between two samples or inside a long evaluation.
    for (const auto& [option, text] : {std::pair{QStringLiteral("--from"), from}, std::pair{QStringLiteral("--to"), to},
                                       std::pair{QStringLiteral("--step"), stepText}})
        about(option, [&text = text] { cs::FieldToExtended(text); });
    // Tested on the number and not on the text, so "0,0" is caught as well. A step of 0 is a wrong
    // call (status 2), while a text that is no number was already refused above as a kor::Error
    // (status 1).
    if (cs::FieldToExtended(stepText) == 0)
        throw WrongCall{QStringLiteral("--step must not be 0: it is the distance between two samples")};
    // The bounds may come in either order. From here on the sampling starts at bounds.lower and
    // not at the text of --from.
    const cs::CreationBounds bounds = cs::creationBounds(from, to);
    // The step is judged against the bounds, so they have to be settled first. The result also
    // holds the number of samples, on which the reserve and the message below depend.
    const cs::CreationStep step = about(QStringLiteral("--step"), [&] { return cs::creationStep(bounds, stepText); });
    cs::refuseDecimalPoint(formula);
    // The file's bytes made as the samples come, each value's line and no
    // more kept (room for the longest lines is reserved, touched only as
    // they are written).
    QByteArray bytes = kor::encodeLines({formula});
    // Widened to qsizetype before multiplying: 100000000 samples at 26 bytes make 2600000000, more
    // than an int can hold.
    bytes.reserve(bytes.size() + qsizetype(step.count) * 26);
    QElapsedTimer clock;
    clock.start();
    // Kept outside the try so that the message can tell how far the sampling came.
    int done = 0;
    // A type of its own, derived from nothing, so that a handler for kor::Error or std::exception
    // on its way does not take it for a failure of the formula.
    struct OutOfTime {};
    // elapsed() counts milliseconds, hence the factor 1000, and the limit is widened first so that
    // a large number of seconds does not overflow. The same function is called from the sample
    // callback and handed to sampleFormula for use during long evaluations.
    const auto check = [&] {
        if (limit > 0 && clock.elapsed() > qint64(limit) * 1000) throw OutOfTime{};
    };
    try {
        cs::sampleFormula(
            formula, bounds.lower, step.step, step.count,
            [&](int i, long double, long double y) {
                // The decimal comma is fixed here, where runSmooth writes the locale's separator.
                // The x of the sample is not needed, as the file holds the values alone.
                kor::appendGeneral(bytes, y, ',');
                bytes.append("\r\n", 2);
                done = i + 1;
                // The test is true for samples 0, 64, 128 and so on, so that the clock is not read
                // for each value of a fast formula.
                if ((i & 63) == 0) check();
            },
            check);
    } catch (const OutOfTime&) {
        // The output is opened only after the loop, so giving up here leaves an existing -o file
        // as it was. The samples already made are dropped.
        throw kor::Error(QStringLiteral("The curve was not made: %1 of its %2 samples took more than the time "
                                        "limit of %3 s; nothing was written. Give --time-limit more seconds, or 0 "
                                        "for no limit.")
                             .arg(done)
                             .arg(step.count)
                             .arg(limit));
    }
    writeCurveBytes(out, bytes);
    return kDone;
}

// ------------------------------------------------------------------ digitize

QRgb colorOf(const QString& text)
{
    // The '#' is optional and lies outside the captured group, so "#FF0000" and "FF0000" give the
    // same six digits.
    static const QRegularExpression hex(QStringLiteral("^#?([0-9A-Fa-f]{6})$"));
    const QRegularExpressionMatch m = hex.match(text.trimmed());
    if (!m.hasMatch())
        throw WrongCall{QStringLiteral("--color is six hexadecimal digits RRGGBB (red, green, blue), not '%1'").arg(text)};
    // The conversion cannot fail after the match. "FF0000" becomes 0x00FF0000: red in its place in
    // a QRgb, and the alpha byte 0.
    return QRgb(m.captured(1).toUInt(nullptr, 16));
}

// --tolerance N: a whole number from 0 (the exact colour) to 442.
int toleranceOf(const Arguments& a)
{
    // Without the option the distance is 0, so a pixel has to have exactly the colour asked for.
    if (!a.has(QStringLiteral("tolerance"))) return 0;
    const QString text = a.value(QStringLiteral("tolerance")).trimmed();
    bool ok = false;
    const int t = text.toInt(&ok);
    if (!ok || t < 0 || t > kor::kMaxColorTolerance)
        throw WrongCall{QStringLiteral("--tolerance is a whole number from 0 to %1 (a distance in RGB), not '%2'")
                            .arg(kor::kMaxColorTolerance)
                            .arg(a.value(QStringLiteral("tolerance")))};
    return t;
}

// --x / --y PIXEL=VALUE,PIXEL=VALUE (';' between the points when a value has
// a decimal comma), and --log-x / --log-y.
kor::AxisCalibration axisOf(const Arguments& a, const QString& axis)
{
    // axis is "X" or "Y". In lower case it gives the option names, "x" and "log-x"; as it stands
    // it goes to check() for the messages. Without the option the calibration is returned with set
    // untouched.
    kor::AxisCalibration c;
    const QString name = axis.toLower();
    const QString logName = QStringLiteral("log-") + name;
    c.logarithmic = a.has(logName);
    if (!a.has(name)) {
        // A logarithmic scale means nothing without the two points that fix it, so the flag alone
        // is refused rather than ignored.
        if (c.logarithmic) throw WrongCall{QStringLiteral("--%1 needs the two points of --%2").arg(logName, name)};
        return c;
    }
    const QString text = a.value(name);
    const auto wrong = [&] {
        return WrongCall{QStringLiteral("--%1 is two points PIXEL=VALUE,PIXEL=VALUE (with ';' between them when a "
                                        "value has a decimal comma), not '%2'")
                             .arg(name, text)};
    };
    // The presence of a ';' decides the split. "10=2,5;90=0,5" gives "10=2,5" and "90=0,5", while
    // "40=0,440=100" is cut at its comma. With decimal commas and no ';' there are more than two
    // parts, and the count below refuses them.
    const QStringList points = text.split(text.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(','));
    if (points.size() != 2) throw wrong();
    // Filled in the order pixel, value, pixel, value: point i goes to places 2i and 2i + 1, so
    // "40=0,440=100" makes 40, 0, 440, 100.
    double numbers[4];
    for (int i = 0; i < 2; ++i) {
        const QStringList pv = points[i].split(QLatin1Char('='));
        if (pv.size() != 2 || !kor::parseAxisValue(pv[0], &numbers[2 * i]) ||
            !kor::parseAxisValue(pv[1], &numbers[2 * i + 1])) throw wrong();
    }
    c.set = true;
    c.pixel1 = numbers[0];
    c.value1 = numbers[1];
    c.pixel2 = numbers[2];
    c.value2 = numbers[3];
    // check() runs once all four numbers are in place. Its kor::Error is turned into a WrongCall
    // because the fault lies in how the program was called: the status becomes 2 and the message
    // names the option.
    try {
        c.check(axis);
    } catch (const kor::Error& e) {
        throw WrongCall{QStringLiteral("--%1: %2").arg(name, e.message())};
    }
    return c;
}

int runDigitize(const Arguments& a)
{
    // The colour, the tolerance and both axes are read before the picture, so a mistake in the
    // call is told without decoding the image.
    a.requirePositional(1, QStringLiteral("PICTURE"));
    const QString picture = a.positional()[0];
    const QRgb rgb = colorOf(a.required(QStringLiteral("color")));
    const Output out = outputOf(a);
    kor::DigitizeOptions options;
    options.tolerance = toleranceOf(a);
    options.x = axisOf(a, QStringLiteral("X"));
    options.y = axisOf(a, QStringLiteral("Y"));

    // The "Digitizing" page: the picture read by the tool's picture reader,
    // its columns scanned for the picked colour; the title line is the output
    // file's own name (the picture's name with .txt on standard output).
    const QImage bitmap = kor::readPicture(picture);
    // The extension of -o chooses between two kinds of output: .kvb gives a data base, and any
    // other name, or none, gives the curve text with one value per pixel column found.
    if (extensionOf(out.path) == QLatin1String(".kvb")) {
        kor::writeTextLines(out.path, kor::digitizedDataBaseLines(bitmap, rgb, options));
        return kDone;
    }
    // completeBaseName drops only the last extension: "scan.v2.png" gives the title "scan.v2.txt"
    // on standard output. With -o curves/a.txt the title is "a.txt", without the folder.
    const QString title = out.path.isEmpty() ? QFileInfo(picture).completeBaseName() + QStringLiteral(".txt")
                                             : QFileInfo(out.path).fileName();
    const QStringList lines = kor::curveFileLines(title, kor::digitizedValueLines(bitmap, rgb, options));
    if (out.path.isEmpty()) writeStandardOutput(kor::encodeLines(lines));
    else kor::writeTextLines(out.path, lines);
    return kDone;
}

}  // namespace

// The extensions in the help are checked elsewhere, those of IN in converterReaderFor and those of
// OUT in runConvert, and have to be changed together with them.
Command convertCommand()
{
    return {QStringLiteral("convert"),
            QStringLiteral("a data base, text file or spreadsheet into another of these"),
            QStringLiteral(
                "Usage: korvane_batch convert IN OUT [--delimiter D] [--decimal M]\n"
                "\n"
                "Loads IN as the converter does and writes it as OUT.\n"
                "IN:  .kvb data base, .txt text file (one column), .xlsx or .xls spreadsheet\n"
                "     (the file's content tells .xlsx from .xls; a text file is read as\n"
                "     delimited text), .csv or .tsv delimited text.\n"
                "     Delimited text: its delimiter, decimal mark, header row, units row and\n"
                "     title lines are detected from its first lines; --delimiter (';', ',',\n"
                "     tab or blank) and --decimal (',' or '.') give them instead.\n"
                "OUT: .kvb  through the converter's data base export (blanks removed,\n"
                "           decimal points turned into commas);\n"
                "     .xlsx through its spreadsheet export (one sheet \"Код 503\");\n"
                "     .txt  column 0 as a text file, one line per row.\n"
                "\n"
                "Example: korvane_batch convert measurements.xlsx measurements.kvb\n"
                "         korvane_batch convert scope.csv scope.kvb --decimal .\n"),
            kDelimitedOptions,
            runConvert};
}

// The help is a template: %1 is the list of smoothings and %2 their help lines, both from the core
// table, so a new smoothing appears by itself. A percent sign before a digit in this text would be
// taken for another place to fill. runSmooth also reads the time options, which withTimeBase adds
// to this list.
Command smoothCommand()
{
    return {QStringLiteral("smooth"),
            QStringLiteral("a column's samples, least-squares or spline curve as a curve text file"),
            QStringLiteral(
                "Usage: korvane_batch smooth IN --column NAME|INDEX [SMOOTHING]\n"
                "                            [--derivative] [--normalised] [-o OUT]\n"
                "SMOOTHING is one of %1.\n"
                "\n"
                "Does what Construct of the Schedule tab computes and writes the curve as a\n"
                "curve text file: line 0 the series title (Pulse, Pulse-L7, d(Pulse-S)),\n"
                "then one value per line in the locale's number format.\n"
                "\n"
                "IN                a .kvb, .txt, .xlsx, .xls, .csv, .tsv file, or the table of a\n"
                "                  .kvp project\n"
                "--column C        the column, by its name in row 0 or its index from 0\n"
                "%2"
                "--derivative      the curve's first derivative (with a smoothing other than\n"
                "                  --none), per sample step\n"
                "--normalised      the values the chart draws, scaled into -1 .. 1\n"
                "--long            long records: every number of the column, up to 100 million\n"
                "                  (without it at most 65535, as in the window)\n"
                "-o, --output OUT  the file to write; standard output without it\n"
                "--delimiter D     for delimited text: ';', ',', tab or blank (else detected)\n"
                "--decimal M       for delimited text: ',' or '.' (else detected)\n"
                "\n"
                "Example: korvane_batch smooth pulse.kvb --column Pulse --spline --derivative -o dpulse.txt\n")
                .arg(kor::optionList([](kor::SmoothingKind) { return true; }, false), smoothingHelp(false)),
            QList<OptionSpec>{{QStringLiteral("column"), QChar(), true}} + smoothingOptionSpecs() +
                QList<OptionSpec>{{QStringLiteral("derivative"), QChar(), false},
                                  {QStringLiteral("normalised"), QChar(), false},
                                  longOption(),
                                  kOutputOption,
                                  kDelimitedOptions[0],
                                  kDelimitedOptions[1]},
            runSmooth};
}

// With no options of its own, eval refuses any word that begins with two minus signs unless "--"
// stands before it. A single minus does no harm: "-x^2" matches no option and arrives as the
// formula.
Command evalCommand()
{
    return {QStringLiteral("eval"),
            QStringLiteral("the curve tool's evaluator on one formula"),
            QStringLiteral(
                "Usage: korvane_batch eval FORMULA\n"
                "\n"
                "Prints what the curve tool's evaluator makes of FORMULA, or its error.\n"
                "Numbers take the decimal comma (a formula holding a point is refused);\n"
                "'-' is subtraction or a sign, '^' a power,\n"
                "functions are written with one blank before the argument (sin 1, log 100).\n"
                "Give the formula in quotes; a formula that begins with a minus may follow '--'.\n"
                "\n"
                "Example: korvane_batch eval '2(3+4)'    prints 14\n"),
            {},
            runEval};
}

// That --from, --to and --step are required is not told by the option list; runCurve sees to it
// through required(). The 8 seconds in the help repeat kCurveTimeLimit and must follow it.
Command curveCommand()
{
    return {QStringLiteral("curve"),
            QStringLiteral("a formula sampled over an interval, as the Creation tab does"),
            QStringLiteral(
                "Usage: korvane_batch curve FORMULA --from A --to B --step S [--time-limit S]\n"
                "                           [-o OUT]\n"
                "\n"
                "Samples FORMULA in x at A, A + S, A + 2S, ... up to B, as Construct of the\n"
                "curve tool's \"Creation\" tab does, and writes its curve text file: line 0\n"
                "the formula, then one value per line. The bounds and the step are written\n"
                "with the decimal comma, as in the tab's fields.\n"
                "\n"
                "--from A, --to B  the interval (exchanged when A is greater than B)\n"
                "--step S          the step, from 0 to the interval's length\n"
                "--time-limit S    the seconds the sampling may take (8 without it, 0 for no\n"
                "                  limit); a curve not made in time is not written\n"
                "-o, --output OUT  the file to write; standard output without it\n"
                "\n"
                "Example: korvane_batch curve 'sin x' --from 0 --to 6,3 --step 0,1 -o sine.txt\n"),
            {{QStringLiteral("from"), QChar(), true},
             {QStringLiteral("to"), QChar(), true},
             {QStringLiteral("step"), QChar(), true},
             {QStringLiteral("time-limit"), QChar(), true},
             kOutputOption},
            runCurve};
}

// axisOf builds the names "x", "y", "log-x" and "log-y" from the letter of the axis, so the names
// in this list cannot be changed alone. The 442 in the help likewise stands for
// kMaxColorTolerance, which toleranceOf checks against.
Command digitizeCommand()
{
    return {QStringLiteral("digitize"),
            QStringLiteral("the curve of one colour in a picture, as the Digitizing tab does"),
            QStringLiteral(
                "Usage: korvane_batch digitize PICTURE --color RRGGBB [--tolerance N]\n"
                "                              [--x PIXEL=VALUE,PIXEL=VALUE [--log-x]]\n"
                "                              [--y PIXEL=VALUE,PIXEL=VALUE [--log-y]] [-o OUT]\n"
                "\n"
                "Scans PICTURE (.bmp, .png, .jpg, .gif) as the curve tool's \"Digitizing\" tab\n"
                "does: for every pixel column, the height of the topmost pixel of the colour\n"
                "RRGGBB above the picture's bottom edge (1 for the bottom row). A column\n"
                "without that colour gives no line. Line 0 is OUT's own file name (on\n"
                "standard output, the picture's name with .txt).\n"
                "\n"
                "--color RRGGBB    the curve's colour, six hexadecimal digits (FF0000 is red)\n"
                "--tolerance N     a distance in RGB from 0 (the exact colour, the default)\n"
                "                  to 442: the topmost run of pixels that near the colour is\n"
                "                  the curve in a column, and its pixel nearest the colour is\n"
                "                  taken (for antialiased or JPEG pictures, try 100 to 150)\n"
                "--y P=V,P=V       calibrates the Y axis by two known points: pixel row P\n"
                "                  (from the picture's top edge, from 0) has the value V; the\n"
                "                  file then holds data values instead of heights\n"
                "--x P=V,P=V       calibrates the X axis by two pixel columns (from the left\n"
                "                  edge, from 0); it gives the X column of a .kvb output\n"
                "--log-x, --log-y  the axis is logarithmic (its values above zero)\n"
                "-o, --output OUT  the file to write; standard output without it. A .kvb\n"
                "                  OUT is a data base of two columns, X and Y, one row per\n"
                "                  pixel column found (X the pixel column without --x)\n"
                "\n"
                "Values take a decimal point or a decimal comma; with a decimal comma, put ';'\n"
                "between the two points: --y '10=2,5;90=0,5'.\n"
                "\n"
                "Examples: korvane_batch digitize chart.bmp --color FF0000 -o chart.txt\n"
                "          korvane_batch digitize scan.jpg --color 0000FF --tolerance 90 \\\n"
                "              --x 40=0,440=100 --y 20=1000,380=1 --log-y -o scan.kvb\n"),
            {{QStringLiteral("color"), QChar(), true},
             {QStringLiteral("tolerance"), QChar(), true},
             {QStringLiteral("x"), QChar(), true},
             {QStringLiteral("y"), QChar(), true},
             {QStringLiteral("log-x"), QChar(), false},
             {QStringLiteral("log-y"), QChar(), false},
             kOutputOption},
            runDigitize};
}

// ------------------------------------------------------------------ shared

// What the other commands' files (Analysis.cpp) read with.
kor::DataTable readWorkbenchTable(const QString& path, const Arguments& a)
{
    // workbenchTable, outputOf and kDelimitedOptions lie in unnamed namespaces and cannot be
    // reached from other source files. These three functions, declared in Batch.h, pass them on,
    // so that spectrum reads its input and its -o by the same rules as smooth.
    return workbenchTable(path, a);
}

Output commandOutput(const Arguments& a)
{
    return outputOf(a);
}

QList<OptionSpec> delimitedOptions()
{
    return kDelimitedOptions;
}

}  // namespace kb
