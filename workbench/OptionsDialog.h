#pragma once
// The options dialog (TForm4).
//
// Chart appearance, the tool bar, the management
// window at start and the interface language. Every choice acts on the main
// window at the moment its control changes state, whether clicked or set from
// code (reading the settings applies them this way). The choices persist in
// the settings store: readSettings() reads them at the main window's first show,
// writeSettings() stores them when it closes.
#include "workbench/PageValues.h"
#include "workbench/Languages.h"
#include "workbench/Settings.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include <utility>
#include <vector>

namespace wb {

class SettingsStore;

class Shell;
class TabPage;

class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    // main: the window the options act on. The dialog is a window of its own
    // (no parent), shown over the main window.
    explicit OptionsDialog(Shell& main);
    // The language last applied ("Rus", "Eng"), empty for none.
    const QString& shownLanguage() const { return m_shownLanguage; }

    // Reads the settings store into the controls, each through its handler.
    // Without the store nothing is read and the language choice is disabled.
    // A missing or damaged value stops the reading with kor::Error; the values
    // before it stay applied.
    // (razm)
    void readSettings();
    // "Fat portait" of the phase (else the pseudo-phase) portrait chose Fat
    // or Thin; a choice already made is not made again.
    void choosePortraitLines(bool phase, bool fat);
    // Stores the controls' states, when the store exists (the main window's closing).
    void writeSettings();
    // Applies the language "Rus" or "Eng" from its file; empty: nothing.
    // Throws kor::Error when the file cannot be read or is too short.
    // (landvibor)
    void applyLanguage(const QString& lan);

    // The language choice ("English", "Russian"): the texts applied at once.
    void RadioButton3Click();
    void RadioButton4Click();

    // The windows whose texts a language sets, besides this dialog.
    // Where the texts of our own controls are shown.
    QList<QObject*> ownTextRoots();
    LanguageWindows languageWindows();

    // A page of the main window whose controls were just made takes the
    // options and the language shown.
    void showOn(TabPage& page);

    // "General"
    QGroupBox* GroupBox8 = nullptr;
    QGroupBox* GroupBox3 = nullptr;  // "Language"
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QGroupBox* GroupBox7 = nullptr;  // "Menu"
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox10 = nullptr;
    // "Schedule"
    QGroupBox* GroupBox4 = nullptr;
    QGroupBox* GroupBox1 = nullptr;  // "Visual"
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;  // "Line type"
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    // "Phase portrait"
    QGroupBox* GroupBox5 = nullptr;
    QGroupBox* GroupBox9 = nullptr;  // "Visual"
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox8 = nullptr;
    QGroupBox* GroupBox6 = nullptr;  // "Line type"
    QRadioButton* RadioButton5 = nullptr;
    QRadioButton* RadioButton6 = nullptr;
    // "Pseudo-phase portait"
    QGroupBox* GroupBox10 = nullptr;
    QGroupBox* GroupBox12 = nullptr;  // "Visual"
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox9 = nullptr;
    QGroupBox* GroupBox11 = nullptr;  // "Line type"
    QRadioButton* RadioButton7 = nullptr;
    QRadioButton* RadioButton8 = nullptr;
    // "5 Schedules"
    QGroupBox* GroupBox13 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QCheckBox* CheckBox7 = nullptr;
    QGroupBox* GroupBox14 = nullptr;  // "Line type"
    QRadioButton* RadioButton9 = nullptr;
    QRadioButton* RadioButton10 = nullptr;

    QPushButton* Button1 = nullptr;  // "OK"

    // "Tail" of the phase and pseudo-phase portraits, in a row below the
    // designed groups (values "PPTail", "PPTailLength", "PPPTail",
    // "PPPTailLength"); each pair shows the same choice as its tab's.
    QGroupBox* TailGroup = nullptr;
    TailControls PhaseTail, PseudoPhaseTail;

    // "Long records", in a row of its own below the tail (value
    // "LongRecords", off unless stored "1"): every number of a long column
    // is used and drawn, up to 100 million, in place of at most 65535.
    QGroupBox* LongRecordsGroup = nullptr;
    QCheckBox* LongRecordsCheck = nullptr;

    // "Time", a row of its own below long records: the clock of every
    // construction (the T labels, the readout, the cursors, Export curves,
    // the filters' Hz, the statistics, the spectrum's starting choice), the
    // sample interval (values "TimeInterval", 0.5 s unless stored) or a time
    // column of the table by its name ("TimeColumn"), checked to rise when
    // chosen; and numbers on the schedules' time axis ("TimeAxisNumbers", off
    // unless stored "1").
    QGroupBox* TimeGroup = nullptr;
    QRadioButton* TimeIntervalRadio = nullptr;
    QLineEdit* TimeIntervalEdit = nullptr;
    QRadioButton* TimeColumnRadio = nullptr;
    QComboBox* TimeColumnBox = nullptr;
    QCheckBox* TimeAxisNumbersCheck = nullptr;
    // The time column's list filled again from the table, the choice kept.
    void refreshTimeColumns();

private:
    // Handlers, one per control; each runs on every change of its control's state.
    void Button1Click();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void CheckBox4Click();
    void CheckBox5Click();
    void CheckBox6Click();
    void CheckBox7Click();
    void CheckBox8Click();
    void CheckBox9Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton5Click();
    void RadioButton6Click();
    void RadioButton7Click();
    void RadioButton8Click();
    void RadioButton9Click();
    void RadioButton10Click();
    void storeLanguage(const QString& code);
    void buildTailOptions();
    void buildLongRecordsOption();
    void buildTimeOptions();
    // The interval typed, or the column chosen, made the window's clock; a
    // number that is none or a column that does not rise is told, and the
    // clock stays as it was (the interval, for a column).
    void takeTimeInterval();
    void takeTimeColumn();
    // The time controls showing the window's clock.
    void showTimeChoice();
    // The clock changed: the spectrum tab follows it.
    void timeChanged();
    // The control of each boolean of the store.
    std::vector<std::pair<bool StoredOptions::*, QAbstractButton*>> storedControls() const;
    // From one interface language to the other, when `from` is the one in use.
    void switchLanguage(const QString& from, const QString& to);
    // The portraits' line type, thin or fat, on their tab when it is made.
    void phaseWidth(bool fat);
    void pseudoPhaseWidth(bool fat);
    // The option's tail given to a tab's, then each follows the other.
    static void linkTail(const TailControls& option, const TailControls& page);
    void showEvent(QShowEvent* e) override;
    Shell* m_main;
    QString m_shownLanguage;  // the language last applied ("Rus", "Eng"), empty for none
};

// Selects b (its partner is deselected) or, with on false, only deselects it,
// leaving the pair with none selected.
void setRadio(QRadioButton* b, bool on);

}  // namespace wb
