/*
 * Holds one table of boolean settings and puts it to two uses: designed() looks up a single entry,
 * and installDesigned() writes the whole table, plus the language, into a store that holds no
 * value yet. Both read the same list, so a freshly installed store and designed() agree.
 */
#include "workbench/Settings.h"

#include "core/error.h"

namespace wb {

const std::vector<DesignedValue>& designedValues()
{
    static const std::vector<DesignedValue> values = {
        {"ScreenForm", true},
        {"HT", false},
        {"GraphLegend", true},
        {"Graph3D", false},
        {"PPLegend", false},
        {"PPPLegend", false},
        {"5GRGraphsProperties", true},
        {"5GRTimeShow", true},
        {"GraphLineTypeThin", true},
        {"GraphLineTypeFat", false},
        {"PPLineTypeThin", true},
        {"PPLineTypeFat", false},
        {"PPPLineTypeThin", true},
        {"PPPLineTypeFat", false},
        {"5GraphsLineTypeThin", true},
        {"5GraphsLineTypeFat", false},
        {"PP2GS", false},
        {"PPP2GS", false},
    };
    return values;
}

bool designed(const char* name)
{
    for (const DesignedValue& v : designedValues())
        if (qstrcmp(v.name, name) == 0) return v.on;
    // A name missing from the table raises an error instead of passing for false; the match is
    // exact and case-sensitive.
    throw kor::Error(QStringLiteral("No designed setting \"%1\".").arg(QLatin1String(name)));
}

bool SettingsStore::installDesigned()
{
    SettingsStore store;
    if (store.holdsValues()) return false;
    store.writeText(QStringLiteral("Languages"), QStringLiteral("Eng"));
    for (const DesignedValue& v : designedValues()) store.writeBool(QLatin1String(v.name), v.on);
    store.sync();
    return true;
}

}  // namespace wb
