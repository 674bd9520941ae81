// The settings store layer and the language files.
#include "workbench/Languages.h"
#include "workbench/Settings.h"
#include "core/error.h"
#include "tests/workbench/test_options_support.h"
#include "core/textfile.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>

using wb::SettingsStore;
using wbtest::StoreScope;

// Runs the settings store against a real configuration file and the language loader against real
// text files. A store test starts with a StoreScope, which removes the configuration file before
// and after it, so a test that needs stored values has to call create first. Values go in through
// the scope's own QSettings or through the store's writers, and are then read by a separate
// object, with sync in between. The language tests read the files of the source tree directly, or
// the copies that a ProgramScope puts in its temporary folder.
TEST(SettingsStore, LivesInTheTemporaryConfigFolderAndIsNeverCreatedByReading)
{
    StoreScope store;
    const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_FALSE(home.isEmpty());
    EXPECT_EQ(SettingsStore::filePath(), home + QStringLiteral("/SoftWare/Korvane System.conf"));
    EXPECT_FALSE(SettingsStore::present());
    {
        // With no file present a missing text reads as empty, while a missing boolean throws. The
        // inner block ends the store's life before the file is looked for, so a write as late as
        // its destructor would show too.
        SettingsStore s;
        EXPECT_TRUE(s.readText(QStringLiteral("Languages")).isEmpty());
        EXPECT_THROW(s.readBool(QStringLiteral("HT")), kor::Error);
    }
    EXPECT_FALSE(StoreScope::exists());
    store.create();
    EXPECT_TRUE(SettingsStore::present());
}

TEST(SettingsStore, BooleansReadAsAnyNonZeroIntegerAndStopOnAnythingElse)
{
    struct Case {
        const char* stored;
        int expected;  // 1 true, 0 false, -1 error
    };
    // The limits of the accepted range: 4294967295, the largest unsigned 32-bit value, is still
    // true and one more is an error, while -1 passes as non-zero. Spaces around the digits are
    // ignored; an empty text, a fraction or the word "true" is an error.
    const Case cases[] = {
        {"1", 1}, {"0", 0}, {"7", 1}, {"-1", 1}, {"4294967295", 1}, {" 1 ", 1},
        {"abc", -1}, {"1.5", -1}, {"", -1}, {"4294967296", -1}, {"true", -1},
    };
    for (const Case& c : cases) {
        // A new scope for each case, so the value of the case before cannot be read by mistake.
        StoreScope store;
        store.create({{QStringLiteral("HT"), QString::fromLatin1(c.stored)}});
        SettingsStore s;
        SCOPED_TRACE(c.stored);
        if (c.expected < 0) {
            try {
                s.readBool(QStringLiteral("HT"));
                ADD_FAILURE() << "no error";
            } catch (const kor::Error& e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("\"HT\""))) << e.message().toStdString();
            }
        } else {
            EXPECT_EQ(s.readBool(QStringLiteral("HT")), c.expected == 1);
        }
    }
}

TEST(SettingsStore, NamesMatchWithoutRegardToCaseAndWritingLeavesOneSpelling)
{
    StoreScope store;
    // Both names are stored in a spelling other than the one used to write them below, and the
    // flag as a number instead of a text.
    store.create({{QStringLiteral("PPLegend"), 1}, {QStringLiteral("languages"), QStringLiteral("Rus")}});
    {
        SettingsStore s;
        EXPECT_TRUE(s.readBool(QStringLiteral("PPlegend")));
        EXPECT_EQ(s.readText(QStringLiteral("Languages")), QStringLiteral("Rus"));
        s.writeBool(QStringLiteral("ppLEGEND"), false);
        s.writeText(QStringLiteral("Languages"), QStringLiteral("Eng"));
        // keys and raw open their own QSettings, so the writes have to be in the file before they
        // look.
        s.sync();
    }
    const QStringList keys = store.keys();
    // Still two keys after two writes: each write replaced the older spelling instead of adding a
    // second name beside it.
    EXPECT_EQ(keys.count(), 2) << keys.join(',').toStdString();
    EXPECT_TRUE(keys.contains(QStringLiteral("ppLEGEND")));
    EXPECT_EQ(store.raw(QStringLiteral("ppLEGEND")).toString(), QStringLiteral("0"));
    EXPECT_EQ(store.raw(QStringLiteral("Languages")).toString(), QStringLiteral("Eng"));
}

// Every value of the typed record goes to the store and comes back, each
// boolean under one name; the booleans are written in the designed order
// (the installer's step and a write name the same set).
TEST(SettingsStore, TheStoredOptionsComeBackFieldForField)
{
    StoreScope store;
    store.create();
    wb::StoredOptions written;
    written.language = QStringLiteral("Rus");
    // Each flag is stored as the opposite of its designed value, so a write that fell back on the
    // designed values would fail the comparison.
    for (const wb::StoredFlag& f : wb::storedFlags()) written.*f.field = !f.designed;
    written.phaseTail = true;
    written.phaseTailLength = 17;
    written.pseudoPhaseTailLength = 3;
    {
        SettingsStore s;
        wb::writeStoredOptions(s, written);
        wb::writeStoredLanguage(s, written.language);
        s.sync();
    }
    wb::StoredOptions back;
    int flags = 0;
    // The callback gets a member pointer for a flag that is read; adding up the non-null ones
    // gives the number of flags reported.
    wb::readStoredOptions(SettingsStore(), back, [&](bool wb::StoredOptions::*f) { flags += f != nullptr; });
    EXPECT_EQ(flags, 18);
    EXPECT_EQ(back.language, written.language);
    for (const wb::StoredFlag& f : wb::storedFlags()) EXPECT_EQ(back.*f.field, written.*f.field) << f.name;
    EXPECT_TRUE(back.phaseTail);
    EXPECT_FALSE(back.pseudoPhaseTail);
    EXPECT_EQ(back.phaseTailLength, 17);
    EXPECT_EQ(back.pseudoPhaseTailLength, 3);
    QStringList keys = store.keys();
    // 24 names in all. A boolean stored under two spellings would raise the count.
    EXPECT_EQ(keys.size(), 18 + 4 + 1 + 1) << keys.join(',').toStdString();
    // The write order is a permutation of the read order.
    std::vector<int> order;
    for (const wb::StoredFlag& f : wb::storedFlags()) order.push_back(f.writeOrder);
    std::sort(order.begin(), order.end());
    // Once sorted, the orders must be exactly 0, 1, 2 and so on. A duplicate such as 0, 1, 1, 3
    // fails at index 2.
    for (int i = 0; i < int(order.size()); ++i) EXPECT_EQ(order[size_t(i)], i);
}

TEST(LanguageFiles, BothHoldTheEntriesInOrderWithTheFixedTexts)
{
    const QString folder = QStringLiteral(KORVANE_SOURCE_DIR "/resources/Languages/");
    const QStringList eng = kor::readTextLines(folder + QStringLiteral("Eng.ln"));
    const QStringList rus = kor::readTextLines(folder + QStringLiteral("Rus.ln"));
    // Fatal on a wrong count, because the fixed indexes below reach 54 and would run past the end
    // of a shorter list.
    ASSERT_EQ(eng.size(), wb::kLanguageEntries);
    ASSERT_EQ(rus.size(), wb::kLanguageEntries);
    // Texts that commands compare with.
    EXPECT_EQ(rus[4], QStringLiteral("Построить"));
    EXPECT_NE(eng[4], QStringLiteral("Построить"));
    EXPECT_EQ(rus[19], QStringLiteral("Выход"));
    EXPECT_NE(eng[19], QStringLiteral("Выход"));
    EXPECT_EQ(eng[7], QStringLiteral("Stop"));
    EXPECT_EQ(rus[7], QStringLiteral("Пауза"));
    // The English file repeats the designed captions.
    EXPECT_EQ(eng[4], QStringLiteral("Construct"));
    EXPECT_EQ(eng[30], QStringLiteral("Pseudo-phase portait"));
    EXPECT_EQ(eng[54], QStringLiteral("Open managment window when program starts"));
    // Every Russian line but the language names is Russian text.
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (int i = 0; i < rus.size(); ++i) {
        EXPECT_FALSE(rus[i].trimmed().isEmpty()) << i;
        if (i == 43) continue;  // "English" is named in its own language
        EXPECT_FALSE(rus[i].contains(latin)) << i << ' ' << rus[i].toStdString();
    }
    // Written by the text file conventions: CR LF after every line.
    QFile f(folder + QStringLiteral("Rus.ln"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The raw bytes are needed here, since the list of lines no longer shows how each line ended.
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.count("\r\n"), wb::kLanguageEntries);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
}

TEST(LanguageFiles, MissingAndShortFilesGiveTheirErrors)
{
    wbtest::ProgramScope program;
    EXPECT_EQ(wb::languageFilePath(QStringLiteral("Rus")), program.file(QStringLiteral("Languages/Rus.ln")));
    const wb::LanguageFile rus = wb::LanguageFile::load(QStringLiteral("Rus"));
    EXPECT_EQ(rus.count(), 55);
    EXPECT_EQ(rus.line(4), QStringLiteral("Построить"));
    // Removes the scope's own copy; the file in the source tree stays.
    QFile::remove(program.file(QStringLiteral("Languages/Rus.ln")));
    EXPECT_THROW(wb::LanguageFile::load(QStringLiteral("Rus")), kor::Error);

    const wb::LanguageFile shortFile = wb::LanguageFile::fromLines(QStringLiteral("x.ln"), {QStringLiteral("a")});
    try {
        shortFile.line(1);
        ADD_FAILURE();
    } catch (const kor::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("no line 1"))) << e.message().toStdString();
    }
}

TEST(LanguageFiles, MnemonicMarksAreDroppedFromHintsAndCaptions)
{
    // A single & goes and the letter after it stays, at the start or inside a word; a doubled &&
    // leaves one literal &.
    EXPECT_EQ(wb::withoutMnemonic(QStringLiteral("&Open data base")), QStringLiteral("Open data base"));
    EXPECT_EQ(wb::withoutMnemonic(QStringLiteral("E&xit")), QStringLiteral("Exit"));
    EXPECT_EQ(wb::withoutMnemonic(QStringLiteral("A && B")), QStringLiteral("A & B"));
}
