#pragma once
// Where the program's companions are: found from the running program's own
// place, never through PATH. Installed, <prefix>/bin/zarn has the reader and
// the odds window's module in <prefix>/lib/zarn and the sample database in <prefix>/share/zarn; in
// the build folder the reader stands beside the program and the sample is the one the build made.

#include <filesystem>

namespace zarn::platform {

// The folder of the running executable; empty when it cannot be told.
std::filesystem::path programFolder();

// The isolated database reader; the installed one when present, else the
// one beside the program; empty when the program's place cannot be told.
std::filesystem::path readerProgram();

// The module of the Weapon Odds window, found as the reader is (installed
// beside it, in the build beside the program).
inline constexpr char kOddsModuleName[] = "zarn-odds.so";
std::filesystem::path oddsModule();

// The shipped sample Weapons.mdb; empty when there is none.
std::filesystem::path sampleDatabase();

} // namespace zarn::platform
