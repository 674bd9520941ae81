#pragma once
// The workbench's per-user settings store: QSettings in the platform's native
// format under organisation "SoftWare", application "Korvane System" (on Linux
// the INI file $XDG_CONFIG_HOME/SoftWare/Korvane System.conf).
//
// The store is made by the installer's step, korvane-setup (which ./korvane
// run calls), with the designed values below; the program never creates it.
// Its presence switches the reading and writing of the options and the
// language choice.
//
// Value names are matched without regard to case ("PPlegend" finds
// "PPLegend"). Booleans are stored as the integers 1 and 0; on reading any
// non-zero integer is true.
#include <QSettings>
#include <QStringList>
#include <QString>

#include <vector>

namespace wb {

// A boolean of the store with the state of its control when nothing is
// stored (the options dialog's designed state).
struct DesignedValue {
    const char* name;
    bool on;
};
// Every boolean of the store, as designed, in the order the dialog reads them.
const std::vector<DesignedValue>& designedValues();
// The designed state of one of them, named as in designedValues().
bool designed(const char* name);

class SettingsStore {
public:
    // The store's file (whether it exists or not).
    static QString filePath();
    // True when the store exists.
    static bool present();

    SettingsStore();

    // The text of a value; empty text when there is none.
    QString readText(const QString& name) const;
    // Throws kor::Error when the value is missing or is not a 32-bit integer.
    bool readBool(const QString& name) const;

    // Writes under exactly this spelling; other spellings of the same name
    // are removed so that one value remains.
    void writeBool(const QString& name, bool value);
    void writeText(const QString& name, const QString& value);
    // Puts the changes into the file; throws kor::Error when that fails.
    void sync();

    // The installer's step: into a store that is missing or holds no value,
    // writes every designed value and "Languages" = "Eng". A store that holds
    // any value is left as it is. True when it wrote; kor::Error when the
    // store cannot be read or written.
    static bool installDesigned();

private:
    // The key as spelled in the store, or an empty string.
    QString findKey(const QString& name) const;
    // The store's names, listed once when a name is not found as spelled.
    QStringList& names() const;
    void write(const QString& name, const QVariant& value);

    mutable QSettings m_settings;
    mutable QStringList m_names;
    mutable bool m_listed = false;
};

}  // namespace wb
