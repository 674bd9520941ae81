#pragma once
// The workbench's settings: the options as the store keeps them (one typed
// record, each value named once for reading and writing), their designed
// values, and the store they are kept in, the suite's per-user store of
// ui/settings_store.h ("SoftWare" / "Korvane System"). The store is made by
// the installer's step, korvane-setup (which ./korvane run calls), with the
// designed values below; the program never creates it. Its presence
// switches the reading and writing of the options and the language choice.
#include "core/timebase.h"
#include "ui/settings_store.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace wb {

// The options of the store, one field a value.
struct StoredOptions {
    QString language;  // "Languages": "Eng" or "Rus"
    bool screenForm = true, hideToolbar = false;
    bool graphLegend = true, graph3D = false, phaseLegend = false, pseudoPhaseLegend = false;
    bool fiveProperties = true, fiveTimeShow = true;
    // Of each line-type pair exactly one is written true.
    bool graphThin = true, graphFat = false, phaseThin = true, phaseFat = false;
    bool pseudoPhaseThin = true, pseudoPhaseFat = false, fiveThin = true, fiveFat = false;
    bool phaseTwoSchedules = false, pseudoPhaseTwoSchedules = false;
    // Values of our own: the portraits' tails, off where the store has none.
    bool phaseTail = false, pseudoPhaseTail = false;
    std::optional<int> phaseTailLength, pseudoPhaseTailLength;
    // "LongRecords": every number of a column read, beyond the designed limit.
    bool longRecords = false;
    // The clock of the constructions: "TimeInterval" (seconds, a point or a
    // comma before the fraction) and "TimeColumn" (a column's name in row 0),
    // both in the store only when they differ from the designed 0.5 s.
    kor::TimeChoice time;
    // "TimeAxisNumbers": numbers on the schedules' time axis ("1"), in the
    // store only when on.
    bool timeAxisNumbers = false;
};

// A boolean of the store: its field, its name as written and as read (the
// two legends are read as "PPlegend" and "PPPlegend"; names are matched
// without regard to case), its designed state and its place in the order of
// writing.
struct StoredFlag {
    bool StoredOptions::*field;
    const char* name;
    const char* readName;
    bool designed;
    int writeOrder;
};
// Every boolean of the store, in the order they are read.
const std::vector<StoredFlag>& storedFlags();

// A boolean with the state of its control when nothing is stored.
struct DesignedValue {
    const char* name;
    bool on;
};
// Every boolean of the store, as designed, in the order the dialog reads them.
const std::vector<DesignedValue>& designedValues();
// The designed state of one of them, named as in designedValues().
bool designed(const char* name);

// The options of a store read into `into` in the designed order (the
// language, the booleans, the values of our own), `read` told of the
// language (with a null field) and of each boolean as it is read; a value that cannot be read throws kor::Error and
// ends the reading there. The options written: the booleans in the designed
// order of writing, then the values of our own.
void readStoredOptions(const kor::SettingsStore& store, StoredOptions& into,
                       const std::function<void(bool StoredOptions::*)>& read);
void writeStoredOptions(kor::SettingsStore& store, const StoredOptions& options);
// The language choice alone.
void writeStoredLanguage(kor::SettingsStore& store, const QString& code);

class SettingsStore : public kor::SettingsStore {
public:
    // The installer's step: into a store that is missing or holds no value,
    // writes every designed value and "Languages" = "Eng". A store that holds
    // any value is left as it is. True when it wrote; kor::Error when the
    // store cannot be read or written.
    static bool installDesigned();
};

}  // namespace wb
