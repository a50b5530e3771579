// Windows: the reader is started by CreateProcess with nothing inherited but
// its output pipe and the null device, in a job object that confines it: the
// job allows it no second process, caps its memory, gives it no access to
// the desktop's shared state, and kills it when we let go of the job. Its
// token is a restricted copy of ours at low integrity where the system
// allows one, so that it cannot write where the player's files are.

#include "data/reader_run.h"

#include "boundary/windows_text.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <future>
#include <memory>
#include <utility>

namespace zarn::data {
namespace {

using windows_text::utf8;
using windows_text::wide;

using Clock = std::chrono::steady_clock;
constexpr std::size_t kMaxOutput = 64u << 20; // far beyond any weapon list
constexpr SIZE_T kMemoryLimit = SIZE_T{2} << 30;
// The code a killed reader ends with (the value NTSTATUS gives a timeout).
constexpr UINT kKilledCode = 0xC0000102;

std::string besideOwnExecutable() {
    std::wstring self(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (n == 0 || n >= self.size()) return "zarn-dbread.exe";
    self.resize(n);
    const std::size_t slash = self.find_last_of(L"\\/");
    return utf8(slash == std::wstring::npos ? std::wstring(L".") : self.substr(0, slash)) +
           "\\zarn-dbread.exe";
}

// The child gets none of our environment (libmdb reads MDBPATH and friends
// from it) but the system's own folder, without which some of Windows' own
// libraries do not load.
std::vector<std::string> childEnvironment() {
    std::vector<std::string> env;
    wchar_t root[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(L"SystemRoot", root, MAX_PATH);
    if (n > 0 && n < MAX_PATH) env.push_back("SystemRoot=" + utf8(std::wstring(root, n)));
    return env;
}

} // namespace

ReaderLaunch ReaderLaunch::of(const std::string& exe, std::chrono::milliseconds limit) {
    return {exe.empty() ? besideOwnExecutable() : exe, childEnvironment(), limit};
}

namespace {

// One argument as the C runtime's command line parser gives it back.
void appendQuoted(std::wstring& line, const std::wstring& arg) {
    if (!line.empty()) line += L' ';
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    for (std::size_t i = 0;; ++i) {
        std::size_t backslashes = 0;
        while (i < arg.size() && arg[i] == L'\\') {
            ++i;
            ++backslashes;
        }
        if (i == arg.size()) {
            line.append(backslashes * 2, L'\\');
            break;
        }
        if (arg[i] == L'"')
            line.append(backslashes * 2 + 1, L'\\');
        else
            line.append(backslashes, L'\\');
        line += arg[i];
    }
    line += L'"';
}

std::wstring environmentBlock(const std::vector<std::string>& env) {
    std::wstring block;
    for (const auto& entry : env)
        block += wide(entry) + L'\0';
    block += L'\0';
    if (env.empty()) block += L'\0';
    return block;
}

struct Handle {
    HANDLE h = nullptr;
    Handle() = default;
    explicit Handle(HANDLE handle) : h(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : h(other.h) { other.h = nullptr; }
    Handle& operator=(Handle&& other) noexcept {
        std::swap(h, other.h);
        return *this;
    }
    ~Handle() {
        if (h) CloseHandle(h);
    }
    explicit operator bool() const { return h != nullptr; }
};

// The job: kill on close, one process, a memory cap, no desktop state.
Handle confiningJob() {
    Handle job(CreateJobObjectW(nullptr, nullptr));
    if (!job) return job;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_ACTIVE_PROCESS |
        JOB_OBJECT_LIMIT_PROCESS_MEMORY | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    limits.BasicLimitInformation.ActiveProcessLimit = 1;
    limits.ProcessMemoryLimit = kMemoryLimit;
    if (!SetInformationJobObject(job.h, JobObjectExtendedLimitInformation, &limits, sizeof limits))
        return Handle();
    JOBOBJECT_BASIC_UI_RESTRICTIONS ui{};
    ui.UIRestrictionsClass = JOB_OBJECT_UILIMIT_DESKTOP | JOB_OBJECT_UILIMIT_DISPLAYSETTINGS |
                             JOB_OBJECT_UILIMIT_EXITWINDOWS | JOB_OBJECT_UILIMIT_GLOBALATOMS |
                             JOB_OBJECT_UILIMIT_HANDLES | JOB_OBJECT_UILIMIT_READCLIPBOARD |
                             JOB_OBJECT_UILIMIT_SYSTEMPARAMETERS |
                             JOB_OBJECT_UILIMIT_WRITECLIPBOARD;
    SetInformationJobObject(job.h, JobObjectBasicUIRestrictions, &ui, sizeof ui); // best effort
    return job;
}

// A copy of our token without privileges or administrators' rights, at low
// integrity; nothing where the system gives none (then the job alone
// confines the reader).
Handle restrictedToken() {
    HANDLE own = nullptr;
    if (!OpenProcessToken(
            GetCurrentProcess(),
            TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_ASSIGN_PRIMARY | TOKEN_ADJUST_DEFAULT, &own))
        return Handle();
    Handle ownToken(own);
    HANDLE restricted = nullptr;
    if (!CreateRestrictedToken(own, DISABLE_MAX_PRIVILEGE | LUA_TOKEN, 0, nullptr, 0, nullptr, 0,
                               nullptr, &restricted))
        return Handle();
    Handle token(restricted);
    SID_IDENTIFIER_AUTHORITY label = SECURITY_MANDATORY_LABEL_AUTHORITY;
    PSID low = nullptr;
    if (AllocateAndInitializeSid(&label, 1, SECURITY_MANDATORY_LOW_RID, 0, 0, 0, 0, 0, 0, 0,
                                 &low)) {
        TOKEN_MANDATORY_LABEL integrity{};
        integrity.Label.Attributes = SE_GROUP_INTEGRITY;
        integrity.Label.Sid = low;
        SetTokenInformation(token.h, TokenIntegrityLevel, &integrity,
                            static_cast<DWORD>(sizeof integrity + GetLengthSid(low)));
        FreeSid(low);
    }
    return token;
}

struct SpawnedReader {
    Handle job;
    Handle process;
    Handle rows; // the read end of its output
    std::string failure;
};

// Starts the child suspended, only its standard handles inherited, and lets
// it run once it is in the job.
bool startSuspended(const ReaderLaunch& launch, std::wstring line, HANDLE input, HANDLE output,
                    HANDLE errors, SpawnedReader& child) {
    HANDLE inherited[] = {input, output};
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::unique_ptr<char[]> storage(new char[size]);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.get());
    if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size)) return false;
    const bool listed = UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                                  inherited, sizeof inherited, nullptr, nullptr);
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input;
    startup.StartupInfo.hStdOutput = output;
    startup.StartupInfo.hStdError = errors;
    startup.lpAttributeList = listed ? attributes : nullptr;
    const DWORD flags = CREATE_SUSPENDED | CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT |
                        (listed ? EXTENDED_STARTUPINFO_PRESENT : 0);
    std::wstring env = environmentBlock(launch.env);
    const std::wstring exe = wide(launch.exe);
    PROCESS_INFORMATION info{};
    BOOL started = FALSE;
    if (Handle token = restrictedToken())
        started = CreateProcessAsUserW(token.h, exe.c_str(), line.data(), nullptr, nullptr, TRUE,
                                       flags, env.data(), nullptr, &startup.StartupInfo, &info);
    if (!started) // no restricted token here: the job alone confines it
        started = CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE, flags,
                                 env.data(), nullptr, &startup.StartupInfo, &info);
    DeleteProcThreadAttributeList(attributes);
    if (!started) return false;
    child.process = Handle(info.hProcess);
    Handle thread(info.hThread);
    if (!AssignProcessToJobObject(child.job.h, info.hProcess)) {
        TerminateProcess(info.hProcess, kKilledCode);
        WaitForSingleObject(info.hProcess, INFINITE);
        child.process = Handle();
        return false;
    }
    ResumeThread(thread.h);
    return true;
}

SpawnedReader spawnReader(const ReaderLaunch& launch, const std::string& path,
                          const std::vector<std::string>& queries) {
    SpawnedReader child;
    child.job = confiningJob();
    if (!child.job) {
        child.failure = "no job object for the reader";
        return child;
    }
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    // Room for a whole piece of its output: the reader seldom waits for us.
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 1 << 20)) {
        child.failure = "no pipe for the reader";
        return child;
    }
    child.rows = Handle(readEnd);
    Handle output(writeEnd);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    // The child reads nothing and writes its messages nowhere.
    Handle nul(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           &inheritable, OPEN_EXISTING, 0, nullptr));
    if (!nul) {
        child.failure = "no null device for the reader";
        return child;
    }
    std::wstring line;
    appendQuoted(line, wide(launch.exe));
    appendQuoted(line, L"--");
    appendQuoted(line, wide(path));
    for (const auto& query : queries)
        appendQuoted(line, wide(query));
    if (!startSuspended(launch, line, nul.h, output.h, nul.h, child)) {
        child.failure = "the reader " + launch.exe + " cannot be started";
        child.rows = Handle();
    }
    return child;
}

struct Drained {
    bool eof = false;
    bool overflow = false;
    bool whole() const { return eof && !overflow; }
};

// Feeds the decoder what the child writes until it closes its end or has
// written far too much. The pipe has no waiting with a time limit, so this
// runs on a thread of its own, and killing the child ends it.
Drained drainOutput(HANDLE rows, RowSetsDecoder& decoder) {
    Drained drained;
    std::size_t received = 0;
    static thread_local char buf[65536];
    while (!drained.overflow) {
        DWORD n = 0;
        if (!ReadFile(rows, buf, sizeof buf, &n, nullptr) || n == 0) {
            drained.eof = GetLastError() == ERROR_BROKEN_PIPE || n == 0;
            break;
        }
        decoder.feed(std::string_view(buf, n));
        received += n;
        drained.overflow = received > kMaxOutput;
    }
    return drained;
}

DWORD msUntil(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<DWORD>(left) : 0;
}

// An exit code that is an error status of the system (an access violation,
// a stack overflow, a failed fast): the reader crashed.
bool crashCode(DWORD code) {
    return (code & 0xF0000000u) == 0xC0000000u;
}

} // namespace

ReaderRunOutput runReader(const ReaderLaunch& launch, const std::string& path,
                          const std::vector<std::string>& queries, RowSetsDecoder& decoder) {
    ReaderRunOutput out;
    SpawnedReader child = spawnReader(launch, path, queries);
    if (!child.failure.empty()) {
        out.failure = child.failure;
        return out;
    }
    const auto deadline = Clock::now() + launch.limit;
    std::future<Drained> draining =
        std::async(std::launch::async, drainOutput, child.rows.h, std::ref(decoder));
    const bool drainedInTime = draining.wait_until(deadline) == std::future_status::ready;
    // A child that floods, or is still there at the deadline, is killed, which
    // also ends the drain (its end of the pipe closes with it).
    if (!drainedInTime) TerminateJobObject(child.job.h, kKilledCode);
    const Drained drained = draining.get();
    if (drainedInTime && !drained.whole()) TerminateJobObject(child.job.h, kKilledCode);
    const bool ended = drainedInTime && drained.whole() &&
                       WaitForSingleObject(child.process.h, msUntil(deadline)) == WAIT_OBJECT_0;
    if (!ended) {
        TerminateJobObject(child.job.h, kKilledCode);
        WaitForSingleObject(child.process.h, INFINITE);
        out.ending = drained.overflow ? RunEnding::Flooded : RunEnding::TimedOut;
        out.failure = drained.overflow ? "the reader wrote too much" : "the reader took too long";
        out.fileFault = true;
        return out;
    }
    DWORD code = 0;
    GetExitCodeProcess(child.process.h, &code);
    out.finished = true;
    // The wait status as POSIX has it (cmake/windows/include/sys/wait.h
    // reads it): the exit code in the second byte, a crash as a signal.
    if (crashCode(code)) {
        out.status = 11;
        out.ending = RunEnding::Crashed;
        out.failure = "the reader crashed";
        out.fileFault = true;
    } else {
        out.status = static_cast<int>((code & 0xFF) << 8);
        out.ending = RunEnding::Exited;
    }
    return out;
}

} // namespace zarn::data
