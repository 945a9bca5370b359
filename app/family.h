// The family ways of using Brenvola, chosen on the command line before the one-player game
// starts: the caller's board (--tabellone), card sheets printed to a PDF without a window
// (--stampa-cartelle N FILE.pdf), and the help (--help).
#pragma once

#include <optional>

namespace brenvola {

// Runs the way the command line asks for and returns the program's exit code; nothing when
// it asks for none of them, and the one-player game starts as always.
std::optional<int> RunFamilyWays(int& argc, char* argv[]);

}  // namespace brenvola
