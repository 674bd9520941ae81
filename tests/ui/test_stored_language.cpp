// The curve tool and the converter take the workbench's stored language and
// never make or change the store; the catalogues of a language load, and
// any other language leaves the English of the code.
#include "ui/settings_store.h"
#include "ui/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(StoredLanguage, ReadAndNeverWritten)
{
    const QString store = kor::SettingsStore::filePath();
    QFile::remove(store);
    EXPECT_EQ(kor::storedLanguage(), QString());
    EXPECT_FALSE(QFileInfo::exists(store)) << "reading the language made the store";

    QDir().mkpath(QFileInfo(store).path());
    for (const QByteArray& text : {QByteArray("[General]\nLanguages=Rus\nHT=1\n"), QByteArray("[General]\nLanguages=Eng\n"),
                                   QByteArray("[General]\nHT=0\n")}) {
        QFile f(store);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        const QString code = kor::storedLanguage();
        EXPECT_EQ(code, text.contains("Rus") ? QStringLiteral("Rus") : text.contains("Eng") ? QStringLiteral("Eng") : QString());
        EXPECT_EQ(bytesOf(store), text) << "the store changed";
    }
    QFile::remove(store);
}

TEST(StoredLanguage, CataloguesOfRussianLoadAndEnglishRemovesThem)
{
    const QString folder = QStringLiteral(KORVANE_BIN_DIR "/Languages");
    ASSERT_TRUE(kor::useTranslations(QStringLiteral("Rus"), folder, {QStringLiteral("korvane_ui")}));
    EXPECT_EQ(QCoreApplication::translate("kor::DelimitedImportDialog", "Delimiter:"), QStringLiteral("Разделитель:"));
    EXPECT_FALSE(kor::useTranslations(QStringLiteral("Eng"), folder, {QStringLiteral("korvane_ui")}));
    EXPECT_EQ(QCoreApplication::translate("kor::DelimitedImportDialog", "Delimiter:"), QStringLiteral("Delimiter:"));
    // A catalogue that is not there is told, and the others still load.
    EXPECT_FALSE(kor::useTranslations(QStringLiteral("Rus"), folder, {QStringLiteral("korvane_ui"), QStringLiteral("none")}));
    EXPECT_EQ(QCoreApplication::translate("kor::DelimitedImportDialog", "Delimiter:"), QStringLiteral("Разделитель:"));
    kor::useTranslations(QStringLiteral("Eng"), QString(), {});
}
