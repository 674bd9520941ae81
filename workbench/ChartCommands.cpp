#include "workbench/ChartCommands.h"
#include "workbench/AccessibleNames.h"
#include "workbench/ManagementWindow.h"
#include "workbench/OptionsDialog.h"

#include "workbench/CurveSources.h"
#include "workbench/FiveSchedulesPage.h"
#include "workbench/Languages.h"
#include "workbench/MainWindow.h"
#include "workbench/PageParts.h"
#include "workbench/PhasePage.h"
#include "workbench/ProgramFiles.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"
#include "workbench/SpectrumPage.h"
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

QList<kor::Chart*> pictureCharts(const MainWindow& w, int tab)
{
    switch (tab) {
    case 1: return {w.schedulePage()->Chart1};
    case 2: return {w.phasePage()->Chart2};
    case 3: return {w.pseudoPhasePage()->Chart3};
    case 4: return w.fiveSchedulesPage()->fiveCharts();
    case 5:
        if (kor::Chart* c = spectrumChart(w.spectrumPage())) return {c};
        return {};
    default: return {};
    }
}

QList<kor::Chart*> curveCharts(const MainWindow& w, int tab)
{
    QList<kor::Chart*> charts = pictureCharts(w, tab);
    kor::Chart* second = tab == 2 ? w.phasePage()->Chart9 : tab == 3 ? w.pseudoPhasePage()->Chart10 : nullptr;
    if (second && !second->isHidden()) charts.append(second);
    return charts;
}

QVector<kor::CurveColumns> tabCurves(const MainWindow& w, int tab) { return drawnCurves(curveCharts(w, tab)); }

void saveTabPicture(MainWindow& w)
{
    kor::FileRequest req;
    req.title = w.dialogTitle(QStringLiteral("SaveDialog1"));
    req.filter = pictureFilter();
    const kor::FileAnswer a = kor::desktop().saveFile(&w, req);
    if (!a.accepted) return;
    const int tab = w.PageControl1->currentIndex();
    const QList<kor::Chart*> charts = pictureCharts(w, tab);
    if (charts.isEmpty()) return;
    kor::PictureFormat format = pictureFormatOfFilter(a.filterIndex);
    QString name = a.path;
    // A name typed with the extension of another picture type is written as
    // that type, the tab's suffix before the extension (x.png under "bitmap
    // file": x-Phase portait.png).
    kor::PictureFormat typed;
    QString extension = kor::pictureExtension(format);
    if (kor::pictureFormatOf(name, &typed) && typed != format) {
        format = typed;
        extension = name.right(kor::pictureExtension(typed).size());  // as typed
        name.chop(extension.size());
    }
    kor::guarded(&w, [&] { kor::saveChartsPicture(charts, format, pictureFileName(name, tab, extension)); });
}

void copyTabChart(MainWindow& w)
{
    const QList<kor::Chart*> charts = pictureCharts(w, w.PageControl1->currentIndex());
    if (!charts.isEmpty()) kor::copyChartsToClipboard(charts);
}

void exportTabCurves(MainWindow& w)
{
    // The spectrum tab writes the spectrum it drew; the other tabs their
    // curves, streamed (a long record is never held whole).
    const bool spectrum = w.PageControl1->currentIndex() == 5;
    QByteArray bytes;
    QVector<kor::CurveColumns> curves;
    if (spectrum) bytes = drawnSpectrumCsv(w.spectrumPage());
    else curves = tabCurves(w, w.PageControl1->currentIndex());
    if (spectrum ? bytes.isEmpty() : curves.isEmpty()) {
        kor::desktop().message(
            &w, ownWord(w, spectrum ? QStringLiteral("There is no spectrum on this tab to export: construct one first.")
                                    : QStringLiteral("There are no curves on this tab to export: construct one first.")));
        return;
    }
    // The header's words in the language shown.
    for (kor::CurveColumns& c : curves) c.intermediateName = ownWord(w, c.intermediateName);
    kor::CurvesCsvWords words;
    words.time = ownWord(w, words.time);
    words.original = ownWord(w, words.original);
    words.onChart = ownWord(w, words.onChart);
    kor::FileRequest req;
    req.title = QCoreApplication::translate("wb::Messages", "Export curves");
    req.filter = QCoreApplication::translate("wb::Messages", "CSV file") + QStringLiteral("(*.csv)|*.csv");
    req.defaultSuffix = QStringLiteral("csv");
    const kor::FileAnswer a = kor::desktop().saveFile(&w, req);
    if (!a.accepted) return;
    kor::guarded(&w, [&] {
        if (spectrum) kor::writeFileSafely(a.path, bytes);
        else kor::writeCurvesCsv(a.path, curves, kor::decimalSeparator(), words);
    });
}

void addChartCommands(MainWindow& w)
{
    auto make = [&w](const char* name, const QString& caption, const QKeySequence& key, void (*run)(MainWindow&)) {
        auto* a = named(new QAction(caption, &w), name);
        a->setStatusTip(withoutMnemonic(caption));
        if (!key.isEmpty()) a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        w.addAction(a);  // the shortcut works window-wide
        QObject::connect(a, &QAction::triggered, &w, [&w, run] { kor::guarded(&w, [&w, run] { run(w); }); });
        return a;
    };
    QAction* copy = make("CopyChartAction", QStringLiteral("&Copy chart"), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_C),
                         copyTabChart);
    QAction* exportCurves = make("ExportCurvesAction", QStringLiteral("&Export curves…"), QKeySequence(), exportTabCurves);

    if (QMenu* file = w.findChild<QMenu*>(QStringLiteral("File1"))) {
        // Right after Exit, the designed last entry; the file entries (Reload,
        // the recent files) follow it.
        const QList<QAction*> entries = file->actions();
        QAction* before = nullptr;
        for (int i = 0; i + 1 < entries.size(); ++i)
            if (entries[i]->objectName() == QLatin1String("Exit1")) before = entries[i + 1];
        file->insertSeparator(before);
        file->insertAction(before, exportCurves);
    }
    if (QMenu* edit = w.findChild<QMenu*>(QStringLiteral("Edit7"))) {
        edit->addSeparator();
        edit->addAction(copy);
    }
}

void addChartCommandsTo(MainWindow& w, QMenu* popup)
{
    auto* copy = w.findChild<QAction*>(QStringLiteral("CopyChartAction"));
    auto* exportCurves = w.findChild<QAction*>(QStringLiteral("ExportCurvesAction"));
    if (!popup || !copy || !exportCurves) return;
    popup->addSeparator();
    popup->addAction(copy);
    popup->addAction(exportCurves);
}

void showOwnTexts(MainWindow& w, const QString& code)
{
    // The texts go through the translations installed for the language; the
    // chart's statistics names keep a table of their own.
    const bool russian = code == QLatin1String("Rus");
    // The texts of the controls the workbench adds to the designed ones, by
    // object name, in the main window and the options dialog; they go
    // through the translations of the language in use.
    const struct {
        const char* name;
        const char* english;
        // An action's status tip, when it is not its caption.
        const char* englishTip = nullptr;
    } texts[] = {
        {"ReloadAction", QT_TRANSLATE_NOOP("wb::OwnTexts", "Reload"), QT_TRANSLATE_NOOP("wb::OwnTexts", "Read the open file again")},
        {"ReloadOnChangeAction", QT_TRANSLATE_NOOP("wb::OwnTexts", "Reload when the file changes")},
        {"CopyChartAction", QT_TRANSLATE_NOOP("wb::OwnTexts", "&Copy chart")},
        {"ExportCurvesAction", QT_TRANSLATE_NOOP("wb::OwnTexts", "&Export curves…")},
        {"PinCursorAction", QT_TRANSLATE_NOOP("wb::OwnTexts", "Pin cursor")},
        {"RemoveCursorsAction", QT_TRANSLATE_NOOP("wb::OwnTexts", "Remove cursors")},
        {"CopyStatisticsAction", QT_TRANSLATE_NOOP("wb::OwnTexts", "Copy statistics")},
        {"PhaseTail", QT_TRANSLATE_NOOP("wb::OwnTexts", "Tail")},
        {"PseudoPhaseTail", QT_TRANSLATE_NOOP("wb::OwnTexts", "Tail")},
        {"PhaseTailOption", QT_TRANSLATE_NOOP("wb::OwnTexts", "Tail")},
        {"PseudoPhaseTailOption", QT_TRANSLATE_NOOP("wb::OwnTexts", "Tail")},
        {"TailGroup", QT_TRANSLATE_NOOP("wb::OwnTexts", "Tail of a running portrait")},
        {"TailPhaseLabel", QT_TRANSLATE_NOOP("wb::OwnTexts", "Phase portrait")},
        {"TailPseudoPhaseLabel", QT_TRANSLATE_NOOP("wb::OwnTexts", "Pseudo-phase portait")},
        {"LongRecordsGroup", QT_TRANSLATE_NOOP("wb::OwnTexts", "Long records")},
        {"LongRecordsCheck", QT_TRANSLATE_NOOP("wb::OwnTexts", "Use every number of a column, up to 100 million, not only 65535")},
    };
    const auto shown = [](const char* english) { return QCoreApplication::translate("wb::OwnTexts", english); };
    const auto textOf = [&](const char* name) {
        for (const auto& t : texts)
            if (std::strcmp(t.name, name) == 0) return shown(t.english);
        return QString();
    };
    nameControls(&w);
    if (w.Form5) nameControls(w.Form5);
    // The tool bar's buttons show their actions' hints (the management
    // window's action has none: its caption), as the language sets them,
    // and are named by them.
    for (QToolButton* b : w.findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^ToolButton\\d$"))))
        if (QAction* a = b->defaultAction()) {
            b->setToolTip(a == w.mwaction ? withoutMnemonic(a->text()) : a->toolTip());
            // Assistive tools read the tip: the button shows no caption.
            b->setAccessibleName(b->toolTip());
        }
    // The charts' own small menus are made at their first right click.
    kor::Chart::setCursorEntryTexts(textOf("PinCursorAction"), textOf("RemoveCursorsAction"));
    kor::Chart::setStatisticsTexts(textOf("CopyStatisticsAction"), russian);
    QList<QObject*> roots{&w};
    if (w.Form4) roots << w.Form4;
    for (const char* tail : {"PhaseTailLength", "PseudoPhaseTailLength", "PhaseTailOptionLength", "PseudoPhaseTailOptionLength"})
        for (QObject* root : roots)
            if (auto* length = root->findChild<QWidget*>(QLatin1String(tail)))
                length->setToolTip(QCoreApplication::translate("wb::TailControls",
                                                           "Points of the trajectory drawn at full strength during an animation"));
    for (const auto& t : texts) {
        const QString text = shown(t.english);
        const QString name = QLatin1String(t.name);
        for (QObject* root : roots) {
            for (QAction* a : root->findChildren<QAction*>(name)) {
                a->setText(text);
                if (t.englishTip) a->setStatusTip(shown(t.englishTip));
                else if (!a->statusTip().isEmpty()) a->setStatusTip(withoutMnemonic(text));
            }
            for (QAbstractButton* b : root->findChildren<QAbstractButton*>(name)) b->setText(text);
            for (QGroupBox* g : root->findChildren<QGroupBox*>(name)) g->setTitle(text);
            for (QLabel* l : root->findChildren<QLabel*>(name)) l->setText(text);
        }
    }
    // The spectrum tab's texts, lists included, from its own table; its tab's
    // caption also before the page is made.
    if (SpectrumPage* p = w.spectrumPage()) {
        if (p->made()) {
            p->retranslate();
        } else if (const int i = w.PageControl1->indexOf(p); i >= 0) {
            w.PageControl1->setTabText(i, QCoreApplication::translate("wb::OwnTexts", "Spectrum"));
        }
    }
}

QString ownWord(const MainWindow& w, const QString& english)
{
    (void)w;  // the translations installed are those of the language shown
    // The words looked up by their English, for the translations' sources.
    static const char* const words[] = {
        QT_TRANSLATE_NOOP("wb::Messages", "There is no printer installed: the chart cannot be printed."),
        QT_TRANSLATE_NOOP("wb::Messages", "There are no curves on this tab to export: construct one first."),
        QT_TRANSLATE_NOOP("wb::Messages", "There is no spectrum on this tab to export: construct one first."),
        QT_TRANSLATE_NOOP("wb::Messages", "Time (s)"),
        QT_TRANSLATE_NOOP("wb::Messages", "original"),
        QT_TRANSLATE_NOOP("wb::Messages", "smoothed"),
        QT_TRANSLATE_NOOP("wb::Messages", "unsmoothed"),
        QT_TRANSLATE_NOOP("wb::Messages", "derivative"),
        QT_TRANSLATE_NOOP("wb::Messages", "on the chart"),
    };
    (void)words;
    const QByteArray source = english.toUtf8();
    return QCoreApplication::translate("wb::Messages", source.constData());
}

}  // namespace wb
