/*
 * Finds the loaded module whose image holds the address without taking a reference on it, then
 * asks for its full file name; any failure gives an empty path.
 */
#include "support/module_file.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

namespace zarn::testing {

std::filesystem::path moduleFileOf(const void* address) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module))
        return {};
    std::wstring name(32768, L'\0');
    const DWORD n = GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
    // A count equal to the buffer size means the name was cut short, so it counts as failure.
    if (n == 0 || n >= name.size()) return {};
    name.resize(n);
    return name;
}

} // namespace zarn::testing
