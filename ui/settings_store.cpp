/*
 * Keeps settings in the user's native QSettings store, matching names without regard to case.
 * Reads go through value(), which asks the values of a read-only run first and then the store by
 * way of findKey(); writes and removals go to one or the other, by a switch that all objects
 * share. A store above the size limit is not opened, and settings() throws when it is needed. The
 * stored names are listed once per object, and write() and remove() keep that list in step.
 * value(), holdsValues() and sync() turn a bad status of the store into a kor::Error.
 */
#include "ui/settings_store.h"

#include "core/error.h"

#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QStringList>

namespace kor {

namespace {
// Both the QSettings object and filePath() are built from these two names; if they differed, the
// size check would look at another file than the one opened.
const char* const kOrganisation = "SoftWare";
const char* const kApplication = "Korvane System";

void checkStatus(const QSettings& s, const char* what)
{
    if (s.status() == QSettings::AccessError)
        throw kor::Error(QStringLiteral("Cannot %1 the settings store \"%2\": access denied.")
                             .arg(QLatin1String(what), s.fileName()));
    if (s.status() == QSettings::FormatError)
        throw kor::Error(QStringLiteral("Cannot %1 the settings store \"%2\": the file is damaged.")
                             .arg(QLatin1String(what), s.fileName()));
}
bool g_readOnly = false;

// What a read-only run wrote, by the name in lower case (names are matched
// without regard to case); an invalid value for one removed.
QHash<QString, QVariant>& runValues()
{
    static QHash<QString, QVariant> values;
    return values;
}

QString megabytes(qint64 bytes) { return QString::number(double(bytes) / (1 << 20), 'f', 1); }
}  // namespace

void SettingsStore::setReadOnly(bool on)
{
    g_readOnly = on;
    // Leaving a read-only run drops what it wrote, so later reads see the store again.
    if (!on) runValues().clear();
}

bool SettingsStore::readOnly() { return g_readOnly; }

SettingsStore::SettingsStore()
{
    // QSettings reads the whole file as it is made; the size is told first.
    const QFileInfo fi(filePath());
    // A file of exactly kMaxBytes is still opened. Above that m_settings stays null and the size
    // is kept for the message in settings().
    if (fi.isFile() && fi.size() > kMaxBytes) {
        m_tooLarge = fi.size();
        return;
    }
    m_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QLatin1String(kOrganisation), QLatin1String(kApplication));
}

QSettings& SettingsStore::settings() const
{
    if (!m_settings)
        throw kor::Error(QStringLiteral("The settings store \"%1\" is not read: it is %2 MB, more than the %3 MB "
                                        "a store of settings may take.")
                             .arg(excerptPath(filePath()), megabytes(m_tooLarge), megabytes(kMaxBytes)));
    return *m_settings;
}

const QVariant* SettingsStore::written(const QString& name) const
{
    // Null means the run has not touched the name and the store decides; a pointer to an invalid
    // value means the run removed it. The pointer leads into the hash, so use it before the next
    // write.
    if (!g_readOnly) return nullptr;
    const auto it = runValues().constFind(name.toLower());
    return it == runValues().cend() ? nullptr : &*it;
}

bool SettingsStore::contains(const QString& name) const
{
    if (const QVariant* w = written(name)) return w->isValid();
    return !findKey(name).isEmpty();
}

QVariant SettingsStore::value(const QString& name) const
{
    // Asked before settings(), so a value written in a read-only run can be read even when the
    // store is too large to open.
    if (const QVariant* w = written(name)) return *w;
    checkStatus(settings(), "read");
    const QString key = findKey(name);
    return key.isEmpty() ? QVariant() : settings().value(key);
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
    const QFileInfo fi(filePath());
    return fi.exists() && fi.isFile();
}

QString SettingsStore::findKey(const QString& name) const
{
    // The spelling the program writes is found by itself; only another
    // spelling is looked for among the store's names, listed once, and only
    // among those of the same length.
    if (settings().contains(name)) return name;
    for (const QString& k : names())
        if (k.size() == name.size() && k.compare(name, Qt::CaseInsensitive) == 0) return k;
    return QString();
}

QStringList& SettingsStore::names() const
{
    if (!m_listed) {
        m_names = settings().childKeys();
        m_listed = true;
    }
    return m_names;
}

QString SettingsStore::readText(const QString& name) const
{
    const QVariant v = value(name);
    if (!v.isValid()) return QString();
    // A text with commas comes back from an INI file as a list.
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

bool SettingsStore::readBool(const QString& name) const
{
    const QVariant v = value(name);
    if (!v.isValid())
        throw kor::Error(QStringLiteral("The settings store has no value \"%1\".").arg(name));
    bool ok = false;
    qint64 n = 0;
    if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::UInt || v.typeId() == QMetaType::LongLong
        || v.typeId() == QMetaType::Bool) {
        n = v.toLongLong(&ok);
    } else if (v.typeId() == QMetaType::QString) {
        // Text must be a whole decimal number once trimmed: " 1 " gives 1, while "yes" or an empty
        // text leaves ok false and throws below.
        n = v.toString().trimmed().toLongLong(&ok, 10);
    }
    // A 32-bit value, read as signed or unsigned.
    if (!ok || n < qint64(INT32_MIN) || n > qint64(UINT32_MAX))
        throw kor::Error(QStringLiteral("Invalid data type for \"%1\" in the settings store: a whole number "
                                        "(1 or 0) is expected.")
                             .arg(name));
    // Any number but 0 is true: -1 and 4294967295 both pass the range check, 4294967296 does not.
    return n != 0;
}

void SettingsStore::write(const QString& name, const QVariant& value)
{
    if (g_readOnly) {
        runValues().insert(name.toLower(), value);
        return;
    }
    QSettings& s = settings();
    QStringList& keys = names();
    // Other spellings go from the store and the list together, so one name keeps one value:
    // writing "Width" over a stored "width" leaves "Width" alone.
    keys.removeIf([&](const QString& k) {
        if (k == name || k.size() != name.size() || k.compare(name, Qt::CaseInsensitive) != 0) return false;
        s.remove(k);
        return true;
    });
    // Asked before setValue, after which the name would always be found and a new one would be
    // missing from the list.
    if (!s.contains(name)) keys.append(name);
    s.setValue(name, value);
}

void SettingsStore::writeBool(const QString& name, bool value) { write(name, value ? 1 : 0); }

void SettingsStore::writeText(const QString& name, const QString& value) { write(name, value); }

void SettingsStore::sync()
{
    if (g_readOnly) return;
    // setValue returns no result, so a failed write shows in the status once sync has tried to
    // write the file.
    settings().sync();
    checkStatus(settings(), "write");
}

bool SettingsStore::holdsValues() const
{
    if (g_readOnly)
        for (const QVariant& v : std::as_const(runValues()))
            if (v.isValid()) return true;
    checkStatus(settings(), "read");
    return !settings().allKeys().isEmpty();
}

void SettingsStore::remove(const QString& name)
{
    if (g_readOnly) {
        // The invalid value hides the stored one for this run; erasing the entry instead would let
        // it show through again.
        runValues().insert(name.toLower(), QVariant());
        return;
    }
    QSettings& s = settings();
    QStringList& keys = names();
    keys.removeIf([&](const QString& k) {
        if (k.size() != name.size() || k.compare(name, Qt::CaseInsensitive) != 0) return false;
        s.remove(k);
        return true;
    });
}

}  // namespace kor
