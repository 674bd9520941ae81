// The settings store with many names and several spellings of one, and the
// language texts in labels.
#include "workbench/Languages.h"
#include "workbench/MainWindow.h"
#include "workbench/OptionsDialog.h"
#include "workbench/PhasePage.h"
#include "workbench/Settings.h"
#include "tests/workbench/test_options_support.h"

#include <gtest/gtest.h>

#include <QLabel>

using wb::SettingsStore;
using wbtest::StoreScope;

// Names are found in any spelling among thousands of others, each spelling
// of the name that is written is removed, and a name written under another
// spelling is found in that spelling afterwards.
TEST(SettingsStore, ManyNamesAndSeveralSpellingsOfOne)
{
    StoreScope store;
    // The store's path, told without opening it, is the one QSettings uses.
    EXPECT_EQ(SettingsStore::filePath(), QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("SoftWare"),
                                                   QStringLiteral("Korvane System"))
                                             .fileName());
    QList<QPair<QString, QVariant>> values;
    for (int i = 0; i < 5000; ++i) values.append({QStringLiteral("Stray%1").arg(i), i});
    values.append({QStringLiteral("pplegend"), 1});
    values.append({QStringLiteral("PPLEGEND"), 1});
    values.append({QStringLiteral("Languages"), QStringLiteral("Rus")});
    store.create(values);
    {
        SettingsStore s;
        EXPECT_TRUE(s.readBool(QStringLiteral("PPlegend")));
        EXPECT_EQ(s.readText(QStringLiteral("LANGUAGES")), QStringLiteral("Rus"));
        EXPECT_EQ(s.readText(QStringLiteral("stray4999")), QStringLiteral("4999"));
        EXPECT_EQ(s.readText(QStringLiteral("Missing")), QString());
        s.writeBool(QStringLiteral("PPlegend"), false);
        EXPECT_FALSE(s.readBool(QStringLiteral("ppLegend")));
        s.writeText(QStringLiteral("languages"), QStringLiteral("Eng"));
        EXPECT_EQ(s.readText(QStringLiteral("Languages")), QStringLiteral("Eng"));
        s.writeText(QStringLiteral("Fresh"), QStringLiteral("1"));
        EXPECT_EQ(s.readText(QStringLiteral("FRESH")), QStringLiteral("1"));
        s.sync();
    }
    const QStringList keys = store.keys();
    EXPECT_EQ(keys.filter(QStringLiteral("pplegend"), Qt::CaseInsensitive), QStringList{QStringLiteral("PPlegend")});
    EXPECT_EQ(keys.filter(QStringLiteral("languages"), Qt::CaseInsensitive), QStringList{QStringLiteral("languages")});
    EXPECT_EQ(keys.size(), 5003);
}

// A language file's text goes into a label as plain text: markup in it is
// shown as written, not drawn.
TEST(LanguageFiles, LabelsShowTheirTextAsWritten)
{
    StoreScope store;
    wb::MainWindow w;
    w.makeAllPages();
    QStringList lines;
    for (int i = 0; i < wb::kLanguageEntries; ++i) lines.append(QStringLiteral("<b>entry %1</b><img src=\"x\">").arg(i));
    wb::applyLanguage(wb::LanguageFile::fromLines(QStringLiteral("x.ln"), lines), w.optionsDialog()->languageWindows());
    EXPECT_EQ(w.phasePage()->Label3->text(), lines[17]);
    const QList<QLabel*> labels = w.findChildren<QLabel*>();
    int set = 0;
    for (const QLabel* l : labels) {
        if (!lines.contains(l->text())) continue;
        ++set;
        EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();
    }
    EXPECT_GE(set, 3);
}
