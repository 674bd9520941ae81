// The options survive a closing and a new start: the states of the dialog's
// controls written to the store are the states a fresh dialog reads back,
// every control at once. Each control gets its own pattern of states over
// four rounds, so no two controls can change places unnoticed and every
// control is seen both on and off.
#include "Main.h"
#include "Options.h"
#include "fake_dialogs.h"
#include "test_options_support.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QRadioButton>

using wbtest::StoreScope;

namespace {

// A check box, or a Thin/Fat pair (on: Thin chosen).
struct Control {
    const char* name;
    QCheckBox* wb::TForm4::*box;
    QRadioButton* wb::TForm4::*thin;
    QRadioButton* wb::TForm4::*fat;
};

const Control kControls[] = {
    {"ScreenForm", &wb::TForm4::CheckBox10, nullptr, nullptr},
    {"HT", &wb::TForm4::CheckBox3, nullptr, nullptr},
    {"GraphLegend", &wb::TForm4::CheckBox2, nullptr, nullptr},
    {"Graph3D", &wb::TForm4::CheckBox1, nullptr, nullptr},
    {"PPLegend", &wb::TForm4::CheckBox4, nullptr, nullptr},
    {"PPPLegend", &wb::TForm4::CheckBox5, nullptr, nullptr},
    {"5GRGraphsProperties", &wb::TForm4::CheckBox6, nullptr, nullptr},
    {"5GRTimeShow", &wb::TForm4::CheckBox7, nullptr, nullptr},
    {"PP2GS", &wb::TForm4::CheckBox8, nullptr, nullptr},
    {"PPP2GS", &wb::TForm4::CheckBox9, nullptr, nullptr},
    {"GraphLineType", nullptr, &wb::TForm4::RadioButton1, &wb::TForm4::RadioButton2},
    {"PPLineType", nullptr, &wb::TForm4::RadioButton5, &wb::TForm4::RadioButton6},
    {"PPPLineType", nullptr, &wb::TForm4::RadioButton7, &wb::TForm4::RadioButton8},
    {"5GraphsLineType", nullptr, &wb::TForm4::RadioButton9, &wb::TForm4::RadioButton10},
};

void set(wb::TForm4& dialog, const Control& c, bool on)
{
    if (c.box) (dialog.*c.box)->setChecked(on);
    else (on ? dialog.*c.thin : dialog.*c.fat)->setChecked(true);
}

// The state, or -1 for a pair with neither or both chosen.
int state(wb::TForm4& dialog, const Control& c)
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
        kor::FakeDialogs dialogs;
        {
            wb::TForm1 before;
            for (int i = 0; i < kControlCount; ++i) set(*before.Form4, kControls[i], wanted(i));
            before.Form4->writeSettings();
        }
        wb::TForm1 after;
        after.Form4->razm();
        for (int i = 0; i < kControlCount; ++i)
            EXPECT_EQ(state(*after.Form4, kControls[i]), int(wanted(i))) << kControls[i].name;
        EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
    }
}
