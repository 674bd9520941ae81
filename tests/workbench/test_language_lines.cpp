// A language file whose line N reads "L<N>": every control of the table
// below shows the line its entry names, in each of the four windows a
// language sets, copies and copies of copies included.
#include "workbench/MainWindow.h"
#include "workbench/OptionsDialog.h"
#include "tests/common/fake_desktop.h"
#include "tests/workbench/test_options_support.h"
#include "core/textfile.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>

using wbtest::ProgramScope;
using wbtest::StoreScope;

namespace {

// The text a control shows: "Name" (an action's caption, a menu's, group's,
// button's or label's text, a tab page's tab), "Name.hint" (an action's tool
// tip) or "caption" (the window's title).
QString shownText(QWidget* window, const QString& target)
{
    if (target == QLatin1String("caption")) return window->windowTitle();
    const QStringList parts = target.split(QLatin1Char('.'));
    QObject* o = wb::findInWindow(window, parts[0]);
    if (!o) return QStringLiteral("<no %1>").arg(parts[0]);
    if (auto* a = qobject_cast<QAction*>(o)) return parts.size() > 1 ? a->toolTip() : a->text();
    if (auto* m = qobject_cast<QMenu*>(o)) return m->title().remove(QLatin1Char('&'));  // less the Alt mark
    if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    auto* page = qobject_cast<QWidget*>(o);
    for (QObject* p = page ? page->parent() : nullptr; p; p = p->parent())
        if (auto* tabs = qobject_cast<QTabWidget*>(p)) return tabs->tabText(tabs->indexOf(page));
    return QStringLiteral("<no text for %1>").arg(target);
}

}  // namespace

TEST(LanguageLines, EveryControlShowsTheLineOfItsEntry)
{
    StoreScope store;
    ProgramScope program;
    QStringList lines;
    for (int n = 0; n < wb::kLanguageEntries; ++n) lines << QStringLiteral("L%1").arg(n);
    kor::writeTextLines(program.file(QStringLiteral("Languages/Rus.ln")), lines);

    kor::FakeDesktop& dialogs = program;  // answers the dialogs too
    wb::MainWindow main;
    main.createManagementWindow();
    wb::OptionsDialog& options = *main.optionsDialog();
    options.applyLanguage(QStringLiteral("Rus"));
    // The pages not shown yet make their controls now, and take the language.
    main.makeAllPages();
    const wb::LanguageWindows windows = options.languageWindows();

    struct Row {
        char window;  // m main, o options, g management window, a about box
        const char* target;
        int line;
    };
    const Row rows[] = {
        {'m', "GroupBox3", 0},          {'m', "SaveProjectasAction", 1}, {'m', "SaveProjectasAction.hint", 1},
        {'m', "CheckBox3", 3},          {'m', "Label18", 3},             {'m', "Button6", 4},
        {'m', "GroupBox8", 5},          {'m', "AbortAction", 6},         {'m', "Button8", 7},
        {'m', "Servise1", 9},           {'m', "HelpAction.hint", 10},    {'m', "OpenAction.hint", 11},
        {'m', "RadioButton6", 13},      {'m', "TabSheet5", 14},          {'m', "RadioButton7", 15},
        {'m', "RadioButton8", 16},      {'m', "Label8", 17},             {'m', "ExitAction.hint", 19},
        {'m', "AboutAction.hint", 21},  {'m', "TabSheet3", 24},          {'m', "ClearAction", 25},
        {'m', "CheckBox5", 26},         {'m', "OpenProjectAction", 29},  {'m', "TabSheet4", 30},
        {'m', "Edit7", 31},             {'m', "RedoAction", 33},         {'m', "ools1", 45},
        {'m', "GroupBox11", 49},        {'m', "CheckBox8", 50},          {'m', "CheckBox9", 51},
        {'m', "CheckBox10", 52},        {'g', "Button1", 11},            {'g', "Button8", 14},
        {'g', "Button5", 19},           {'g', "Button3", 30},            {'g', "caption", 53},
        {'a', "caption", 21},           {'o', "caption", 20},            {'o', "GroupBox13", 14},
        {'o', "GroupBox4", 23},         {'o', "GroupBox10", 30},         {'o', "GroupBox7", 35},
        {'o', "GroupBox11", 37},        {'o', "RadioButton7", 38},       {'o', "RadioButton8", 39},
        {'o', "GroupBox12", 40},        {'o', "CheckBox5", 41},          {'o', "RadioButton4", 44},
        {'o', "CheckBox7", 47},         {'o', "CheckBox9", 48},          {'o', "CheckBox10", 54},
    };
    for (const Row& r : rows) {
        QWidget* w = r.window == 'm' ? windows.main
                     : r.window == 'o' ? windows.options
                     : r.window == 'g' ? windows.management
                                       : windows.about;
        ASSERT_NE(w, nullptr) << r.window;
        EXPECT_EQ(shownText(w, QLatin1String(r.target)), QStringLiteral("L%1").arg(r.line))
            << r.window << ":" << r.target;
    }

    // The file dialogs' titles: open a data base (line 27), open a project
    // (29), save a project as (1); each dialog is cancelled.
    main.menuAction("OpenAction")->trigger();
    main.menuAction("OpenProjectAction")->trigger();
    main.menuAction("SaveProjectasAction")->setEnabled(true);  // as with a table loaded
    main.menuAction("SaveProjectasAction")->trigger();
    ASSERT_EQ(dialogs.fileRequests.size(), 3);
    EXPECT_EQ(dialogs.fileRequests[0].title, QStringLiteral("L27"));
    EXPECT_EQ(dialogs.fileRequests[1].title, QStringLiteral("L29"));
    EXPECT_EQ(dialogs.fileRequests[2].title, QStringLiteral("L1"));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join('\n').toStdString();
}
