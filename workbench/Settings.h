#pragma once
// The workbench's settings: the options' designed values and the store they
// are kept in, the suite's per-user store of ui/settings_store.h ("SoftWare"
// / "Korvane System"). The store is made by the installer's step,
// korvane-setup (which ./korvane run calls), with the designed values below;
// the program never creates it. Its presence switches the reading and
// writing of the options and the language choice.
#include "ui/settings_store.h"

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

class SettingsStore : public kor::SettingsStore {
public:
    // The installer's step: into a store that is missing or holds no value,
    // writes every designed value and "Languages" = "Eng". A store that holds
    // any value is left as it is. True when it wrote; kor::Error when the
    // store cannot be read or written.
    static bool installDesigned();
};

}  // namespace wb
