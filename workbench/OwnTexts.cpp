#include "workbench/OwnTexts.h"

#include "workbench/FilterBox.h"
#include "workbench/Languages.h"
#include "workbench/SpectrumPage.h"
#include "ui/chart.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include <cstring>

namespace wb {

void showOwnTexts(const QList<QObject*>& roots, const QString& code)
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
    for (QObject* root : roots)
        for (SpectrumPage* p : root->findChildren<SpectrumPage*>()) p->retranslate();
    // The smoothing pages' filter boxes, from their own table.
    for (QObject* root : roots)
        for (FilterBox* f : root->findChildren<FilterBox*>()) f->retranslate(russian);
}

QString ownWord(const QString& language, const QString& english)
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
        {"per s", "в секунду"},
    };
    if (language != QLatin1String("Rus")) return english;
    for (const auto& t : words)
        if (english == QLatin1String(t.english)) return QString::fromUtf8(t.russian);
    return english;
}

}  // namespace wb
