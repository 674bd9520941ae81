// The options survive a closing and a new start: the states of the dialog's
// controls written to the store are the states a fresh dialog reads back,
// every control at once. Each control gets its own pattern of states over
// four rounds, so no two controls can change places unnoticed and every
// control is seen both on and off.
#include "workbench/MainWindow.h"
#include "workbench/OptionsDialog.h"
#include "tests/common/fake_desktop.h"
#include "tests/workbench/test_options_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>

using wbtest::StoreScope;

namespace {

// A check box, or a Thin/Fat pair (on: Thin chosen).
struct Control {
    const char* name;
    QCheckBox* wb::OptionsDialog::*box;
    QRadioButton* wb::OptionsDialog::*thin;
    QRadioButton* wb::OptionsDialog::*fat;
};

const Control kControls[] = {
    {"ScreenForm", &wb::OptionsDialog::CheckBox10, nullptr, nullptr},
    {"HT", &wb::OptionsDialog::CheckBox3, nullptr, nullptr},
    {"GraphLegend", &wb::OptionsDialog::CheckBox2, nullptr, nullptr},
    {"Graph3D", &wb::OptionsDialog::CheckBox1, nullptr, nullptr},
    {"PPLegend", &wb::OptionsDialog::CheckBox4, nullptr, nullptr},
    {"PPPLegend", &wb::OptionsDialog::CheckBox5, nullptr, nullptr},
    {"5GRGraphsProperties", &wb::OptionsDialog::CheckBox6, nullptr, nullptr},
    {"5GRTimeShow", &wb::OptionsDialog::CheckBox7, nullptr, nullptr},
    {"PP2GS", &wb::OptionsDialog::CheckBox8, nullptr, nullptr},
    {"PPP2GS", &wb::OptionsDialog::CheckBox9, nullptr, nullptr},
    {"GraphLineType", nullptr, &wb::OptionsDialog::RadioButton1, &wb::OptionsDialog::RadioButton2},
    {"PPLineType", nullptr, &wb::OptionsDialog::RadioButton5, &wb::OptionsDialog::RadioButton6},
    {"PPPLineType", nullptr, &wb::OptionsDialog::RadioButton7, &wb::OptionsDialog::RadioButton8},
    {"5GraphsLineType", nullptr, &wb::OptionsDialog::RadioButton9, &wb::OptionsDialog::RadioButton10},
};

void set(wb::OptionsDialog& dialog, const Control& c, bool on)
{
    if (c.box) (dialog.*c.box)->setChecked(on);
    else (on ? dialog.*c.thin : dialog.*c.fat)->setChecked(true);
}

// The state, or -1 for a pair with neither or both chosen.
int state(wb::OptionsDialog& dialog, const Control& c)
{
    if (c.box) return (dialog.*c.box)->isChecked();
    const bool thin = (dialog.*c.thin)->isChecked(), fat = (dialog.*c.fat)->isChecked();
    return thin == fat ? -1 : thin;
}

}  // namespace

TEST(SettingsRoundTrip, AFreshDialogReadsBackEveryControlAsWritten)
{
    constexpr int kControlCount = int(sizeof kControls / sizeof kControls[0]);
    static_assert(kControlCount < 16, "four rounds give 15 distinct patterns");
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // Control i is on in round r when bit r of i + 1 is set.
        const auto wanted = [round](int i) { return ((i + 1) >> round & 1) != 0; };
        StoreScope store;
        store.create();
        kor::FakeDesktop dialogs;
        {
            wb::MainWindow before;
            for (int i = 0; i < kControlCount; ++i) set(*before.optionsDialog(), kControls[i], wanted(i));
            before.optionsDialog()->writeSettings();
        }
        wb::MainWindow after;
        after.optionsDialog()->readSettings();
        for (int i = 0; i < kControlCount; ++i)
            EXPECT_EQ(state(*after.optionsDialog(), kControls[i]), int(wanted(i))) << kControls[i].name;
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    }
}
