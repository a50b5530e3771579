#pragma once
// Which loaded file (program, shared library, DLL) holds an address: tests
// that a class comes from the module the program loaded, not from itself.

#include <filesystem>

namespace zarn::testing {

// Empty when no loaded file holds it.
std::filesystem::path moduleFileOf(const void* address);

} // namespace zarn::testing
