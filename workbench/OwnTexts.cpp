#include "workbench/OwnTexts.h"

#include "workbench/Languages.h"
#include "ui/chart.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>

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
}

}  // namespace wb
