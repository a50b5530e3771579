#pragma once
// What loading the odds window's module needs of the host: Linux's dlopen,
// Windows' LoadLibrary (module_host_posix.cpp, module_host_windows.cpp).

#include <QString>

#include <filesystem>

namespace zarn::ui::module_host {

// Loads the file by its full path with every import bound now; on failure
// nullptr, with the host's reason.
void* open(const std::filesystem::path& file, QString& reason);
// An exported symbol's address, or nullptr.
void* symbol(void* module, const char* name);
void close(void* module);

} // namespace zarn::ui::module_host
