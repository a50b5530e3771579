// Windows: the program confines the reader from outside (a job object that
// allows no second process and caps its memory, a restricted token at low
// integrity where the system gives one: src/data/reader_run_windows.cpp).
// The reader adds what a process can forbid itself: no error dialogs, no
// environment, and the mitigation policies that stop code made at run time,
// images loaded from the network or from low-integrity places, and
// extension points that load foreign code into it. Windows has no filter of
// system calls as seccomp is: the reader can still open other files its
// token may read.

#include "reader/sandbox/reader_sandbox.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace zarn::reader {
namespace {

// A crash, as the program judges one: the status of a failed fast.
[[noreturn]] void endAsCrash() {
    TerminateProcess(GetCurrentProcess(), 0xC0000409);
    std::_Exit(1);
}

// Every variable goes: libmdb reads MDBPATH and friends.
void clearEnvironment() {
    std::vector<std::string> names;
    for (char** e = _environ; e && *e; ++e)
        if (const char* equals = std::strchr(*e, '='); equals && equals != *e)
            names.emplace_back(*e, static_cast<std::size_t>(equals - *e));
    for (const auto& name : names)
        _putenv((name + "=").c_str());
}

// Best effort: an older Windows (or Wine) without a policy leaves it off.
template <typename Policy> void mitigate(PROCESS_MITIGATION_POLICY kind, Policy policy) {
    SetProcessMitigationPolicy(kind, &policy, sizeof policy);
}

} // namespace

std::string limitReaderProcess() {
    // A crash ends the process at once, as a crash: no dialog waits for a
    // person, and abort's exit code 3 cannot pass for a damaged file's.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    std::signal(SIGABRT, [](int) { endAsCrash(); });
    std::set_terminate([] { endAsCrash(); });
    clearEnvironment();
    return {};
}

std::string confineReader(int /*readFd*/, std::initializer_list<int> /*writeFds*/) {
    PROCESS_MITIGATION_DYNAMIC_CODE_POLICY dynamicCode{};
    dynamicCode.ProhibitDynamicCode = 1;
    mitigate(ProcessDynamicCodePolicy, dynamicCode);
    PROCESS_MITIGATION_EXTENSION_POINT_DISABLE_POLICY extensionPoints{};
    extensionPoints.DisableExtensionPoints = 1;
    mitigate(ProcessExtensionPointDisablePolicy, extensionPoints);
    PROCESS_MITIGATION_IMAGE_LOAD_POLICY imageLoad{};
    imageLoad.NoRemoteImages = 1;
    imageLoad.NoLowMandatoryLabelImages = 1;
    imageLoad.PreferSystem32Images = 1;
    mitigate(ProcessImageLoadPolicy, imageLoad);
    PROCESS_MITIGATION_STRICT_HANDLE_CHECK_POLICY handles{};
    handles.RaiseExceptionOnInvalidHandleReference = 1;
    handles.HandleExceptionsPermanentlyEnabled = 1;
    mitigate(ProcessStrictHandleCheckPolicy, handles);
    PROCESS_MITIGATION_FONT_DISABLE_POLICY fonts{};
    fonts.DisableNonSystemFonts = 1;
    mitigate(ProcessFontDisablePolicy, fonts);
    return {};
}

} // namespace zarn::reader
