#pragma once

#include <optional>

namespace app {

// Reads the program's command line as a GNU program's, before the application object exists,
// so that it needs no display: -h/--help and --version print their answer and end the run
// (status 0, or 1 when the answer cannot be written), and an unknown option, Qt's own among
// them, ends it with status 2 and a line naming it. Other words are ignored. Returns the exit
// status when the run is to end there, nothing when the window is to open.
std::optional<int> answerCommandLine(int argc, char **argv);

} // namespace app
