// Windows: a console opened for this process alone lists one process; one
// that a shell (cmd, PowerShell) shares with the program lists two or more.
#include <windows.h>

#include "console_window.h"

namespace {

// A hidden start (SW_HIDE in the startup information) is how schedulers,
// deployment tools and scripts start a program nobody is meant to see.
bool StartedHidden() {
    STARTUPINFOW Startup{};
    Startup.cb = sizeof Startup;
    GetStartupInfoW(&Startup);
    return (Startup.dwFlags & STARTF_USESHOWWINDOW) != 0 && Startup.wShowWindow == SW_HIDE;
}

// A task that runs whether the user is logged on or not, or a service, has
// a window station without WSF_VISIBLE: its windows reach no screen. The
// window-station calls live in user32, which the program otherwise does
// not need: it is loaded, from the system folder only, just for this.
template <typename Function>
Function EntryPointOf(HMODULE Library, const char* Name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(Library, Name)));
}

bool WindowStationVisible() {
    using GetProcessWindowStationCall = HWINSTA(WINAPI*)();
    using GetUserObjectInformationCall = BOOL(WINAPI*)(HANDLE, int, PVOID, DWORD, LPDWORD);
    const HMODULE User = LoadLibraryExW(L"user32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (User == nullptr) {
        return true;  // nothing to ask; the wait is bounded all the same
    }
    bool Visible = true;
    const auto GetStation = EntryPointOf<GetProcessWindowStationCall>(User, "GetProcessWindowStation");
    const auto GetInformation = EntryPointOf<GetUserObjectInformationCall>(User, "GetUserObjectInformationW");
    if (GetStation != nullptr && GetInformation != nullptr) {
        USEROBJECTFLAGS Flags{};
        const HWINSTA Station = GetStation();
        if (Station != nullptr && GetInformation(Station, UOI_FLAGS, &Flags, sizeof Flags, nullptr)) {
            Visible = (Flags.dwFlags & WSF_VISIBLE) != 0;
        }
    }
    FreeLibrary(User);
    return Visible;
}

}  // namespace

bool OwnsVisibleConsoleWindow() {
    DWORD Processes[2];
    if (GetConsoleProcessList(Processes, 2) != 1) {
        return false;
    }
    DWORD Mode = 0;
    if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &Mode) == 0) {
        return false;
    }
    return !StartedHidden() && WindowStationVisible();
}

void WaitForKeyPress(unsigned LongestWaitMs) {
    const HANDLE Input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD Mode = 0;
    if (Input == nullptr || Input == INVALID_HANDLE_VALUE || !GetConsoleMode(Input, &Mode)) {
        return;  // a file, a pipe or nothing: no key will come from it
    }
    // Keys pressed while the test ran do not count: the window stays until
    // the report has been seen.
    FlushConsoleInputBuffer(Input);
    const ULONGLONG Deadline = GetTickCount64() + LongestWaitMs;
    for (;;) {
        const ULONGLONG Now = GetTickCount64();
        if (Now >= Deadline ||
            WaitForSingleObject(Input, static_cast<DWORD>(Deadline - Now)) != WAIT_OBJECT_0) {
            return;  // nobody came: an unattended run must end
        }
        INPUT_RECORD Record;
        DWORD Read = 0;
        if (!ReadConsoleInputW(Input, &Record, 1, &Read) || Read != 1) {
            return;
        }
        if (Record.EventType == KEY_EVENT && Record.Event.KeyEvent.bKeyDown) {
            return;
        }
    }
}
