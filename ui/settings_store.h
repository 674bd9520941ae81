#pragma once
// The suite's per-user settings store: QSettings in the platform's native
// format under organisation "SoftWare", application "Korvane System" (on
// Linux the INI file $XDG_CONFIG_HOME/SoftWare/Korvane System.conf). The
// workbench keeps its options here (workbench/Settings.h); the workbench and
// the converter keep what their open dialogs remember (ui/file_memory.h).
//
// The store is made by the installer's step, korvane-setup; the programs
// never create it. Its presence switches reading and writing.
//
// Value names are matched without regard to case ("PPlegend" finds
// "PPLegend"). Booleans are stored as the integers 1 and 0; on reading any
// non-zero integer is true.
#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>

namespace kor {

class SettingsStore {
public:
    // The store's file (whether it exists or not).
    static QString filePath();
    // True when the store exists.
    static bool present();
    // A store larger than this is not read: it holds far more than the
    // programs ever write, and reading it whole would take seconds and
    // hundreds of megabytes. Reading or writing it throws kor::Error with
    // its size; the programs then work on with their designed values.
    static constexpr qint64 kMaxBytes = 1 << 20;
    // With this set (korvane_batch sets it), the store is read and never
    // written: what the program writes is kept in memory for the rest of the
    // run and read back from there, and the file stays as it was.
    static void setReadOnly(bool on);
    static bool readOnly();

    SettingsStore();

    // The text of a value; empty text when there is none.
    QString readText(const QString& name) const;
    // Throws kor::Error when the value is missing or is not a 32-bit integer.
    bool readBool(const QString& name) const;
    // True when the store holds the value (under any spelling).
    bool contains(const QString& name) const;
    // True when the store holds any value; kor::Error when it cannot be read.
    bool holdsValues() const;

    // Writes under exactly this spelling; other spellings of the same name
    // are removed so that one value remains.
    void writeBool(const QString& name, bool value);
    void writeText(const QString& name, const QString& value);
    // Removes the value under every spelling.
    void remove(const QString& name);
    // Puts the changes into the file; throws kor::Error when that fails.
    void sync();

private:
    // The store as QSettings reads it; kor::Error when it is too large.
    QSettings& settings() const;
    // The key as spelled in the store, or an empty string.
    QString findKey(const QString& name) const;
    // What the run wrote while the store is read-only: the value, or an
    // invalid QVariant for one removed; null when the run did not write it.
    const QVariant* written(const QString& name) const;
    QVariant value(const QString& name) const;
    // The store's names, listed once when a name is not found as spelled.
    QStringList& names() const;
    void write(const QString& name, const QVariant& value);

    std::unique_ptr<QSettings> m_settings;  // null for a store too large to read
    qint64 m_tooLarge = 0;                  // the size of a store too large to read
    mutable QStringList m_names;
    mutable bool m_listed = false;
};

}  // namespace kor
