// export: a tab of the workbench's own main window drawn offscreen (from a
// project or a data base, batch/Tabs.h) and its curves written as Export
// curves writes them.
#include "batch/Batch.h"
#include "batch/Tabs.h"

#include "workbench/ChartCommands.h"
#include "workbench/MainWindow.h"

#include "core/error.h"
#include "core/numbers.h"
#include "core/textfile.h"
#include "ui/curves_csv.h"

namespace kb {

namespace {

// Refuses a bad call before the costly drawing, and gathers the curves before any output is begun,
// so neither a wrong option nor an empty tab touches an existing file.
int runExport(const Arguments& a)
{
    const Drawing drawing = drawingOf(a);
    QString out;
    // Further down an empty name means standard output, so an explicit -o "" is refused here;
    // otherwise it would pass for a missing option.
    if (a.has(QStringLiteral("output"))) {
        out = a.value(QStringLiteral("output"));
        if (out.isEmpty()) throw WrongCall{QStringLiteral("-o needs a file name")};
    }

    // Lives to the end of the function because its error count is read after the writing. Unlike
    // runRender it doesn't ask for PictureOnly, as the curves' numbers are the output here.
    DrawnTab drawn(drawing);
    // The enum's value is passed as a plain int, so its numbering has to agree with the one
    // wb::tabCurves uses.
    const QVector<kor::CurveColumns> curves = wb::tabCurves(drawn.window(), int(drawing.tab));
    if (curves.isEmpty())
        throw kor::Error(QStringLiteral("There are no curves on the tab to export: nothing was drawn there."));
    // Streamed, to the file or the standard output, as the rows are made.
    if (out.isEmpty())
        kor::curvesCsvTo(curves, kor::decimalSeparator(),
                         [](const char* p, qsizetype n) { writeStandardOutput(QByteArray::fromRawData(p, n)); });
    else
        kor::writeCurvesCsv(out, curves, kor::decimalSeparator());
    // Drawing errors don't hold back the output: with one curve drawn and one error counted, the
    // CSV is written and the status is still kFailed.
    return drawn.errors() > 0 ? kFailed : kDone;
}

}  // namespace

Command exportCommand()
{
    QList<OptionSpec> options = drawingOptions();
    // The long name is the key runExport looks up, so the two must change together.
    options << OptionSpec{QStringLiteral("output"), QLatin1Char('o'), true};
    // The usage text says the smoothing options are "below", which holds only while drawingHelp()
    // is joined in after it.
    return {QStringLiteral("export"),
            QStringLiteral("the curves drawn on one tab as a CSV file"),
            QStringLiteral(
                "Usage: korvane_batch export IN --tab schedule|phase|pseudo-phase|five\n"
                "                            [--column C ... | --x C --y C] [SMOOTHING]\n"
                "                            [--derivative] [-o OUT.csv]\n"
                "SMOOTHING is one of the options below, from --none to --lowpass.\n"
                "\n"
                "Draws the tab in the workbench's main window, offscreen, and writes its curves\n"
                "as Export curves writes them: a time column, then for every curve drawn the\n"
                "column's original values, the smoothed or derivative values and the values\n"
                "drawn, under a header naming each. Numbers use the locale's decimal separator;\n"
                "the delimiter is ';' where it is the comma, ',' otherwise.\n"
                "\n") +
                drawingHelp() +
                QStringLiteral(
                    "-o, --output OUT  the file to write; standard output without it\n"
                    "\n"
                    "Example: korvane_batch export data.kvb --tab five --column 0 --column 2 -o curves.csv\n"),
            options,
            runExport};
}

}  // namespace kb
