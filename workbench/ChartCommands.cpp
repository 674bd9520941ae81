#include "workbench/ChartCommands.h"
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
#include <QMenu>
#include <QLabel>
#include <QGroupBox>
#include <QAbstractButton>
#include <QTabWidget>

#include <cstring>

namespace wb {

QString pictureFilter()
{
    return QStringLiteral("bitmap file(*.bmp)|*.bmp|PNG picture(*.png)|*.png|SVG picture(*.svg)|*.svg|"
                          "PDF document(*.pdf)|*.pdf");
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
    req.title = QStringLiteral("Export curves");
    req.filter = QStringLiteral("CSV file(*.csv)|*.csv");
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
    const bool russian = code == QLatin1String("Rus");
    // The texts of the controls the workbench adds to the designed ones, by
    // object name, in the main window and the options dialog.
    const struct {
        const char* name;
        const char* english;
        const char* russian;
        // An action's status tip, when it is not its caption.
        const char* englishTip = nullptr;
        const char* russianTip = nullptr;
    } texts[] = {
        {"ReloadAction", "Reload", "Обновить", "Read the open file again", "Прочитать открытый файл заново"},
        {"ReloadOnChangeAction", "Reload when the file changes", "Обновлять при изменении файла"},
        {"CopyChartAction", "&Copy chart", "&Копировать график"},
        {"ExportCurvesAction", "&Export curves…", "&Экспорт кривых…"},
        {"PinCursorAction", "Pin cursor", "Закрепить курсор"},
        {"RemoveCursorsAction", "Remove cursors", "Убрать курсоры"},
        {"CopyStatisticsAction", "Copy statistics", "Копировать статистику"},
        {"PhaseTail", "Tail", "След"},
        {"PseudoPhaseTail", "Tail", "След"},
        {"PhaseTailOption", "Tail", "След"},
        {"PseudoPhaseTailOption", "Tail", "След"},
        {"TailGroup", "Tail of a running portrait", "След портрета при анимации"},
        {"TailPhaseLabel", "Phase portrait", "Фазовый портрет"},
        {"TailPseudoPhaseLabel", "Pseudo-phase portait", "Псевдофазовый портрет"},
    };
    const auto textOf = [&](const char* name) {
        for (const auto& t : texts)
            if (std::strcmp(t.name, name) == 0) return QString::fromUtf8(russian ? t.russian : t.english);
        return QString();
    };
    // The charts' own small menus are made at their first right click.
    kor::Chart::setCursorEntryTexts(textOf("PinCursorAction"), textOf("RemoveCursorsAction"));
    kor::Chart::setStatisticsTexts(textOf("CopyStatisticsAction"), russian);
    QList<QObject*> roots{&w};
    if (w.Form4) roots << w.Form4;
    for (const auto& t : texts) {
        const QString text = QString::fromUtf8(russian ? t.russian : t.english);
        const QString name = QLatin1String(t.name);
        for (QObject* root : roots) {
            for (QAction* a : root->findChildren<QAction*>(name)) {
                a->setText(text);
                if (t.englishTip) a->setStatusTip(QString::fromUtf8(russian ? t.russianTip : t.englishTip));
                else if (!a->statusTip().isEmpty()) a->setStatusTip(withoutMnemonic(text));
            }
            for (QAbstractButton* b : root->findChildren<QAbstractButton*>(name)) b->setText(text);
            for (QGroupBox* g : root->findChildren<QGroupBox*>(name)) g->setTitle(text);
            for (QLabel* l : root->findChildren<QLabel*>(name)) l->setText(text);
        }
    }
    // The tool tip of the tail's length, on the portrait tabs and in the options.
    const QString lengthTip = russian ? QStringLiteral("Точки траектории, рисуемые в полную силу при анимации")
                                      : QStringLiteral("Points of the trajectory drawn at full strength during an animation");
    for (QObject* root : roots)
        for (const char* name : {"PhaseTailLength", "PseudoPhaseTailLength", "PhaseTailOptionLength", "PseudoPhaseTailOptionLength"})
            for (QWidget* length : root->findChildren<QWidget*>(QLatin1String(name))) length->setToolTip(lengthTip);
    // The spectrum tab's texts, lists included, from its own table.
    if (SpectrumPage* p = w.spectrumPage()) p->retranslate();
}

QString ownWord(const MainWindow& w, const QString& english)
{
    static const struct {
        const char* english;
        const char* russian;
    } words[] = {
        {"There is no printer installed: the chart cannot be printed.", "Принтер не установлен: график нельзя напечатать."},
        {"There are no curves on this tab to export: construct one first.",
         "На этой вкладке нет кривых для экспорта: сначала постройте кривую."},
        {"There is no spectrum on this tab to export: construct one first.",
         "На этой вкладке нет спектра для экспорта: сначала постройте спектр."},
        {"Time (s)", "Время (с)"},
        {"original", "исходные"},
        {"smoothed", "сглаженные"},
        {"unsmoothed", "несглаженные"},
        {"derivative", "производная"},
        {"on the chart", "на графике"},
    };
    if (!w.Form4 || w.Form4->shownLanguage() != QLatin1String("Rus")) return english;
    for (const auto& t : words)
        if (english == QLatin1String(t.english)) return QString::fromUtf8(t.russian);
    return english;
}

}  // namespace wb
