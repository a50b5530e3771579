#pragma once
// What main() does before anything else: answers --help and --version, and
// moves into the player's folder, so that every file the program names
// relative to the working folder is there.

#include <optional>

namespace zarn::app {

// The exit code when the program ends here (--help, --version, a wrong
// command line, a folder that cannot be entered); nothing when it goes on.
std::optional<int> enterPlayerFolder(int argc, char** argv);

} // namespace zarn::app
