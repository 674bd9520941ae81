// render: a tab of the workbench's own main window drawn offscreen (from a
// project or a data base, batch/Tabs.h) and its chart written as a picture,
// the one Save as a picture writes.
#include "batch/Batch.h"
#include "batch/Tabs.h"

#include "workbench/ChartCommands.h"
#include "workbench/DataBasePage.h"
#include "workbench/MainWindow.h"

#include "ui/pictures.h"

#include <QRegularExpression>
#include <QTabWidget>

namespace kb {

namespace {

int runRender(const Arguments& a)
{
    const Drawing drawing = drawingOf(a);
    const QSize size = a.has(QStringLiteral("size")) ? pictureSizeOf(a.value(QStringLiteral("size"))) : QSize(800, 600);
    const QString out = a.required(QStringLiteral("output"));
    kor::PictureFormat format;
    if (!kor::pictureFormatOf(out, &format))
        throw WrongCall{
            QStringLiteral("'%1': the picture is told by its extension, .png, .bmp, .svg or .pdf").arg(out)};

    DrawnTab drawn(drawing, CurveNumbers::PictureOnly);
    drawn.showAt(size);
    wb::MainWindow& w = drawn.window();
    // The picture needs the drawn charts only: the table's cells are let go
    // first, so they and the picture's images are never held at once.
    w.table().reset();
    w.refreshDataGrid();
    // Nobody sees the window: its repaints would only fill a backing store
    // of its size, beside the picture's own images.
    w.setUpdatesEnabled(false);
    // As Save as a picture writes it (a .bmp is the very same file).
    kor::saveChartsPicture(wb::pictureCharts(w, w.tabs()->currentIndex()), format, out);
    return drawn.errors() > 0 ? kFailed : kDone;
}

}  // namespace

QSize pictureSizeOf(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,5})[xX]([0-9]{1,5})$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    const int w = m.hasMatch() ? m.captured(1).toInt() : 0;
    const int h = m.hasMatch() ? m.captured(2).toInt() : 0;
    if (w < 50 || h < 50 || w > 10000 || h > 10000)
        throw WrongCall{QStringLiteral("--size is WIDTHxHEIGHT in pixels, each from 50 to 10000, not '%1'").arg(text)};
    return {w, h};
}

Command renderCommand()
{
    QList<OptionSpec> options = drawingOptions();
    options << OptionSpec{QStringLiteral("size"), QChar(), true}
            << OptionSpec{QStringLiteral("output"), QLatin1Char('o'), true};
    return {QStringLiteral("render"),
            QStringLiteral("the chart of one tab as a .png, .bmp, .svg or .pdf picture"),
            QStringLiteral(
                "Usage: korvane_batch render IN --tab schedule|phase|pseudo-phase|five\n"
                "                            [--column C ... | --x C --y C] [SMOOTHING]\n"
                "                            [--derivative] [--size WxH] -o OUT.png|.bmp|.svg|.pdf\n"
                "SMOOTHING is one of the options below, from --none to --lowpass.\n"
                "\n"
                "Draws the tab in the workbench's main window, offscreen, and writes its chart\n"
                "as Save as a picture writes it (the five schedules: their five charts stacked).\n"
                "A construction that cannot be made is reported as the window reports it; the\n"
                "others are still drawn and written, and the exit status is 1.\n"
                "\n") +
                drawingHelp() +
                QStringLiteral(
                    "--size WxH        the chart's size in pixels (800x600 without it; the five\n"
                    "                  charts share the height)\n"
                    "-o, --output OUT  the picture to write, told by its extension: .bmp and .png\n"
                    "                  the pixels drawn on screen, .svg and .pdf vector drawings\n"
                    "\n"
                    "Examples: korvane_batch render study.kvp --tab phase --size 1024x768 -o phase.png\n"
                    "          korvane_batch render data.kvb --tab phase --column Angle --spline -o phase.svg\n"),
            options,
            runRender};
}

}  // namespace kb
