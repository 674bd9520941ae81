/*
 * Reads the stored interface language and swaps the application's installed translators.
 * useTranslations() first removes and deletes the set left by its previous call, so calls replace
 * one another instead of adding up.
 */
#include "ui/translations.h"

#include "ui/desktop.h"
#include "ui/settings_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <vector>

namespace kor {

QString storedLanguage()
{
    if (!SettingsStore::present()) return QString();
    try {
        return SettingsStore().readText(QStringLiteral("Languages"));
    } catch (...) {
        // A store that cannot be read leaves the built-in English.
        return QString();
    }
}

QString translationsFolder() { return QDir(desktop().programFolder()).filePath(QStringLiteral("Languages")); }

bool useTranslations(const QString& code, const QString& folder, const QStringList& names)
{
    static std::vector<QTranslator*> installed;
    for (QTranslator* t : installed) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    installed.clear();
    if (code != QLatin1String("Rus") || !QCoreApplication::instance()) return false;
    bool all = true;
    const auto load = [&](const QString& name, const QString& dir) {
        auto t = std::make_unique<QTranslator>();
        if (!t->load(name, dir)) return false;
        QCoreApplication::installTranslator(t.get());
        installed.push_back(t.release());
        return true;
    };
    // Qt's own catalogue goes in first because translators installed later are searched first; its
    // absence does not affect the result.
    load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // load() stands before "&& all" so that one missing catalogue does not keep the remaining ones
    // from being loaded.
    for (const QString& n : names) all = load(n + QStringLiteral("_ru"), folder) && all;
    return all;
}

}  // namespace kor
