// Handlers and start-up hooks of the main window whose work is not written
// yet. Each section moves to the file of its own work when that is written
// (the schedule and its runs, the portraits, the five schedules, projects,
// options and languages, the management window, pictures and printing):
// delete the function here and define it there.
#include "Main.h"

namespace wb {

// ------------------------------------------------------------------ phase portrait
void TForm1::Button5Click() {}
void TForm1::Button3Click() {}
void TForm1::Button4Click() {}
void TForm1::Timer2Timer() {}

// ------------------------------------------------------------------ pseudo-phase portrait
void TForm1::Button6Click() {}
void TForm1::Button7Click() {}
void TForm1::Button8Click() {}
void TForm1::Timer3Timer() {}
void TForm1::timerend2() {}

// ------------------------------------------------------------------ five schedules
void TForm1::Button9Click() {}
void TForm1::Button10Click() {}
void TForm1::Button11Click() {}
void TForm1::Timer4Timer() {}
void TForm1::Timer5Timer() {}
void TForm1::t45e(QTimer*) {}


}  // namespace wb
