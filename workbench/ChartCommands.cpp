/*
 * Saves, copies and exports what the charts of the current tab show, and puts the commands into
 * the menus. A tab number first becomes a list of charts; pictures are made from that list, while
 * the CSV export reads the curves recorded for it, plus those of a portrait's second chart. The
 * spectrum tab is the exception: its export takes ready CSV bytes from the page. addChartCommands
 * must run before addChartCommandsTo, which finds the two actions by object name.
 */
#include "workbench/ChartCommands.h"

#include "workbench/CurveSources.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/Languages.h"
#include "workbench/Shell.h"
#include "workbench/OptionsDialog.h"
#include "workbench/OwnTexts.h"

#include <QMainWindow>
#include "workbench/PageParts.h"
#include "workbench/PhasePage.h"
#include "workbench/ProgramFiles.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"
#include "workbench/FrequencyPage.h"
#include "core/numbers.h"
#include "core/textfile.h"
#include "ui/chart.h"
#include "ui/desktop.h"

#include <QAction>
#include <QRegularExpression>
#include <QToolButton>
#include <QCoreApplication>
#include <QMenu>
#include <QLabel>
#include <QGroupBox>
#include <QAbstractButton>
#include <QTabWidget>

#include <cstring>

namespace wb {

// Each entry is a caption and a pattern parted by |, so a translation must not contain that sign.
// The order fixes the 1-based index that pictureFormatOfFilter reads; a new type needs its place
// in both.
QString pictureFilter()
{
    // The designed entry keeps its words; those added after it follow the language.
    const auto shown = [](const char* text) { return QCoreApplication::translate("wb::Messages", text); };
    return QStringLiteral("bitmap file(*.bmp)|*.bmp|") + shown(QT_TRANSLATE_NOOP("wb::Messages", "PNG picture")) +
           QStringLiteral("(*.png)|*.png|") + shown(QT_TRANSLATE_NOOP("wb::Messages", "SVG picture")) +
           QStringLiteral("(*.svg)|*.svg|") + shown(QT_TRANSLATE_NOOP("wb::Messages", "PDF document")) +
           QStringLiteral("(*.pdf)|*.pdf");
}

kor::PictureFormat pictureFormatOfFilter(int filterIndex)
{
    switch (filterIndex) {
    case 2: return kor::PictureFormat::Png;
    case 3: return kor::PictureFormat::Svg;
    case 4: return kor::PictureFormat::Pdf;
    default: return kor::PictureFormat::Bmp;
    }
}

// An empty list means there is no picture to make: the tab has no charts, or the spectrum page
// gives none. saveTabPicture and copyTabChart then do nothing more.
QList<kor::Chart*> pictureCharts(const Shell& w, int tab)
{
    switch (tab) {
    case 1: return {w.schedulePage()->mainChart()};
    case 2: return {w.phasePage()->mainChart()};
    case 3: return {w.pseudoPhasePage()->mainChart()};
    case 4: return w.fiveSchedulesPage()->fiveCharts();
    case 5:
        if (kor::Chart* c = spectrumChart(w.spectrumPage())) return {c};
        return {};
    default: return {};
    }
}

QList<kor::Chart*> curveCharts(const Shell& w, int tab)
{
    QList<kor::Chart*> charts = pictureCharts(w, tab);
    kor::Chart* second = tab == 2   ? w.phasePage()->secondChart()
                         : tab == 3 ? w.pseudoPhasePage()->secondChart()
                                    : nullptr;
    // isHidden() is true only for a chart hidden itself, while isVisible() would also be false for
    // a chart whose tab is not in front. So a tab's curves can be asked for while another tab is
    // shown.
    if (second && !second->isHidden()) charts.append(second);
    return charts;
}

QVector<kor::CurveColumns> tabCurves(const Shell& w, int tab) { return drawnCurves(curveCharts(w, tab)); }

void saveTabPicture(Shell& w)
{
    kor::FileRequest req;
    req.title = w.dialogTitle(QStringLiteral("SaveDialog1"));
    req.filter = pictureFilter();
    const kor::FileAnswer a = kor::desktop().saveFile(&w.window(), req);
    if (!a.accepted) return;
    const int tab = w.currentTab();
    const QList<kor::Chart*> charts = pictureCharts(w, tab);
    if (charts.isEmpty()) return;
    kor::PictureFormat format = pictureFormatOfFilter(a.filterIndex);
    QString name = a.path;
    // A name typed with the extension of another picture type is written as
    // that type, the tab's suffix before the extension (x.png under "bitmap
    // file": x-Phase portait.png).
    kor::PictureFormat typed;
    QString extension = kor::pictureExtension(format);
    // The order of the && matters: `typed` has no value until pictureFormatOf succeeds. With the
    // PNG filter chosen, "plot.svg" changes the format to Svg, `extension` becomes ".svg" and
    // `name` is cut to "plot", so that the tab's suffix can go between them. A typed extension of
    // the chosen type leaves all three as they are.
    if (kor::pictureFormatOf(name, &typed) && typed != format) {
        format = typed;
        extension = name.right(kor::pictureExtension(typed).size());  // as typed
        name.chop(extension.size());
    }
    kor::guarded(&w.window(), [&] { kor::saveChartsPicture(charts, format, pictureFileName(name, tab, extension)); });
}

void copyTabChart(Shell& w)
{
    const QList<kor::Chart*> charts = pictureCharts(w, w.currentTab());
    if (!charts.isEmpty()) kor::copyChartsToClipboard(charts);
}

void exportTabCurves(Shell& w)
{
    // The spectrum tab writes the spectrum it drew; the other tabs their
    // curves, streamed (a long record is never held whole).
    const bool spectrum = w.currentTab() == 5;
    QByteArray bytes;
    QVector<kor::CurveColumns> curves;
    if (spectrum) bytes = drawnSpectrumCsv(w.spectrumPage());
    else curves = tabCurves(w, w.currentTab());
    // Just one of the two was filled above, and only that one is tested. This comes before the
    // file dialog, so no name is asked for when there is nothing to write.
    if (spectrum ? bytes.isEmpty() : curves.isEmpty()) {
        kor::desktop().message(
            &w.window(), ownWord(spectrum ? QStringLiteral("There is no spectrum on this tab to export: construct one first.")
                                    : QStringLiteral("There are no curves on this tab to export: construct one first.")));
        return;
    }
    // The header's words in the language shown.
    for (kor::CurveColumns& c : curves) {
        // `curves` is this command's own list, so the translated words reach the file and leave
        // the charts' records as they were.
        c.intermediateName = ownWord(c.intermediateName);
        c.record.unit = ownWord(c.record.unit);
    }
    kor::CurvesCsvWords words;
    words.time = ownWord(words.time);
    words.original = ownWord(words.original);
    words.onChart = ownWord(words.onChart);
    kor::FileRequest req;
    req.title = QCoreApplication::translate("wb::Messages", "Export curves");
    req.filter = QCoreApplication::translate("wb::Messages", "CSV file") + QStringLiteral("(*.csv)|*.csv");
    req.defaultSuffix = QStringLiteral("csv");
    const kor::FileAnswer a = kor::desktop().saveFile(&w.window(), req);
    if (!a.accepted) return;
    kor::guarded(&w.window(), [&] {
        if (spectrum) kor::writeFileSafely(a.path, bytes);
        else kor::writeCurvesCsv(a.path, curves, kor::decimalSeparator(), words);
    });
}

void addChartCommands(Shell& w)
{
    auto make = [&w](const char* name, const QString& caption, const QKeySequence& key, void (*run)(Shell&)) {
        auto* a = named(new QAction(caption, &w.window()), name);
        a->setStatusTip(withoutMnemonic(caption));
        if (!key.isEmpty()) a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        w.window().addAction(a);  // the shortcut works window-wide
        // The handler keeps a reference to `w`, so the shell has to live as long as the action can
        // be triggered.
        QObject::connect(a, &QAction::triggered, &w.window(), [&w, run] { kor::guarded(&w.window(), [&w, run] { run(w); }); });
        return a;
    };
    QAction* copy = make("CopyChartAction", QStringLiteral("&Copy chart"), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_C),
                         copyTabChart);
    QAction* exportCurves = make("ExportCurvesAction", QStringLiteral("&Export curves…"), QKeySequence(), exportTabCurves);

    if (QMenu* file = w.window().findChild<QMenu*>(QStringLiteral("File1"))) {
        // Right after Exit, the designed last entry; the file entries (Reload,
        // the recent files) follow it.
        const QList<QAction*> entries = file->actions();
        QAction* before = nullptr;
        // The loop stops one short of the end: when Exit1 is last, or not in the menu, `before`
        // stays null and the insert calls below append. With Exit1 followed by Reload, the menu
        // reads Exit, separator, Export curves, Reload.
        for (int i = 0; i + 1 < entries.size(); ++i)
            if (entries[i]->objectName() == QLatin1String("Exit1")) before = entries[i + 1];
        file->insertSeparator(before);
        file->insertAction(before, exportCurves);
    }
    if (QMenu* edit = w.window().findChild<QMenu*>(QStringLiteral("Edit7"))) {
        edit->addSeparator();
        edit->addAction(copy);
    }
}

// The pop-up gets the same QAction objects as the main menus, so text, shortcut and enabled state
// stay common to all. Without a pop-up, or before both actions exist, nothing is added, not even
// the separator.
void addChartCommandsTo(Shell& w, QMenu* popup)
{
    auto* copy = w.window().findChild<QAction*>(QStringLiteral("CopyChartAction"));
    auto* exportCurves = w.window().findChild<QAction*>(QStringLiteral("ExportCurvesAction"));
    if (!popup || !copy || !exportCurves) return;
    popup->addSeparator();
    popup->addAction(copy);
    popup->addAction(exportCurves);
}


}  // namespace wb
