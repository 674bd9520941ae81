// Handlers and start-up hooks of the main window whose work is not written
// yet. Each section moves to the file of its own work when that is written
// (the schedule and its runs, the portraits, the five schedules, projects,
// options and languages, the management window, pictures and printing):
// delete the function here and define it there.
#include "Main.h"

namespace wb {



}  // namespace wb
