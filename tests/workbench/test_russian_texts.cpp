// Under Russian no text of ours that a user meets in the workbench's
// windows stays English: the pages, the menus and their items, the tool
// tips, the options dialog and the management window. The designed texts
// that keep their English words are the only ones left.
#include "workbench/MainWindow.h"
#include "workbench/ManagementWindow.h"
#include "workbench/OptionsDialog.h"
#include "tests/common/window_checks.h"
#include "tests/workbench/test_options_support.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QRegularExpression>
#include <QToolButton>

using wbtest::ProgramScope;
using wbtest::StoreScope;

TEST(RussianTexts, NoTextOfOursStaysEnglish)
{
    StoreScope store;
    ProgramScope program;
    wb::MainWindow main;
    main.createManagementWindow();
    main.makeAllPages();
    wb::OptionsDialog& options = *main.optionsDialog();
    main.language() = QStringLiteral("Rus");  // as the stored language sets it at start
    options.applyLanguage(QStringLiteral("Rus"));
    QApplication::processEvents();  // the translations' change reaches every window
    // The designed texts that keep their English, and names and units.
    const QStringList kept{
        QStringLiteral("\"KORVANE\" system"),  QStringLiteral("KORVANE system help"), QStringLiteral("KORVANE converter"), QStringLiteral("Curve studio"),
        QStringLiteral("Management window"),   QStringLiteral("KORVANE"),           QStringLiteral("OK"),
        QStringLiteral("3D"),                  QStringLiteral("ms/p"),              QStringLiteral("Ctrl"),
        QStringLiteral("Shift"),               QStringLiteral("Alt"),               QStringLiteral("English"),
        // Qt's own, where its translation has none.
        QStringLiteral("Scroll Left"),         QStringLiteral("Scroll Right"),
    };
    const wb::LanguageWindows windows = options.languageWindows();
    for (QWidget* w : {windows.main, windows.options, windows.management}) {
        ASSERT_NE(w, nullptr);
        const QStringList english = kor::test::englishTexts(w, kept);
        EXPECT_TRUE(english.isEmpty()) << w->objectName().toStdString() << ": "
                                       << english.join(QStringLiteral(" | ")).toStdString();
    }
    // The tabs made after the switch take the language too.
    for (int tab = 0; tab < main.tabs()->count(); ++tab) main.tabs()->setCurrentIndex(tab);
    QApplication::processEvents();
    const QStringList later = kor::test::englishTexts(windows.main, kept);
    EXPECT_TRUE(later.isEmpty()) << later.join(QStringLiteral(" | ")).toStdString();
    // A tool button shows no caption: assistive tools read its tip.
    for (QToolButton* b : windows.main->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^ToolButton\\d$")))) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
        EXPECT_EQ(a->text(QAccessible::Name), b->toolTip()) << b->objectName().toStdString();
    }
    wb::useQtTranslation(QStringLiteral("Eng"));
}
