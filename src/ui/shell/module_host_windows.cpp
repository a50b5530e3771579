#include "ui/shell/module_host.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace zarn::ui::module_host {

namespace {

QString lastErrorText() {
    const DWORD error = GetLastError();
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString reason = n ? QString::fromWCharArray(text, static_cast<int>(n)).trimmed()
                       : QStringLiteral("error %1").arg(error);
    if (text) LocalFree(text);
    return reason;
}

} // namespace

// By its full path only. The DLLs it needs in turn are looked for in its own
// folder (the program's), the program's and System32, never in the working
// folder or along PATH. Windows binds every import at load; no dialog box
// comes up for a file it cannot load.
void* open(const std::filesystem::path& file, QString& reason) {
    // The search beside the DLL wants its full path written with backslashes.
    const std::filesystem::path native = std::filesystem::path(file).make_preferred();
    const UINT modes = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module =
        LoadLibraryExW(native.c_str(), nullptr,
                       LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (!module) reason = lastErrorText();
    SetErrorMode(modes);
    return module;
}

void* symbol(void* module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void close(void* module) {
    FreeLibrary(static_cast<HMODULE>(module));
}

} // namespace zarn::ui::module_host
