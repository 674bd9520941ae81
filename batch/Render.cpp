// render: a project replayed by the workbench's own main window, offscreen
// and never shown, and the chart of one tab written as a picture.
#include "batch/Batch.h"

#include "workbench/MainWindow.h"
#include "workbench/OptionsDialog.h"
#include "workbench/PhasePage.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"

#include "ui/chart.h"
#include "ui/desktop.h"
#include "core/error.h"
#include "core/project.h"
#include "core/textfile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <cstdio>

namespace kb {

namespace {

// The window's desktop while it works for the command line: no dialog opens
// (nothing would answer it); messages and errors go to standard error and
// are counted, a file or a question is declined, a modal window of the
// workbench's own is not shown (nobody is there to close it), no program is
// started and no document opened.
class StderrDesktop final : public kor::Desktop {
public:
    StderrDesktop() : m_previous(kor::setDesktop(this)) {}
    ~StderrDesktop() override { kor::setDesktop(m_previous); }
    StderrDesktop(const StderrDesktop&) = delete;
    StderrDesktop& operator=(const StderrDesktop&) = delete;

    kor::FileAnswer openFile(QWidget*, const kor::FileRequest&) override { return {}; }
    kor::FileAnswer saveFile(QWidget*, const kor::FileRequest&) override { return {}; }
    void message(QWidget*, const QString& text) override { print(text); }
    void error(QWidget*, const QString& text) override
    {
        ++errors;
        print(text);
    }
    kor::Answer question(QWidget*, const QString& text, bool) override
    {
        print(text);
        return kor::Answer::No;
    }
    int runModal(QDialog*) override { return 0; }
    void openUrl(const QUrl&) override {}
    void startProgram(const QString&) override {}
    void endProgram() override {}
    int errors = 0;

private:
    static void print(const QString& text)
    {
        const QByteArray b = (text + QLatin1Char('\n')).toUtf8();
        std::fwrite(b.constData(), 1, size_t(b.size()), stderr);
        std::fflush(stderr);
    }
    kor::Desktop* m_previous;
};

enum class Format { Png, Bmp, Pdf };

QSize sizeOf(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,5})[xX]([0-9]{1,5})$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    const int w = m.hasMatch() ? m.captured(1).toInt() : 0;
    const int h = m.hasMatch() ? m.captured(2).toInt() : 0;
    if (w < 50 || h < 50 || w > 10000 || h > 10000)
        throw WrongCall{QStringLiteral("--size is WIDTHxHEIGHT in pixels, each from 50 to 10000, not '%1'").arg(text)};
    return {w, h};
}

// The chart as drawn on screen, at its size: the pixels Save as a picture writes.
QImage chartImage(kor::Chart* chart)
{
    const QImage image = chart->toImage();
    if (image.isNull()) throw kor::Error(QStringLiteral("The chart could not be drawn."));
    return image;
}

void writePng(kor::Chart* chart, const QString& path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!chartImage(chart).save(&buffer, "PNG")) throw kor::Error(kor::cannotCreateMessage(path, QString()));
    kor::writeFileSafely(path, bytes);
}

// One page of the chart's size in points, the chart's picture over it pixel
// for point.
void writePdf(kor::Chart* chart, const QString& path)
{
    const QImage image = chartImage(chart);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setCreator(QStringLiteral("KORVANE system"));
        pdf.setTitle(QFileInfo(path).completeBaseName());
        pdf.setResolution(72);
        pdf.setPageSize(QPageSize(QSizeF(image.size()), QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p;
        if (!p.begin(&pdf)) throw kor::Error(kor::cannotCreateMessage(path, QString()));
        p.drawImage(QRect(QPoint(0, 0), image.size()), image);
        p.end();
    }
    kor::writeFileSafely(path, bytes);
}

int runRender(const Arguments& a)
{
    a.requirePositional(1, QStringLiteral("PROJECT, a .kvp file"));
    const QString project = a.positional()[0];
    if (!project.endsWith(QLatin1String(".kvp"), Qt::CaseInsensitive))
        throw WrongCall{QStringLiteral("'%1': render replays a project, a .kvp file").arg(project)};
    const QString tab = a.required(QStringLiteral("tab"));
    if (tab != QLatin1String("schedule") && tab != QLatin1String("phase") && tab != QLatin1String("pseudo-phase"))
        throw WrongCall{QStringLiteral("--tab is schedule, phase or pseudo-phase, not '%1'").arg(tab)};
    const QSize size = a.has(QStringLiteral("size")) ? sizeOf(a.value(QStringLiteral("size"))) : QSize(800, 600);
    const QString out = a.required(QStringLiteral("output"));
    const QString ext = QFileInfo(out).suffix().toLower();
    Format format;
    if (ext == QLatin1String("png")) format = Format::Png;
    else if (ext == QLatin1String("bmp")) format = Format::Bmp;
    else if (ext == QLatin1String("pdf")) format = Format::Pdf;
    else throw WrongCall{QStringLiteral("'%1': the picture is told by its extension, .png, .bmp or .pdf").arg(out)};

    // The project's bytes, read once (no list of every line). It is checked
    // before a window is built: a file that is no project (a bad size line)
    // ends here; its cells go straight into the window's table later.
    QByteArray file = kor::readFileBytes(project);
    {
        kor::DataTable check;
        kor::readingFile(project, [&] { kor::readProject(kor::projectHeader(file), check); });
    }

    StderrDesktop dialogs;
    wb::MainWindow window;
    // The user's options (legend, 3D look, line widths, the second charts),
    // as the window reads them when it first shows; nothing is written back.
    window.Form4->readSettings();
    // The replay of Open project: the table, then every stored construction
    // drawn at once. An error that ends the opening is thrown on; a
    // construction that cannot be made is reported and the others are drawn.
    window.OpenProjPostr(file, project);
    file.clear();  // the table holds the cells now; the bytes are not kept to the end

    kor::Chart* chart = tab == QLatin1String("schedule") ? window.schedulePage()->Chart1
                        : tab == QLatin1String("phase")  ? window.phasePage()->Chart2
                                                         : window.pseudoPhasePage()->Chart3;
    QWidget* page = tab == QLatin1String("schedule") ? static_cast<QWidget*>(window.schedulePage())
                    : tab == QLatin1String("phase")  ? static_cast<QWidget*>(window.phasePage())
                                                     : static_cast<QWidget*>(window.pseudoPhasePage());
    window.PageControl1->setCurrentWidget(page);
    // Shown, though never on a screen, so that the chart lays itself out and
    // draws at the size given as it would on screen (a hidden chart keeps the
    // layout of its first size).
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    chart->resize(size);

    switch (format) {
    case Format::Bmp:
        chart->saveToBitmap(out);  // as Save as a picture writes it
        break;
    case Format::Png:
        writePng(chart, out);
        break;
    case Format::Pdf:
        writePdf(chart, out);
        break;
    }
    return dialogs.errors > 0 ? kFailed : kDone;
}

}  // namespace

Command renderCommand()
{
    return {QStringLiteral("render"),
            QStringLiteral("a project's chart on one tab as a .png, .bmp or .pdf picture"),
            QStringLiteral(
                "Usage: korvane_batch render PROJECT.kvp --tab schedule|phase|pseudo-phase\n"
                "                            [--size WxH] -o OUT.png|OUT.bmp|OUT.pdf\n"
                "\n"
                "Opens the project in the workbench's main window, offscreen, as Open project\n"
                "does (the table, then the stored schedules and portraits drawn anew), and\n"
                "writes the chart of one tab as a picture; .bmp as Save as a picture writes it.\n"
                "A stored construction that cannot be made is reported as the window reports\n"
                "it; the others are still drawn and written, and the exit status is 1.\n"
                "\n"
                "--tab T           schedule, phase (the phase portrait) or pseudo-phase\n"
                "--size WxH        the chart's size in pixels (800x600 without it)\n"
                "-o, --output OUT  the picture to write, told by its extension\n"
                "\n"
                "Example: korvane_batch render study.kvp --tab phase --size 1024x768 -o phase.png\n"),
            {{QStringLiteral("tab"), QChar(), true},
             {QStringLiteral("size"), QChar(), true},
             {QStringLiteral("output"), QLatin1Char('o'), true}},
            runRender};
}

}  // namespace kb
