#pragma once
// The desktop of a benchmark's windows: a modal window of the workbench's own
// (the management window the first show may ask for) is not run, since no
// one is there to close it; everything else is the real desktop's.
#include "ui/desktop.h"

namespace kor::bench {

class NoModalWindows : public kor::Desktop {
public:
    int runModal(QDialog*) override { return 0; }
};

}  // namespace kor::bench
