// A stand-in for the reader on Windows, started by the reader run like the
// real one: `zarn_reader_standin -- FILE WHAT` behaves as WHAT says.
//   args     one row for each argument it was given, as UTF-8
//   env      one row for each variable of its environment
//   exitN    a well-formed list of one row, then exit status N
//   hang     waits forever
//   flood    writes without end
//   crash    writes through a null pointer
//   spawn    tries to start a second process: a row "started" or "refused"
//   job      whether it runs in a job, and the job's limits, a row each
//   memory   takes memory in blocks of 64 MB until it gets no more: a row
//            with the number of megabytes it got

#include "boundary/row_stream.h"
#include "boundary/windows_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <shellapi.h>
#include <string>
#include <vector>

namespace {

void write(const std::string& text) {
    DWORD n = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), static_cast<DWORD>(text.size()), &n,
              nullptr);
}

void rows(const std::vector<std::string>& cells) {
    zarn::data::ResultTable table{{"Value"}, {}};
    for (const auto& cell : cells)
        table.rows.push_back({cell});
    write(zarn::data::encodeRows(table));
}

std::vector<std::string> arguments() {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i)
        args.push_back(zarn::windows_text::utf8(wide[i]));
    LocalFree(wide);
    return args;
}

} // namespace

int main() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    const std::vector<std::string> args = arguments();
    const std::string what = args.size() > 3 ? args[3] : "";
    if (what == "args") {
        rows(std::vector<std::string>(args.begin() + 1, args.end()));
    } else if (what == "env") {
        std::vector<std::string> variables;
        for (wchar_t *block = GetEnvironmentStringsW(), *e = block; *e; e += wcslen(e) + 1)
            variables.push_back(zarn::windows_text::utf8(e));
        rows(variables);
    } else if (what.rfind("exit", 0) == 0) {
        rows({"one"});
        return std::atoi(what.c_str() + 4);
    } else if (what == "hang") {
        Sleep(INFINITE);
    } else if (what == "flood") {
        const std::string block(1 << 16, 'x');
        for (;;)
            write(block);
    } else if (what == "crash") {
        *static_cast<volatile int*>(nullptr) = 1;
    } else if (what == "spawn") {
        std::wstring line = L"cmd.exe /c exit 0";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        const bool started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE,
                                            CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info);
        if (started) {
            WaitForSingleObject(info.hProcess, 5000);
            CloseHandle(info.hThread);
            CloseHandle(info.hProcess);
        }
        rows({started ? "started" : "refused"});
    } else if (what == "job") {
        BOOL inJob = FALSE;
        IsProcessInJob(GetCurrentProcess(), nullptr, &inJob);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        std::vector<std::string> told = {inJob ? "in a job" : "in no job"};
        if (QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &limits,
                                      sizeof limits, nullptr)) {
            const DWORD flags = limits.BasicLimitInformation.LimitFlags;
            if (flags & JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE) told.push_back("kill on close");
            if (flags & JOB_OBJECT_LIMIT_ACTIVE_PROCESS)
                told.push_back("processes " +
                               std::to_string(limits.BasicLimitInformation.ActiveProcessLimit));
            if (flags & JOB_OBJECT_LIMIT_PROCESS_MEMORY)
                told.push_back("memory " + std::to_string(limits.ProcessMemoryLimit >> 20));
        }
        rows(told);
    } else if (what == "memory") {
        std::size_t megabytes = 0;
        while (megabytes < 8192) {
            void* block =
                VirtualAlloc(nullptr, 64u << 20, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
            if (!block) break;
            megabytes += 64;
        }
        rows({std::to_string(megabytes)});
    }
    return 0;
}
