/*
 * Builds the options dialog at fixed positions and turns the state of its controls into effects on
 * the main window's pages and into stored settings. The constructor makes the controls in their
 * designed states and connects them afterwards, so a later change from a click, from readSettings
 * or from applyLanguage runs the same handler. Most tab pages may not be made yet: their handlers
 * then do nothing, and showOn repeats them once the page is there. The chosen clock is held by the
 * main window's timeChoice(), with an empty column name meaning the sample interval; the time
 * controls only show and edit it.
 */
#include "workbench/OptionsDialog.h"
#include "workbench/FrequencyPage.h"
#include "core/datatable.h"
#include "core/numbers.h"
#include "core/timebase.h"

#include <cmath>
#include "workbench/OwnTexts.h"

#include "workbench/FiveSchedulesPage.h"
#include "workbench/Shell.h"
#include "core/analysis.h"

#include <QMainWindow>
#include "workbench/ManagementWindow.h"
#include "workbench/PhasePage.h"
#include "workbench/PseudoPhasePage.h"
#include "workbench/SchedulePage.h"
#include "workbench/Settings.h"
#include "ui/chart.h"
#include "ui/desktop.h"
#include "core/error.h"
#include "ui/splash.h"
#include "ui/window_look.h"

#include <QCoreApplication>
#include <QLabel>
#include <QToolBar>

namespace wb {

namespace {

const QColor kPaleBlue(0xDD, 0xEB, 0xF7);

// The Qt parent owns the box and deletes it. The rectangle is in the parent's coordinates, so the
// nested boxes below start near (8, 16) again.
QGroupBox* group(QWidget* parent, const char* name, const QString& title, QRect g)
{
    auto* b = new QGroupBox(title, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(g);
    return b;
}

// The state is set before the constructor connects anything, so making the box runs no handler.
QCheckBox* check(QWidget* parent, const char* name, const QString& text, QRect g, bool on)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(g);
    c->setChecked(on);
    return c;
}

// Radio buttons with the same parent exclude one another, which is why each pair is given a group
// box of its own as parent. Making the second button with `on` true would deselect the first.
QRadioButton* radio(QWidget* parent, const char* name, const QString& text, QRect g, bool on)
{
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(QLatin1String(name));
    r->setGeometry(g);
    r->setChecked(on);
    return r;
}

// The two items of a small group, one above the other.
QRect topItem(int w) { return QRect(8, 22, w, 20); }
// In the 78 pixel high boxes that use it the item ends at 48 + 20 = 68, inside the frame.
QRect bottomItem(int w) { return QRect(8, 48, w, 20); }

}  // namespace

// Selects or deselects one radio button from a stored value. Selecting also deselects its partner;
// deselecting leaves the partner alone, so a pair can end with neither selected. Deselecting a
// button that is already off does nothing.
void setRadio(QRadioButton* b, bool on)
{
    if (on) {
        b->setChecked(true);
    } else if (b->isChecked()) {
        // An exclusive pair refuses to lose its selection; deselect it alone.
        b->setAutoExclusive(false);
        b->setChecked(false);
        // Restored at once, or a later click on the partner would leave both selected.
        b->setAutoExclusive(true);
    }
}

// The dialog has no Qt parent and keeps a plain pointer to the main window, which must outlive it.
// The build functions called at the end already read the main window's time choice, table and made
// pages, so those must be usable before the dialog is constructed.
OptionsDialog::OptionsDialog(Shell& main)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_main(&main)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Options"));
    // Only the height of the designed part; the three build functions at the end of the
    // constructor extend it to 516.
    setFixedSize(524, 298);
    kor::forceLightLook(this, kPaleBlue);
    setFont(kor::windowFont());

    // General: Language, Menu; the OK button beside it.
    GroupBox8 = group(this, "GroupBox8", QStringLiteral("General"), QRect(4, 4, 426, 80));
    GroupBox3 = group(GroupBox8, "GroupBox3", QStringLiteral("Language"), QRect(8, 16, 100, 58));
    RadioButton3 = radio(GroupBox3, "RadioButton3", QStringLiteral("English"), QRect(8, 16, 86, 18), true);
    RadioButton4 = radio(GroupBox3, "RadioButton4", QStringLiteral("Русский"), QRect(8, 36, 86, 18), false);
    GroupBox7 = group(GroupBox8, "GroupBox7", QStringLiteral("Menu"), QRect(114, 16, 304, 58));
    CheckBox3 = check(GroupBox7, "CheckBox3", QStringLiteral("Hide Toolbar"), QRect(8, 16, 292, 18), designed("HT"));
    CheckBox10 = check(GroupBox7, "CheckBox10", QStringLiteral("Open managment window when program starts"),
                       QRect(8, 36, 292, 18), designed("ScreenForm"));
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(437, 59, 80, 25);
    Button1->setDefault(true);

    // The four chart tabs, two by two; each has its own Line type pair.
    GroupBox4 = group(this, "GroupBox4", QStringLiteral("Schedule"), QRect(4, 88, 256, 102));
    GroupBox1 = group(GroupBox4, "GroupBox1", QStringLiteral("Visual"), QRect(8, 16, 154, 78));
    CheckBox2 = check(GroupBox1, "CheckBox2", QStringLiteral("Legend"), topItem(138), designed("GraphLegend"));
    CheckBox1 = check(GroupBox1, "CheckBox1", QStringLiteral("3D"), bottomItem(138), designed("Graph3D"));
    GroupBox2 = group(GroupBox4, "GroupBox2", QStringLiteral("Line type"), QRect(166, 16, 84, 78));
    RadioButton1 = radio(GroupBox2, "RadioButton1", QStringLiteral("Thin"), topItem(74), designed("GraphLineTypeThin"));
    RadioButton2 =
        radio(GroupBox2, "RadioButton2", QStringLiteral("Fat"), bottomItem(74), designed("GraphLineTypeFat"));

    GroupBox5 = group(this, "GroupBox5", QStringLiteral("Phase portrait"), QRect(264, 88, 256, 102));
    GroupBox9 = group(GroupBox5, "GroupBox9", QStringLiteral("Visual"), QRect(8, 16, 154, 78));
    CheckBox4 = check(GroupBox9, "CheckBox4", QStringLiteral("Legend"), topItem(138), designed("PPLegend"));
    CheckBox8 = check(GroupBox9, "CheckBox8", QStringLiteral("Show 2 schedules"), bottomItem(138), designed("PP2GS"));
    GroupBox6 = group(GroupBox5, "GroupBox6", QStringLiteral("Line type"), QRect(166, 16, 84, 78));
    RadioButton5 = radio(GroupBox6, "RadioButton5", QStringLiteral("Thin"), topItem(74), designed("PPLineTypeThin"));
    RadioButton6 = radio(GroupBox6, "RadioButton6", QStringLiteral("Fat"), bottomItem(74), designed("PPLineTypeFat"));

    GroupBox10 = group(this, "GroupBox10", QStringLiteral("Pseudo-phase portait"), QRect(4, 192, 256, 102));
    GroupBox12 = group(GroupBox10, "GroupBox12", QStringLiteral("Visual"), QRect(8, 16, 154, 78));
    CheckBox5 = check(GroupBox12, "CheckBox5", QStringLiteral("Legend"), topItem(138), designed("PPPLegend"));
    CheckBox9 = check(GroupBox12, "CheckBox9", QStringLiteral("Show 2 schedules"), bottomItem(138), designed("PPP2GS"));
    GroupBox11 = group(GroupBox10, "GroupBox11", QStringLiteral("Line type"), QRect(166, 16, 84, 78));
    RadioButton7 = radio(GroupBox11, "RadioButton7", QStringLiteral("Thin"), topItem(74), designed("PPPLineTypeThin"));
    RadioButton8 = radio(GroupBox11, "RadioButton8", QStringLiteral("Fat"), bottomItem(74), designed("PPPLineTypeFat"));

    GroupBox13 = group(this, "GroupBox13", QStringLiteral("5 Schedules"), QRect(264, 192, 256, 102));
    CheckBox6 = check(GroupBox13, "CheckBox6", QStringLiteral("Properties of schedules"), QRect(8, 38, 156, 20),
                      designed("5GRGraphsProperties"));
    CheckBox7 =
        check(GroupBox13, "CheckBox7", QStringLiteral("Show time"), QRect(8, 64, 156, 20), designed("5GRTimeShow"));
    GroupBox14 = group(GroupBox13, "GroupBox14", QStringLiteral("Line type"), QRect(166, 16, 84, 78));
    RadioButton9 =
        radio(GroupBox14, "RadioButton9", QStringLiteral("Thin"), topItem(74), designed("5GraphsLineTypeThin"));
    RadioButton10 =
        radio(GroupBox14, "RadioButton10", QStringLiteral("Fat"), bottomItem(74), designed("5GraphsLineTypeFat"));

    // Wired after the designed states are set: from here on every change of
    // state, by a click or from code, runs its handler.
    connect(Button1, &QPushButton::clicked, this, &OptionsDialog::Button1Click);
    // CheckBox10 has no handler here: its state is only read and written with the settings and
    // changes nothing while the dialog is open.
    const std::pair<QCheckBox*, void (OptionsDialog::*)()> checks[] = {
        {CheckBox1, &OptionsDialog::CheckBox1Click}, {CheckBox2, &OptionsDialog::CheckBox2Click},
        {CheckBox3, &OptionsDialog::CheckBox3Click}, {CheckBox4, &OptionsDialog::CheckBox4Click},
        {CheckBox5, &OptionsDialog::CheckBox5Click}, {CheckBox6, &OptionsDialog::CheckBox6Click},
        {CheckBox7, &OptionsDialog::CheckBox7Click}, {CheckBox8, &OptionsDialog::CheckBox8Click},
        {CheckBox9, &OptionsDialog::CheckBox9Click},
    };
    // The handler is copied into the lambda by name, since a structured binding cannot be captured
    // directly in C++17. As toggled reports changes only, setting a box to the state it already
    // has runs nothing; showOn therefore calls the handlers itself.
    for (const auto& [box, handler] : checks)
        connect(box, &QCheckBox::toggled, this, [this, h = handler] { (this->*h)(); });
    // A radio button's handler acts only when it becomes selected.
    const std::pair<QRadioButton*, void (OptionsDialog::*)()> radios[] = {
        {RadioButton1, &OptionsDialog::RadioButton1Click}, {RadioButton2, &OptionsDialog::RadioButton2Click},
        {RadioButton3, &OptionsDialog::RadioButton3Click}, {RadioButton4, &OptionsDialog::RadioButton4Click},
        {RadioButton5, &OptionsDialog::RadioButton5Click}, {RadioButton6, &OptionsDialog::RadioButton6Click},
        {RadioButton7, &OptionsDialog::RadioButton7Click}, {RadioButton8, &OptionsDialog::RadioButton8Click},
        {RadioButton9, &OptionsDialog::RadioButton9Click}, {RadioButton10, &OptionsDialog::RadioButton10Click},
    };
    for (const auto& [button, handler] : radios)
        connect(button, &QRadioButton::toggled, this, [this, h = handler](bool on) {
            // Choosing Fat over Thin toggles both buttons. Thin reports false and is ignored here,
            // so one handler runs for the switch.
            if (on) (this->*h)();
        });
    // The order matters: the first call sets the height outright, the others add to it while
    // placing their groups at fixed positions. The height goes 298 + 72 = 370, then 370 + 46 =
    // 416, then 416 + 100 = 516.
    buildTailOptions();
    buildLongRecordsOption();
    buildTimeOptions();
}

// Nothing is applied or stored here: the options took effect as they were toggled, and
// writeSettings is a call of its own.
void OptionsDialog::Button1Click() { accept(); }

// ---- Reading and writing the settings --------------------------------------

std::vector<std::pair<bool StoredOptions::*, QAbstractButton*>> OptionsDialog::storedControls() const
{
    using O = StoredOptions;
    // The one table that ties a stored flag to its button, used for reading and for writing, so
    // both directions stay in step. A new flag shown by a button needs a row here. The language,
    // the tails, long records and the time are not in it and are handled separately in
    // readSettings and writeSettings.
    return {{&O::screenForm, CheckBox10},       {&O::hideToolbar, CheckBox3},        {&O::graphLegend, CheckBox2},
            {&O::graph3D, CheckBox1},          {&O::phaseLegend, CheckBox4},        {&O::pseudoPhaseLegend, CheckBox5},
            {&O::fiveProperties, CheckBox6},   {&O::fiveTimeShow, CheckBox7},       {&O::graphThin, RadioButton1},
            {&O::graphFat, RadioButton2},      {&O::phaseThin, RadioButton5},       {&O::phaseFat, RadioButton6},
            {&O::pseudoPhaseThin, RadioButton7}, {&O::pseudoPhaseFat, RadioButton8}, {&O::fiveThin, RadioButton9},
            {&O::fiveFat, RadioButton10},      {&O::phaseTwoSchedules, CheckBox8},  {&O::pseudoPhaseTwoSchedules, CheckBox9}};
}

// Selects the line type of a portrait from outside the dialog. With phase and fat both true it
// selects RadioButton6, whose handler calls phaseWidth(true) and so reaches the page. If the
// button is already selected nothing happens, which ends the round from page to option and back.
void OptionsDialog::choosePortraitLines(bool phase, bool fat)
{
    QRadioButton* wanted = phase ? (fat ? RadioButton6 : RadioButton5) : (fat ? RadioButton8 : RadioButton7);
    if (!wanted->isChecked()) wanted->setChecked(true);
}

// Without a settings store the designed states stay as they are, and the language cannot be
// switched in the dialog.
void OptionsDialog::readSettings()
{
    if (!SettingsStore::present()) {
        RadioButton3->setEnabled(false);
        RadioButton4->setEnabled(false);
        return;
    }
    // Each control is set as its value is read (setting a radio button to
    // false only deselects it); a value that cannot be read ends it there.
    StoredOptions o;
    const auto controls = storedControls();
    const SettingsStore store;
    readStoredOptions(store, o, [&](bool StoredOptions::*read) {
        // A null member pointer reports that the language was read; it matches no row of the table
        // below. Only the code is kept here, and the texts change when applyLanguage is called.
        if (!read) m_main->language() = o.language;
        for (const auto& [field, control] : controls)
            if (field == read) {
                // With Thin stored as false and Fat as true, Thin is deselected alone and Fat is
                // selected, which runs the handler that sets the wider line. If both were stored
                // as true, the one read later would stay selected.
                if (auto* radio = qobject_cast<QRadioButton*>(control)) setRadio(radio, o.*field);
                else control->setChecked(o.*field);
            }
    });
    // A radio button that is merely deselected runs no handler, so the page's own box is told the
    // final state here.
    if (PhasePage* phase = m_main->madePhasePage()) phase->showFatChoice(RadioButton6->isChecked());
    const std::pair<TailControls*, std::pair<bool, std::optional<int>>> tails[] = {
        {&PhaseTail, {o.phaseTail, o.phaseTailLength}}, {&PseudoPhaseTail, {o.pseudoPhaseTail, o.pseudoPhaseTailLength}}};
    for (const auto& [tail, value] : tails) {
        // A length missing from the store leaves the box at its present value. The length goes in
        // before the switch, so a tail being turned on already has its stored length.
        if (value.second) tail->length->setValue(*value.second);
        tail->on->setChecked(value.first);
    }
    // A change of state runs the toggled handler, which sets the analysis's sample limit.
    LongRecordsCheck->setChecked(o.longRecords);
    // The stored clock as it was chosen: a time column is checked when a
    // construction reads it, as no table is open yet.
    m_main->timeChoice() = o.time;
    // showTimeChoice blocks the signals of the time controls, so the spectrum page hears of the
    // stored clock only through the timeChanged call that follows.
    showTimeChoice();
    timeChanged();
    TimeAxisNumbersCheck->setChecked(o.timeAxisNumbers);
}

// Collects the present state of the controls and hands it to the store in one go; without a store
// it does nothing. The language is not collected here, as storeLanguage writes it at the moment of
// a switch.
void OptionsDialog::writeSettings()
{
    if (!SettingsStore::present()) return;
    StoredOptions o;
    for (const auto& [field, control] : storedControls()) o.*field = control->isChecked();
    // Of each pair, Fat is written as Thin's negation.
    o.graphFat = !o.graphThin;
    // With neither button of a pair selected, Thin is false, so Fat is stored as true and the next
    // reading selects Fat. This overrides what the loop above took from the Fat button.
    o.phaseFat = !o.phaseThin;
    o.pseudoPhaseFat = !o.pseudoPhaseThin;
    o.fiveFat = !o.fiveThin;
    o.phaseTail = PhaseTail.on->isChecked();
    o.phaseTailLength = PhaseTail.length->value();
    o.pseudoPhaseTail = PseudoPhaseTail.on->isChecked();
    o.pseudoPhaseTailLength = PseudoPhaseTail.length->value();
    SettingsStore store;
    o.longRecords = LongRecordsCheck->isChecked();
    // Taken from the main window and not from the controls, since an interval still being typed or
    // a column picked while the interval is in use is not yet part of the choice.
    o.time = m_main->timeChoice();
    o.timeAxisNumbers = TimeAxisNumbersCheck->isChecked();
    writeStoredOptions(store, o);
    store.sync();
}

// Hands over the language code alone, so a switch of language does not store the other options
// along with it.
void OptionsDialog::storeLanguage(const QString& code)
{
    if (!SettingsStore::present()) return;
    SettingsStore store;
    writeStoredLanguage(store, code);
    store.sync();
}

// ---- Language ----------------------------------------------------------------

void OptionsDialog::applyLanguage(const QString& code)
{
    // An empty code, or one other than Rus and Eng, leaves texts and buttons as they are.
    if (code.isEmpty()) return;
    LanguageFile file;
    if (code == QLatin1String("Rus")) {
        file = LanguageFile::load(code);
        // This can run RadioButton4Click, but switchLanguage returns at its first test when the
        // main window's language is already Rus, as it is after a start with Rus stored. The file
        // is loaded first, so a load that throws leaves this call without any effect on buttons or
        // texts.
        RadioButton4->setChecked(true);
    } else if (code == QLatin1String("Eng")) {
        file = LanguageFile::load(code);
        RadioButton3->setChecked(true);
    } else {
        return;
    }
    useQtTranslation(code);
    wb::applyLanguage(file, languageWindows());
    showOwnTexts(ownTextRoots(), code);
    // Set last, so it names a language whose texts were really put up. showOn uses it for pages
    // made later.
    m_shownLanguage = code;
}

// A switch is stored at once, before the texts are read: when the file
// cannot be read, the next start still uses the chosen language.
void OptionsDialog::RadioButton3Click() { switchLanguage(QStringLiteral("Rus"), QStringLiteral("Eng")); }

void OptionsDialog::RadioButton4Click() { switchLanguage(QStringLiteral("Eng"), QStringLiteral("Rus")); }

// Changes the language only when the present one is `from`. The parameter `code` is a reference
// into the main window, so assigning it changes the program's language, not a copy.
void OptionsDialog::switchLanguage(const QString& from, const QString& to)
{
    QString& code = m_main->language();
    // Stops a repeated choice, and also the re-entry that comes from applyLanguage selecting the
    // radio button.
    if (code != from) return;
    kor::guarded(this, [this, &code, &to] {
        code = to;
        storeLanguage(code);
        applyLanguage(code);
    });
}

// ---- Effects on the main window ------------------------------------------------

void OptionsDialog::CheckBox1Click()
{
    // schedulePage() is used without a null test, here and in the other Schedule handlers, so that
    // page must exist before the first change of these options.
    m_main->schedulePage()->setView3D(CheckBox1->isChecked());
}

void OptionsDialog::CheckBox2Click()
{
    m_main->schedulePage()->setLegendVisible(CheckBox2->isChecked());
    m_main->layOutPages();
}

void OptionsDialog::CheckBox3Click()
{
    // The box says Hide, hence the negation. The toolbar takes room from the pages, so they are
    // laid out again.
    m_main->toolBar()->setVisible(!CheckBox3->isChecked());
    m_main->layOutPages();
}

// The options of a page whose controls are not made yet reach it when they
// are (showOn).
void OptionsDialog::CheckBox4Click()
{
    if (PhasePage* phase = m_main->madePhasePage()) phase->setLegendVisible(CheckBox4->isChecked());
}

void OptionsDialog::CheckBox5Click()
{
    if (PseudoPhasePage* pseudo = m_main->madePseudoPhasePage())
        pseudo->setLegendVisible(CheckBox5->isChecked());
}

void OptionsDialog::CheckBox6Click()
{
    // With the properties shown the five charts start at 204, which is 65 further right than the
    // 139 used without them.
    if (FiveSchedulesPage* five = m_main->madeFiveSchedulesPage())
        five->setFiveChartsLeft(CheckBox6->isChecked() ? 204 : 139);
}

void OptionsDialog::CheckBox7Click()
{
    if (FiveSchedulesPage* five = m_main->madeFiveSchedulesPage()) five->showTime(CheckBox7->isChecked());
}

void OptionsDialog::CheckBox8Click()
{
    PhasePage* phase = m_main->madePhasePage();
    // The second chart and the new layout wait for showOn, which calls this handler again once the
    // page is made.
    if (!phase) return;
    phase->showSecondChart(CheckBox8->isChecked());
    m_main->layOutPages();
}

void OptionsDialog::CheckBox9Click()
{
    PseudoPhasePage* pseudo = m_main->madePseudoPhasePage();
    if (!pseudo) return;
    pseudo->showSecondChart(CheckBox9->isChecked());
    m_main->layOutPages();
}

// Thin is width 1 and Fat is width 2, as for the 5 Schedules tab below. The portraits pass a flag
// instead and leave the width to their page.
void OptionsDialog::RadioButton1Click() { m_main->schedulePage()->setLineWidth(1); }
void OptionsDialog::RadioButton2Click() { m_main->schedulePage()->setLineWidth(2); }

void OptionsDialog::RadioButton5Click() { phaseWidth(false); }
void OptionsDialog::RadioButton6Click() { phaseWidth(true); }
void OptionsDialog::RadioButton7Click() { pseudoPhaseWidth(false); }
void OptionsDialog::RadioButton8Click() { pseudoPhaseWidth(true); }

void OptionsDialog::phaseWidth(bool fat)
{
    // The tab's "Fat portait" box follows the choice; set only when it
    // differs, its own handler (which selects the choice) finds nothing to do.
    if (PhasePage* phase = m_main->madePhasePage()) phase->setFatLines(fat);
}

void OptionsDialog::pseudoPhaseWidth(bool fat)
{
    // As with the phase portrait, the page's own box may call back through choosePortraitLines,
    // which finds the right button selected and stops.
    if (PseudoPhasePage* pseudo = m_main->madePseudoPhasePage()) pseudo->setFatLines(fat);
}

// Brings a newly made page up to the present options, which its handlers skipped while it did not
// exist. The page must already be returned by its made...Page() function: the branches compare
// addresses, and the handlers fetch the page that way again.
void OptionsDialog::showOn(TabPage& page)
{
    // What the handlers of the options would have done to the page: each
    // sets what its option's present state asks for.
    const auto chosen = [this](QRadioButton* thin, QRadioButton* fat, void (OptionsDialog::*lineType)(bool)) {
        // With neither button selected the page keeps the line width it was made with.
        if (thin->isChecked() || fat->isChecked()) (this->*lineType)(fat->isChecked());
    };
    // The numbers of the time axis, on every schedule made so far.
    if (TimeAxisNumbersCheck && TimeAxisNumbersCheck->isChecked()) m_main->showTimeAxisNumbers(true);
    if (PhasePage* phase = m_main->madePhasePage(); phase == &page) {
        CheckBox4Click();
        CheckBox8Click();
        chosen(RadioButton5, RadioButton6, &OptionsDialog::phaseWidth);
        linkTail(PhaseTail, phase->tailControls());
    } else if (PseudoPhasePage* pseudo = m_main->madePseudoPhasePage(); pseudo == &page) {
        CheckBox5Click();
        CheckBox9Click();
        chosen(RadioButton7, RadioButton8, &OptionsDialog::pseudoPhaseWidth);
        linkTail(PseudoPhaseTail, pseudo->tailControls());
    } else if (m_main->madeFiveSchedulesPage() == &page) {
        CheckBox6Click();
        CheckBox7Click();
        // Called directly, because the buttons do not change state here and so send no signal.
        if (RadioButton9->isChecked()) RadioButton9Click();
        if (RadioButton10->isChecked()) RadioButton10Click();
    }
    // No language has been applied yet, so the page keeps its designed texts; a later
    // applyLanguage covers the whole main window.
    if (m_shownLanguage.isEmpty()) return;
    // A language file that cannot be read now leaves the page's designed
    // texts; the error was told when the language was chosen.
    kor::failureOf([this, &page] {
        LanguageWindows windows;
        windows.main = &m_main->window();
        // Narrows the work to the new page; the dialogs are left out, as they already show this
        // language. The message that failureOf returns is dropped on purpose.
        windows.within = &page;
        wb::applyLanguage(LanguageFile::load(m_shownLanguage), windows);
        showOwnTexts(ownTextRoots(), m_shownLanguage);
    });
}

void OptionsDialog::RadioButton9Click()
{
    if (FiveSchedulesPage* five = m_main->madeFiveSchedulesPage()) five->setLineWidth(1);
}
void OptionsDialog::RadioButton10Click()
{
    if (FiveSchedulesPage* five = m_main->madeFiveSchedulesPage()) five->setLineWidth(2);
}

QList<QObject*> OptionsDialog::ownTextRoots()
{
    // The main window, this dialog and the management window, once made.
    QList<QObject*> roots{&m_main->window(), this};
    if (QDialog* management = m_main->managementWindow()) roots << management;
    return roots;
}

LanguageWindows OptionsDialog::languageWindows()
{
    LanguageWindows w;
    w.options = this;
    w.main = &m_main->window();
    w.management = m_main->managementWindow();
    w.about = m_main->aboutBox();
    // Captures the main window's pointer by value and not this dialog, so the function can be
    // called after `w` has been returned or copied.
    w.setDialogTitle = [m = m_main](const QString& dialog, const QString& title) { m->setDialogTitle(dialog, title); };
    return w;
}

// ---- The tail of the portraits ------------------------------------------------

void OptionsDialog::buildTailOptions()
{
    // A group of our own below the designed ones, a row for each portrait
    // (the Russian names need the room); the dialog grows by it.
    setFixedSize(width(), 298 + 72);
    // The designed groups end at 192 + 102 = 294, and this one runs from 296 to 366 within the new
    // height of 370.
    TailGroup = group(this, "TailGroup", QCoreApplication::translate("wb::OwnTexts", "Tail of a running portrait"), QRect(4, 296, 516, 70));
    PhaseTail = makeTailControls(TailGroup, "PhaseTailOption", 8, 17);
    PseudoPhaseTail = makeTailControls(TailGroup, "PseudoPhaseTailOption", 8, 43);
    auto* phase = new QLabel(QCoreApplication::translate("wb::OwnTexts", "Phase portrait"), TailGroup);
    phase->setObjectName(QStringLiteral("TailPhaseLabel"));
    phase->setGeometry(140, 18, 368, 20);
    auto* pseudo = new QLabel(QCoreApplication::translate("wb::OwnTexts", "Pseudo-phase portait"), TailGroup);
    pseudo->setObjectName(QStringLiteral("TailPseudoPhaseLabel"));
    pseudo->setGeometry(140, 44, 368, 20);
    // Covers portrait pages that exist before the dialog does; pages made afterwards are linked in
    // showOn.
    if (PhasePage* page = m_main->madePhasePage()) linkTail(PhaseTail, page->tailControls());
    if (PseudoPhasePage* page = m_main->madePseudoPhasePage()) linkTail(PseudoPhaseTail, page->tailControls());
}

void OptionsDialog::buildLongRecordsOption()
{
    // Another row of our own, below the tail's.
    setFixedSize(width(), height() + 46);
    // Runs from 368 to 412, within the height of 416 just set.
    LongRecordsGroup = group(this, "LongRecordsGroup", QCoreApplication::translate("wb::OwnTexts", "Long records"),
                             QRect(4, 368, 516, 44));
    LongRecordsCheck = check(LongRecordsGroup, "LongRecordsCheck",
                             QCoreApplication::translate("wb::OwnTexts",
                                                         "Use every number of a column, up to 100 million, not only 65535"),
                             QRect(8, 18, 500, 20), false);
    // Connected after the box is made unchecked, so the analysis keeps its limit until the option
    // changes. The limit is written straight into the main window's analysis, with no call here to
    // repeat a construction already shown.
    connect(LongRecordsCheck, &QCheckBox::toggled, this, [this](bool on) {
        m_main->analysis().sampleLimit = on ? kor::kMaxLongSamples : kor::kMaxSamples;
    });
}

// ---- The clock of the constructions ---------------------------------------------

void OptionsDialog::buildTimeOptions()
{
    // A row of our own below long records: the interval or a time column, and
    // the numbers of the time axis.
    setFixedSize(width(), height() + 100);
    TimeGroup = group(this, "TimeGroup", QCoreApplication::translate("wb::OwnTexts", "Time"), QRect(4, 414, 516, 96));
    TimeIntervalRadio = radio(TimeGroup, "TimeIntervalRadio", QCoreApplication::translate("wb::OwnTexts", "Sample interval, s"),
                              QRect(8, 18, 236, 20), true);
    TimeIntervalEdit = new QLineEdit(TimeGroup);
    TimeIntervalEdit->setObjectName(QStringLiteral("TimeIntervalEdit"));
    TimeIntervalEdit->setGeometry(248, 16, 120, 22);
    TimeColumnRadio = radio(TimeGroup, "TimeColumnRadio", QCoreApplication::translate("wb::OwnTexts", "Time from the column"),
                            QRect(8, 44, 236, 20), false);
    TimeColumnBox = new QComboBox(TimeGroup);
    TimeColumnBox->setObjectName(QStringLiteral("TimeColumnBox"));
    TimeColumnBox->setGeometry(248, 42, 260, 22);
    TimeAxisNumbersCheck = check(TimeGroup, "TimeAxisNumbersCheck",
                                 QCoreApplication::translate("wb::OwnTexts", "Numbers on the time axis of the schedules"),
                                 QRect(8, 70, 500, 20), false);
    // Filled in before the connections below, so showing the present choice does not count as
    // choosing it.
    showTimeChoice();
    // Sent on Enter and when the field loses focus, so it often comes with an unchanged value,
    // which takeTimeInterval ignores. The take functions throw on bad input, and an exception must
    // not travel through Qt's signal delivery, hence guarded.
    connect(TimeIntervalEdit, &QLineEdit::editingFinished, this, [this] { kor::guarded(this, [this] { takeTimeInterval(); }); });
    connect(TimeIntervalRadio, &QRadioButton::toggled, this, [this](bool on) {
        // An empty column already means that the interval is in use, so there is nothing to
        // announce.
        if (!on || m_main->timeChoice().column.isEmpty()) return;
        m_main->timeChoice().column.clear();
        timeChanged();
    });
    connect(TimeColumnRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on) kor::guarded(this, [this] { takeTimeColumn(); });
    });
    // activated is sent for a pick by the user and not when refreshTimeColumns refills the list.
    // While the interval is selected a pick only waits in the box; selecting the column button
    // then takes it.
    connect(TimeColumnBox, qOverload<int>(&QComboBox::activated), this, [this] {
        if (TimeColumnRadio->isChecked()) kor::guarded(this, [this] { takeTimeColumn(); });
    });
    connect(TimeAxisNumbersCheck, &QCheckBox::toggled, this, [this](bool on) { m_main->showTimeAxisNumbers(on); });
}

// Shows the main window's choice without acting on it. Unblocked, selecting the column button
// would run takeTimeColumn, which checks the column against the table and, with no table open yet,
// would throw the stored column away.
void OptionsDialog::showTimeChoice()
{
    const kor::TimeChoice& c = m_main->timeChoice();
    const QSignalBlocker b1(TimeIntervalRadio), b2(TimeColumnRadio), b3(TimeColumnBox);
    TimeIntervalEdit->setText(kor::formatGeneral(c.interval));
    refreshTimeColumns();
    (c.column.isEmpty() ? TimeIntervalRadio : TimeColumnRadio)->setChecked(true);
}

// Refills the list with the cells of row 0, one for each column of the table, and keeps the
// selection. While the interval is in use the name to keep is the one now shown in the box, so it
// must be read before the box is cleared.
void OptionsDialog::refreshTimeColumns()
{
    const QSignalBlocker block(TimeColumnBox);
    const QString chosen = m_main->timeChoice().column.isEmpty() ? TimeColumnBox->currentText() : m_main->timeChoice().column;
    QStringList names;
    const kor::DataTable& table = m_main->table();
    for (int c = 0; c < table.colCount(); ++c) names.append(table.cell(c, 0));
    // A stored column the table lacks stays on the list, chosen.
    if (!chosen.isEmpty() && !names.contains(chosen)) names.prepend(chosen);
    TimeColumnBox->clear();
    TimeColumnBox->addItems(names);
    // indexOf gives -1 when no name was chosen, and the first column is then shown. With an empty
    // list, index 0 does not exist and the box stays without a selection.
    TimeColumnBox->setCurrentIndex(std::max(0, int(names.indexOf(chosen))));
}

// Takes the typed interval into the main window's choice. A chosen time column stays chosen: the
// new interval is kept for when the column is given up.
void OptionsDialog::takeTimeInterval()
{
    kor::TimeChoice& c = m_main->timeChoice();
    double v = 0;
    if (!kor::readInterval(TimeIntervalEdit->text(), &v)) {
        // Kept for the message, because the field is put back to the interval in force before the
        // error is thrown.
        const QString typed = TimeIntervalEdit->text();
        TimeIntervalEdit->setText(kor::formatGeneral(c.interval));
        throw kor::Error(QCoreApplication::translate("wb::OwnTexts", "The sample interval is a number of seconds above zero, not \"%1\".")
                             .arg(typed));
    }
    if (v == c.interval) return;
    c.interval = v;
    timeChanged();
}

// Makes the column named in the box the clock, but only after it was found and its times were
// checked. On failure the clock falls back to the interval, even if another column was in use
// before.
void OptionsDialog::takeTimeColumn()
{
    kor::TimeChoice& c = m_main->timeChoice();
    const QString name = TimeColumnBox->currentText();
    // Does not return: it ends in a throw, so the code after a call to it can rely on the check
    // having passed.
    const auto fallBack = [&](const QString& why) {
        {
            // Blocked so that the button's own handler does not clear the column as well; that is
            // done once, just below. The column button still reports being deselected, which its
            // handler ignores.
            const QSignalBlocker block(TimeIntervalRadio);
            TimeIntervalRadio->setChecked(true);
        }
        // If one column is in use and another is picked and refused, the first is dropped too and
        // the spectrum page is told. If the interval was already in use, nothing has changed and
        // only the error is raised.
        if (!c.column.isEmpty()) {
            c.column.clear();
            timeChanged();
        }
        throw kor::Error(why + QLatin1Char(' ') +
                         QCoreApplication::translate("wb::OwnTexts", "The sample interval of %1 s is used.").arg(kor::formatGeneral(c.interval)));
    };
    const kor::DataTable& table = m_main->table();
    const int column = kor::columnNamed(table, name);
    if (column < 0)
        fallBack(QCoreApplication::translate("wb::OwnTexts", "There is no time column to take: open a data base with one."));
    // The column's times checked to rise now, as every construction checks them.
    const QString failure = kor::failureOf([&] { kor::TimeBase::fromTimes(kor::columnSamples(table, column)); });
    if (!failure.isEmpty()) fallBack(QCoreApplication::translate("wb::OwnTexts", "The column \"%1\" cannot give the time: %2").arg(name, failure));
    // Comes after the checks, so picking the same column again tests its times anew but announces
    // no change.
    if (c.column == name) return;
    c.column = name;
    timeChanged();
}

// Passes a changed clock to the spectrum page if there is one. Code that alters timeChoice() has
// to call this itself, as nothing watches the value.
void OptionsDialog::timeChanged()
{
    if (FrequencyPage* spectrum = m_main->spectrumPage()) spectrum->followTime(m_main->timeChoice());
}

// The table may have changed since the dialog was last shown, so the column names are read again
// before it appears. The choice itself is not altered.
void OptionsDialog::showEvent(QShowEvent* e)
{
    refreshTimeColumns();
    QDialog::showEvent(e);
}

// The dialog's values are copied to the page before the two are tied together, so the stored
// option wins over the state the page was made with. The length goes first here too, so that the
// tail is switched on with the right length.
void OptionsDialog::linkTail(const TailControls& option, const TailControls& page)
{
    page.length->setValue(option.length->value());
    page.on->setChecked(option.on->isChecked());
    mirrorTail(option, page);
}

}  // namespace wb
