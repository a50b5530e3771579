#include "dbread_host.h"

#include "boundary/windows_text.h"
#include "reader/engine/sql_engine.h"
#include "reader/sandbox/reader_sandbox.h"

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <vector>

namespace zarn::dbread {

void useHostArguments(int& argc, char**& argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return;
    // Kept for the whole run, as the C runtime keeps its own.
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    for (int i = 0; i < count; ++i)
        texts.push_back(windows_text::utf8(wide[i]));
    LocalFree(wide);
    for (auto& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    argc = count;
    argv = pointers.data();
}

// libmdb opens with the C runtime, which takes names in the system's code
// page: a name beyond it goes by its short form.
std::string openablePath(const std::string& file) {
    const std::wstring name = windows_text::wide(file);
    const auto inCodePage = [](const std::wstring& text, std::string& out) {
        BOOL lossy = FALSE;
        const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, nullptr,
                                          0, nullptr, &lossy);
        if (n <= 0 || lossy) return false;
        out.assign(static_cast<std::size_t>(n), '\0');
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, out.data(), n, nullptr,
                            nullptr);
        out.pop_back();
        return true;
    };
    std::string out;
    if (inCodePage(name, out)) return out;
    std::wstring shortName(32768, L'\0');
    const DWORD n =
        GetShortPathNameW(name.c_str(), shortName.data(), static_cast<DWORD>(shortName.size()));
    if (n > 0 && n < shortName.size()) {
        shortName.resize(n);
        if (inCodePage(shortName, out)) return out;
    }
    return file;
}

bool writeAll(int fd, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const int n =
            ::_write(fd, text.data() + done,
                     static_cast<unsigned>(std::min<std::size_t>(text.size() - done, 1u << 30)));
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The C runtime's heap keeps what is freed.
void keepFreedMemory() {}

// Our rows go out byte for byte: no text mode on the way.
int setStdoutAside() {
    const int out = ::_dup(1);
    if (out < 0 || ::_dup2(2, 1) < 0) return -1;
    ::_setmode(out, _O_BINARY);
    return out;
}

std::string confineAround(reader::OpenedDatabase& database, int out) {
    reader::SqlEngine::seedBeforeConfinement();
    return reader::confineReader(database.descriptor(), {out, 1, 2});
}

} // namespace zarn::dbread
