/*
 * Reads and writes named values in a per-user QSettings store, matching names without regard to
 * case. Reads go through findKey(), which turns the asked name into the spelling held in the
 * store. Writes and removals walk the cached list of names and change list and store together, so
 * later lookups stay right without listing again. Changes are sure to be in the file only after
 * sync(), which is also where a failed write is reported.
 */
#include "ui/settings_store.h"

#include "core/error.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace kor {

namespace {
const char* const kOrganisation = "SoftWare";
const char* const kApplication = "Korvane System";

// QSettings throws nothing itself: it records the first error it meets, which is turned into an
// exception here. `what` is the verb put into the message, "read" or "write".
void checkStatus(const QSettings& s, const char* what)
{
    if (s.status() == QSettings::AccessError)
        throw kor::Error(QStringLiteral("Cannot %1 the settings store \"%2\": access denied.")
                             .arg(QLatin1String(what), s.fileName()));
    if (s.status() == QSettings::FormatError)
        throw kor::Error(QStringLiteral("Cannot %1 the settings store \"%2\": the file is damaged.")
                             .arg(QLatin1String(what), s.fileName()));
}
}  // namespace

SettingsStore::SettingsStore()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(kOrganisation),
                 QLatin1String(kApplication))
{
}

QString SettingsStore::filePath()
{
    // Where QSettings keeps a user's native store on this platform, told
    // without opening it: opening reads the whole file.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
           QLatin1String(kOrganisation) + QLatin1Char('/') + QLatin1String(kApplication) + QStringLiteral(".conf");
}

bool SettingsStore::present()
{
    // A folder of that name does not count as a store.
    const QFileInfo fi(filePath());
    return fi.exists() && fi.isFile();
}

QString SettingsStore::findKey(const QString& name) const
{
    // The spelling the program writes is found by itself; only another
    // spelling is looked for among the store's names, listed once, and only
    // among those of the same length.
    if (m_settings.contains(name)) return name;
    for (const QString& k : names())
        if (k.size() == name.size() && k.compare(name, Qt::CaseInsensitive) == 0) return k;
    return QString();
}

// Returns the cache itself, not a copy, because write() and remove() edit it in place. childKeys()
// gives top-level names only, none inside groups.
QStringList& SettingsStore::names() const
{
    if (!m_listed) {
        m_names = m_settings.childKeys();
        m_listed = true;
    }
    return m_names;
}

QString SettingsStore::readText(const QString& name) const
{
    checkStatus(m_settings, "read");
    const QString key = findKey(name);
    if (key.isEmpty()) return QString();
    const QVariant v = m_settings.value(key);
    // A text with commas comes back from an INI file as a list.
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

bool SettingsStore::readBool(const QString& name) const
{
    checkStatus(m_settings, "read");
    const QString key = findKey(name);
    if (key.isEmpty())
        throw kor::Error(QStringLiteral("The settings store has no value \"%1\".").arg(name));
    const QVariant v = m_settings.value(key);
    bool ok = false;
    qint64 n = 0;
    // An INI file gives numbers back as text, so "1" arrives as a string, while a value set in
    // this run is still an int. Text such as " 0 " reads as false, "4294967295" as true, and "yes"
    // throws.
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::LongLong
        || v.typeId() == QMetaType::Bool) {
        n = v.toLongLong(&ok);
    } else if (v.typeId() == QMetaType::QString) {
        n = v.toString().trimmed().toLongLong(&ok, 10);
    }
    // A 32-bit value, read as signed or unsigned.
    if (!ok || n < qint64(INT32_MIN) || n > qint64(UINT32_MAX))
        throw kor::Error(QStringLiteral("Invalid data type for \"%1\" in the settings store: a whole number "
                                        "(1 or 0) is expected.")
                             .arg(name));
    return n != 0;
}

void SettingsStore::write(const QString& name, const QVariant& value)
{
    QStringList& keys = names();
    keys.removeIf([&](const QString& k) {
        if (k == name || k.size() != name.size() || k.compare(name, Qt::CaseInsensitive) != 0) return false;
        m_settings.remove(k);
        return true;
    });
    // Asked before setValue(), after which the name would always be found and a new one never
    // listed. With "PPlegend" stored, writing "PPLegend" drops the old spelling above and appends
    // the new one here.
    if (!m_settings.contains(name)) keys.append(name);
    m_settings.setValue(name, value);
}

void SettingsStore::writeBool(const QString& name, bool value) { write(name, value ? 1 : 0); }

void SettingsStore::writeText(const QString& name, const QString& value) { write(name, value); }

void SettingsStore::sync()
{
    m_settings.sync();
    checkStatus(m_settings, "write");
}

bool SettingsStore::holdsValues() const
{
    checkStatus(m_settings, "read");
    // Unlike names(), this counts values inside groups too.
    return !m_settings.allKeys().isEmpty();
}

void SettingsStore::remove(const QString& name)
{
    QStringList& keys = names();
    // The exact spelling goes as well, where write() spares it.
    keys.removeIf([&](const QString& k) {
        if (k.size() != name.size() || k.compare(name, Qt::CaseInsensitive) != 0) return false;
        m_settings.remove(k);
        return true;
    });
}

}  // namespace kor
