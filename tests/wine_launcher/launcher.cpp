// Starts a program with an exact command line, as a Windows shell or script
// would: CreateProcessW with the text of KELVASK_LAUNCH_COMMAND_LINE, the
// launcher's own standard handles, and its exit status passed on. Wine's
// own start-up quotes arguments its own way, so the end-to-end tests go
// through this to control every character the program sees.
//
// With KELVASK_LAUNCH_CONSOLE the program gets a console window of its own
// instead, as a double-click in Explorer gives it; its output goes to that
// window. Its standard input is that window's keyboard ("own"), at end of
// input ("own-input-empty": the NUL device) or closed ("own-input-closed":
// no handle at all). Unattended starts give it the window's keyboard too,
// but nobody sees the window: "own-hidden" starts it hidden, as schedulers
// and deployment tools do, and "own-unseen-station" starts it on a window
// station of its own that reaches no screen, as a task that runs whether
// the user is logged on or not gets.
#include <windows.h>

#include <string>

#include "launcher_status.h"

namespace {

HANDLE InheritableStandardHandle(DWORD Which) {
    const HANDLE Handle = GetStdHandle(Which);
    if (Handle != nullptr && Handle != INVALID_HANDLE_VALUE) {
        SetHandleInformation(Handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    return Handle;
}

}  // namespace

int main() {
    const wchar_t Name[] = L"KELVASK_LAUNCH_COMMAND_LINE";
    const DWORD Length = GetEnvironmentVariableW(Name, nullptr, 0);
    if (Length == 0) {
        return 125;
    }
    std::wstring CommandLine(Length, L'\0');
    CommandLine.resize(GetEnvironmentVariableW(Name, CommandLine.data(), Length));

    STARTUPINFOW Startup{};
    Startup.cb = sizeof Startup;
    Startup.dwFlags = STARTF_USESTDHANDLES;
    DWORD CreationFlags = 0;
    wchar_t Console[32] = L"";
    GetEnvironmentVariableW(L"KELVASK_LAUNCH_CONSOLE", Console, 32);
    wchar_t UnseenDesktop[] = L"KelvaskUnseen\\Default";
    if (Console[0] != L'\0') {
        // Output handles left empty are the new console's own.
        CreationFlags = CREATE_NEW_CONSOLE;
        if (lstrcmpW(Console, L"own") == 0) {
            Startup.dwFlags = 0;
        } else if (lstrcmpW(Console, L"own-hidden") == 0) {
            Startup.dwFlags = STARTF_USESHOWWINDOW;
            Startup.wShowWindow = SW_HIDE;
        } else if (lstrcmpW(Console, L"own-unseen-station") == 0) {
            // A window station is made without WSF_VISIBLE; its desktop is
            // made from inside it.
            const HWINSTA Station = CreateWindowStationW(L"KelvaskUnseen", 0, WINSTA_ALL_ACCESS, nullptr);
            const HWINSTA Own = GetProcessWindowStation();
            if (Station == nullptr || !SetProcessWindowStation(Station) ||
                CreateDesktopW(L"Default", nullptr, nullptr, 0, GENERIC_ALL, nullptr) == nullptr ||
                !SetProcessWindowStation(Own)) {
                return 125;
            }
            Startup.dwFlags = 0;
            Startup.lpDesktop = UnseenDesktop;
        } else if (lstrcmpW(Console, L"own-input-empty") == 0) {
            SECURITY_ATTRIBUTES Inheritable{sizeof Inheritable, nullptr, TRUE};
            Startup.hStdInput =
                CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ, &Inheritable, OPEN_EXISTING, 0, nullptr);
        } else if (lstrcmpW(Console, L"own-input-closed") == 0) {
            Startup.hStdInput = INVALID_HANDLE_VALUE;
        } else {
            return 125;
        }
    } else {
        Startup.hStdInput = InheritableStandardHandle(STD_INPUT_HANDLE);
        Startup.hStdOutput = InheritableStandardHandle(STD_OUTPUT_HANDLE);
        Startup.hStdError = InheritableStandardHandle(STD_ERROR_HANDLE);
    }

    // A program that crashes ends with its exception code as its status, as
    // on a Windows machine with error reporting off, instead of waiting in
    // Wine's debugger. The child inherits the error mode.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);

    PROCESS_INFORMATION Process{};
    if (!CreateProcessW(nullptr, CommandLine.data(), nullptr, nullptr, TRUE, CreationFlags, nullptr, nullptr,
                        &Startup, &Process)) {
        return GetLastError() == ERROR_INTERNAL_ERROR ? LauncherStatusWineFailedToStart : 126;
    }
    // A run that hangs (a caller whose stack went astray may loop) is ended,
    // so it fails its case instead of holding up the suite.
    constexpr DWORD LongestRun = 120000;  // milliseconds
    DWORD ExitStatus = 127;
    if (WaitForSingleObject(Process.hProcess, LongestRun) == WAIT_TIMEOUT) {
        TerminateProcess(Process.hProcess, 124);
        WaitForSingleObject(Process.hProcess, INFINITE);
    }
    GetExitCodeProcess(Process.hProcess, &ExitStatus);
    CloseHandle(Process.hThread);
    CloseHandle(Process.hProcess);
    return static_cast<int>(ExitStatus);
}
