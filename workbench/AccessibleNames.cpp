/*
 * Gives the controls of a workbench page the names and descriptions that screen readers announce,
 * in the language shown. nameControls finds sliders, progress bars and up-down arrows by type, and
 * the other controls by object name through a fixed table. The table holds the English source
 * texts, which are translated only when a name is set, so running nameControls again after a
 * language change replaces the old names. A speed bar's name carries its value and has to be set
 * again whenever the slider moves.
 */
#include "workbench/AccessibleNames.h"

#include "workbench/Widgets.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QSlider>
#include <QToolButton>
#include <QWidget>

namespace wb {

namespace {

// One row of the table: the object name to look for and the English source texts. A null `name`
// marks a window whose picture is named instead of the window itself; a null `description` leaves
// the control's description untouched.
struct Named {
    const char* object;
    const char* name;
    const char* description;
};

// The object names must match those the pages set, as a row whose control is not found is passed
// over silently. QT_TRANSLATE_NOOP only marks a text for extraction; its context has to equal the
// one nameControls passes to translate(), or the text stays English.
const Named kNames[] = {
    {"StringGrid1", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Data base table"),
     QT_TRANSLATE_NOOP("wb::AccessibleNames", "Row 0 holds the column names, the rows below the values")},
    {"ComboBox1", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Column of the schedule"), nullptr},
    {"ComboBox2", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Column of the phase portrait"), nullptr},
    {"ComboBox3", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Column on the X axis"), nullptr},
    {"ComboBox4", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Column on the Y axis"), nullptr},
    {"ComboBox5", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Column of schedule 1"), nullptr},
    {"ComboBox6", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Column of schedule 2"), nullptr},
    {"ComboBox7", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Column of schedule 3"), nullptr},
    {"ComboBox8", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Column of schedule 4"), nullptr},
    {"ComboBox9", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Column of schedule 5"), nullptr},
    {"UpDown1", QT_TRANSLATE_NOOP("wb::AccessibleNames", "LSM degree"), nullptr},
    {"UpDown2", QT_TRANSLATE_NOOP("wb::AccessibleNames", "LSM degree"), nullptr},
    {"UpDown3", QT_TRANSLATE_NOOP("wb::AccessibleNames", "LSM degree"), nullptr},
    {"UpDown4", QT_TRANSLATE_NOOP("wb::AccessibleNames", "LSM degree"), nullptr},
    {"PhaseTailLength", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Tail length"), nullptr},
    {"PseudoPhaseTailLength", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Tail length"), nullptr},
    {"Chart1", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Schedules"), nullptr},
    {"Chart2", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Phase portrait"), nullptr},
    {"Chart9", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Schedules of the phase portrait"), nullptr},
    {"Chart3", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Pseudo-phase portrait"), nullptr},
    {"Chart10", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Schedules of the pseudo-phase portrait"), nullptr},
    {"Chart4", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Schedule 1"), nullptr},
    {"Chart5", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Schedule 2"), nullptr},
    {"Chart6", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Schedule 3"), nullptr},
    {"Chart7", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Schedule 4"), nullptr},
    {"Chart8", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Schedule 5"), nullptr},
    {"ScheduleFollowSeconds", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Seconds kept in view"), nullptr},
    {"FiveFollowSeconds", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Seconds kept in view"), nullptr},
    {"SpectrumParameter", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Parameter of the smoothing"), nullptr},
    {"SpectrumSecond", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Second parameter of the smoothing"), nullptr},
    {"SpectrumChart", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Spectrum"), nullptr},
    {"TimeIntervalEdit", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Sample interval in seconds"), nullptr},
    {"TimeColumnBox", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Time column"), nullptr},
    {"SpectrumStatistics", QT_TRANSLATE_NOOP("wb::AccessibleNames", "Statistics of the column and the curve"), nullptr},
    {"Form5", nullptr, nullptr},  // the management window: its picture, below
};

}  // namespace

void nameSpeedBar(QSlider* speed)
{
    // The number goes in after the translation, so a translated text must keep %1: at 50 the
    // English name is "50 ms a point".
    speed->setAccessibleName(QCoreApplication::translate("wb::AccessibleNames", "%1 ms a point").arg(speed->value()));
}

void nameProgressBar(QProgressBar* progress)
{
    progress->setAccessibleName(QCoreApplication::translate("wb::AccessibleNames", "Progress of the construction"));
}

void nameControls(QWidget* page)
{
    // Only sliders whose object name starts with TrackBar are speed bars; any other slider would
    // be announced with a delay it does not have.
    for (QSlider* s : page->findChildren<QSlider*>())
        if (s->objectName().startsWith(QLatin1String("TrackBar"))) nameSpeedBar(s);
    for (QProgressBar* p : page->findChildren<QProgressBar*>()) nameProgressBar(p);
    for (TUpDown* u : page->findChildren<TUpDown*>()) {
        u->upButton()->setAccessibleName(QCoreApplication::translate("wb::AccessibleNames", "One more"));
        u->downButton()->setAccessibleName(QCoreApplication::translate("wb::AccessibleNames", "One less"));
    }
    for (const Named& n : kNames) {
        // findChild searches descendants only, so the page's own name is compared first; that is
        // how the Form5 row is met when `page` is that window itself.
        QWidget* w = page->objectName() == QLatin1String(n.object) ? page : page->findChild<QWidget*>(QLatin1String(n.object));
        // A page need not hold every control of the table, so a missing one is normal.
        if (!w) continue;
        if (!n.name) {
            if (auto* picture = w->findChild<QWidget*>(QStringLiteral("Image1")))
                picture->setAccessibleName(QCoreApplication::translate("wb::AccessibleNames", "The workbench's picture"));
            continue;
        }
        w->setAccessibleName(QCoreApplication::translate("wb::AccessibleNames", n.name));
        if (n.description) w->setAccessibleDescription(QCoreApplication::translate("wb::AccessibleNames", n.description));
    }
}

}  // namespace wb
