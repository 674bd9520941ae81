#include "workbench/OwnTexts.h"

#include "workbench/AccessibleNames.h"
#include "workbench/FilterBox.h"
#include "workbench/Languages.h"
#include "workbench/FrequencyPage.h"
#include "ui/chart.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

#include <cstring>

namespace wb {

void showOwnTexts(const QList<QObject*>& roots, const QString& code)
{
    // The texts go through the translations installed for the language; the
    // chart's statistics names keep a table of their own.
    const bool russian = code == QLatin1String("Rus");
    // The texts of the controls the workbench adds to the designed ones, by
    // object name, in the main window and the options dialog.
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
        {"TimeGroup", QT_TRANSLATE_NOOP("wb::OwnTexts", "Time")},
        {"TimeIntervalRadio", QT_TRANSLATE_NOOP("wb::OwnTexts", "Sample interval, s")},
        {"TimeColumnRadio", QT_TRANSLATE_NOOP("wb::OwnTexts", "Time from the column")},
        {"TimeAxisNumbersCheck", QT_TRANSLATE_NOOP("wb::OwnTexts", "Numbers on the time axis of the schedules")},
        {"ScheduleFollow", QT_TRANSLATE_NOOP("wb::OwnTexts", "Follow")},
        {"FiveFollow", QT_TRANSLATE_NOOP("wb::OwnTexts", "Follow")},
    };
    const auto shown = [](const char* english) { return QCoreApplication::translate("wb::OwnTexts", english); };
    const auto textOf = [&](const char* name) {
        for (const auto& t : texts)
            if (std::strcmp(t.name, name) == 0) return shown(t.english);
        return QString();
    };
    // The charts' own small menus are made at their first right click.
    kor::ChartInteraction::setCursorEntryTexts(textOf("PinCursorAction"), textOf("RemoveCursorsAction"));
    kor::ChartInteraction::setStatisticsTexts(textOf("CopyStatisticsAction"), russian);
    for (QObject* root : roots) {
        if (auto* widget = qobject_cast<QWidget*>(root)) nameControls(widget);
        // The tool bar's buttons show their actions' hints (the management
        // window's action has none: its caption), as the language sets them,
        // and are named by them.
        for (QToolButton* b : root->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^ToolButton\\d$"))))
            if (QAction* a = b->defaultAction()) {
                b->setToolTip(a->objectName() == QLatin1String("mwaction") ? withoutMnemonic(a->text()) : a->toolTip());
                // Assistive tools read the tip: the button shows no caption.
                b->setAccessibleName(b->toolTip());
            }
    }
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
    // The tool tip of the tail's length, on the portrait tabs and in the options.
    for (QObject* root : roots)
        for (const char* name : {"PhaseTailLength", "PseudoPhaseTailLength", "PhaseTailOptionLength", "PseudoPhaseTailOptionLength"})
            for (QWidget* length : root->findChildren<QWidget*>(QLatin1String(name)))
                length->setToolTip(QCoreApplication::translate("wb::TailControls",
                                                               "Points of the trajectory drawn at full strength during an animation"));
    // Follow: its tool tip and the unit of its seconds.
    const QString followTip = QCoreApplication::translate("wb::OwnTexts", "Keep the last seconds of the curves in view as rows arrive");
    for (QObject* root : roots)
        for (const char* name : {"ScheduleFollow", "FiveFollow"}) {
            for (QWidget* box : root->findChildren<QWidget*>(QLatin1String(name))) box->setToolTip(followTip);
            for (QSpinBox* seconds : root->findChildren<QSpinBox*>(QLatin1String(name) + QStringLiteral("Seconds")))
                seconds->setSuffix(QCoreApplication::translate("wb::OwnTexts", " s"));
        }
    // The spectrum tab's texts, lists included, from its own table; its tab's
    // caption also before the page is made.
    for (QObject* root : roots)
        for (FrequencyPage* p : root->findChildren<FrequencyPage*>()) {
            if (p->made()) {
                p->retranslate();
                continue;
            }
            for (QTabWidget* tabs : root->findChildren<QTabWidget*>(QStringLiteral("PageControl1")))
                if (const int i = tabs->indexOf(p); i >= 0)
                    tabs->setTabText(i, QCoreApplication::translate("wb::OwnTexts", "Spectrum"));
        }
    // The smoothing pages' filter boxes, from their own table.
    for (QObject* root : roots)
        for (FilterBox* f : root->findChildren<FilterBox*>()) f->retranslate();
}

QString ownWord(const QString& english)
{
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
        QT_TRANSLATE_NOOP("wb::Messages", "per s"),
    };
    (void)words;
    const QByteArray source = english.toUtf8();
    return QCoreApplication::translate("wb::Messages", source.constData());
}

}  // namespace wb
