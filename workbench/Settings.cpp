/*
 * Moves the program's options between a StoredOptions and a settings store. One table of flags
 * drives the reading, the writing and the designed values, so a yes/no option added there reaches
 * all three. The language, the tails, long records and the time base are not in that table and
 * have code of their own on both sides. Reading goes in table order and reports progress through a
 * callback, while writing sorts the flags by their own write order. A store that holds no values
 * yet can first be filled with the designed language and flags.
 */
#include "workbench/Settings.h"

#include "core/error.h"
#include "core/numbers.h"

#include <algorithm>
#include <cmath>

namespace wb {

namespace {

const QString kLanguages = QStringLiteral("Languages");
const QString kLongRecords = QStringLiteral("LongRecords");
const QString kTimeInterval = QStringLiteral("TimeInterval");
const QString kTimeColumn = QStringLiteral("TimeColumn");
const QString kTimeAxisNumbers = QStringLiteral("TimeAxisNumbers");

// A stored interval: a number above zero with a point or a comma, else the designed one.
double storedInterval(const QString& text)
{
    // The result of readInterval decides, not v, so text it refuses gives the standard interval
    // whatever it left in v.
    double v = kor::kStandardInterval;
    return kor::readInterval(text, &v) ? v : kor::kStandardInterval;
}

// The tails' values: "1" or "0", and the length beside it.
struct TailValues {
    const char* name;
    // Member pointers let one loop serve both tails on any StoredOptions object.
    bool StoredOptions::*on;
    std::optional<int> StoredOptions::*length;
};
const TailValues kTails[] = {
    {"PPTail", &StoredOptions::phaseTail, &StoredOptions::phaseTailLength},
    {"PPPTail", &StoredOptions::pseudoPhaseTail, &StoredOptions::pseudoPhaseTailLength},
};

// "PPTail" gives the key "PPTailLength"; reader and writer both build it here, so the two cannot
// drift apart.
QString lengthName(const char* tail) { return QLatin1String(tail) + QStringLiteral("Length"); }

}  // namespace

const std::vector<StoredFlag>& storedFlags()
{
    using O = StoredOptions;
    // The last number of a row is its place in the writing order, 0 to 17 with no repeats: "HT" is
    // written first though it stands second here. The two names of a row differ, in case only, for
    // the phase and pseudo-phase legends.
    static const std::vector<StoredFlag> flags = {
        {&O::screenForm, "ScreenForm", "ScreenForm", true, 9},
        {&O::hideToolbar, "HT", "HT", false, 0},
        {&O::graphLegend, "GraphLegend", "GraphLegend", true, 1},
        {&O::graph3D, "Graph3D", "Graph3D", false, 2},
        {&O::phaseLegend, "PPLegend", "PPlegend", false, 3},
        {&O::pseudoPhaseLegend, "PPPLegend", "PPPlegend", false, 4},
        {&O::fiveProperties, "5GRGraphsProperties", "5GRGraphsProperties", true, 5},
        {&O::fiveTimeShow, "5GRTimeShow", "5GRTimeShow", true, 6},
        {&O::graphThin, "GraphLineTypeThin", "GraphLineTypeThin", true, 10},
        {&O::graphFat, "GraphLineTypeFat", "GraphLineTypeFat", false, 11},
        {&O::phaseThin, "PPLineTypeThin", "PPLineTypeThin", true, 12},
        {&O::phaseFat, "PPLineTypeFat", "PPLineTypeFat", false, 13},
        {&O::pseudoPhaseThin, "PPPLineTypeThin", "PPPLineTypeThin", true, 14},
        {&O::pseudoPhaseFat, "PPPLineTypeFat", "PPPLineTypeFat", false, 15},
        {&O::fiveThin, "5GraphsLineTypeThin", "5GraphsLineTypeThin", true, 16},
        {&O::fiveFat, "5GraphsLineTypeFat", "5GraphsLineTypeFat", false, 17},
        {&O::phaseTwoSchedules, "PP2GS", "PP2GS", false, 7},
        {&O::pseudoPhaseTwoSchedules, "PPP2GS", "PPP2GS", false, 8},
    };
    return flags;
}

const std::vector<DesignedValue>& designedValues()
{
    static const std::vector<DesignedValue> values = [] {
        std::vector<DesignedValue> out;
        for (const StoredFlag& f : storedFlags()) out.push_back({f.name, f.designed});
        return out;
    }();
    return values;
}

// Matches the name exactly, case included, and throws kor::Error for one that is not in the table.
bool designed(const char* name)
{
    for (const StoredFlag& f : storedFlags())
        if (qstrcmp(f.name, name) == 0) return f.designed;
    throw kor::Error(QStringLiteral("No designed setting \"%1\".").arg(QLatin1String(name)));
}

// The callback must not be empty. It runs once with null after the language, then once after each
// flag with that flag's member, when the field already has its new value; the tails and later
// values are read without a call.
void readStoredOptions(const kor::SettingsStore& store, StoredOptions& o,
                       const std::function<void(bool StoredOptions::*)>& read)
{
    o.language = store.readText(kLanguages);
    read(nullptr);
    for (const StoredFlag& f : storedFlags()) {
        o.*f.field = store.readBool(QLatin1String(f.readName));
        read(f.field);
    }
    for (const TailValues& t : kTails) {
        bool ok = false;
        const int length = store.readText(lengthName(t.name)).toInt(&ok);
        // Text that is no whole number leaves the length the caller had in o.
        if (ok) o.*t.length = length;
        o.*t.on = store.readText(QLatin1String(t.name)) == QStringLiteral("1");
    }
    o.longRecords = store.readText(kLongRecords) == QStringLiteral("1");
    o.time.interval = store.contains(kTimeInterval) ? storedInterval(store.readText(kTimeInterval)) : kor::kStandardInterval;
    o.time.column = store.readText(kTimeColumn);
    o.timeAxisNumbers = store.readText(kTimeAxisNumbers) == QStringLiteral("1");
}

void writeStoredOptions(kor::SettingsStore& store, const StoredOptions& o)
{
    std::vector<const StoredFlag*> order;
    for (const StoredFlag& f : storedFlags()) order.push_back(&f);
    // Pointers are sorted, so the shared table keeps its order. std::sort does not keep equal
    // items in place, so each write order has to stay unique.
    std::sort(order.begin(), order.end(), [](const StoredFlag* a, const StoredFlag* b) { return a->writeOrder < b->writeOrder; });
    for (const StoredFlag* f : order) store.writeBool(QLatin1String(f->name), o.*f->field);
    for (const TailValues& t : kTails) {
        store.writeText(QLatin1String(t.name), o.*t.on ? QStringLiteral("1") : QStringLiteral("0"));
        // A length that is not set writes nothing, and one already in the store stays there.
        if (const std::optional<int>& length = o.*t.length) store.writeText(lengthName(t.name), QString::number(*length));
    }
    store.writeText(kLongRecords, o.longRecords ? QStringLiteral("1") : QStringLiteral("0"));
    // The values of the time base stay out of a store that keeps the designed clock.
    if (o.time.interval != kor::kStandardInterval)
        store.writeText(kTimeInterval, kor::formatGeneral(o.time.interval, QLatin1Char('.')));
    else if (store.contains(kTimeInterval))
        store.remove(kTimeInterval);
    if (!o.time.column.isEmpty()) store.writeText(kTimeColumn, o.time.column);
    else if (store.contains(kTimeColumn)) store.remove(kTimeColumn);
    if (o.timeAxisNumbers) store.writeText(kTimeAxisNumbers, QStringLiteral("1"));
    else if (store.contains(kTimeAxisNumbers)) store.remove(kTimeAxisNumbers);
}

void writeStoredLanguage(kor::SettingsStore& store, const QString& code) { store.writeText(kLanguages, code); }

bool SettingsStore::installDesigned()
{
    SettingsStore store;
    // Must come before the first write, so that a store already in use keeps its values.
    if (store.holdsValues()) return false;
    writeStoredLanguage(store, QStringLiteral("Eng"));
    for (const StoredFlag& f : storedFlags()) store.writeBool(QLatin1String(f.name), f.designed);
    store.sync();
    return true;
}

}  // namespace wb
