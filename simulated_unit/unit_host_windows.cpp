/*
 * Gives the simulated unit its host services on Windows, from kernel32: environment values, a
 * performance-counter clock, the size of standard output, appending to a file, a sleep, and
 * DllMain, which journals the library's load and release.
 */
#include <windows.h>

#include "unit_host.h"

bool ReadEnvironment(const char* Name, char* Value, std::size_t Capacity) {
    Value[0] = '\0';
    // GetEnvironmentVariableA returns 0 both for an unset variable and for an empty value, so the
    // error is cleared first and only ERROR_ENVVAR_NOT_FOUND reads as unset.
    SetLastError(ERROR_SUCCESS);
    const DWORD Length = GetEnvironmentVariableA(Name, Value, static_cast<DWORD>(Capacity));
    if (Length == 0) {
        return GetLastError() != ERROR_ENVVAR_NOT_FOUND;
    }
    if (Length >= Capacity) {
        Value[0] = '\0';  // too long: the call reported the size it needs
    }
    return true;
}

std::uint64_t MonotonicNanoseconds() {
    LARGE_INTEGER Count{};
    LARGE_INTEGER Frequency{};
    QueryPerformanceCounter(&Count);
    QueryPerformanceFrequency(&Frequency);
    const auto Ticks = static_cast<std::uint64_t>(Count.QuadPart);
    const auto PerSecond = static_cast<std::uint64_t>(Frequency.QuadPart);
    // Whole seconds and the remainder are scaled apart so that Ticks times a billion cannot
    // overflow: at 10000000 per second, 25000000 ticks give 2 s plus 5000000 × 1000000000 /
    // 10000000 ns, 2500000000 in all.
    return Ticks / PerSecond * 1000000000u + Ticks % PerSecond * 1000000000u / PerSecond;
}

long long ReportBytesSoFar() {
    const HANDLE Output = GetStdHandle(STD_OUTPUT_HANDLE);
    LARGE_INTEGER Size{};
    if (Output == INVALID_HANDLE_VALUE || Output == nullptr || GetFileType(Output) != FILE_TYPE_DISK ||
        !GetFileSizeEx(Output, &Size)) {
        return -1;
    }
    return Size.QuadPart;
}

void AppendToFile(const char* Path, const char* Bytes, std::size_t Count) {
    const HANDLE File =
        CreateFileA(Path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD Written = 0;
    if (Count > 0) {
        WriteFile(File, Bytes, static_cast<DWORD>(Count), &Written, nullptr);
    }
    CloseHandle(File);
}

void SleepMilliseconds(unsigned Milliseconds) {
    Sleep(Milliseconds);
}

// Reserved is null when FreeLibrary releases the library and non-null when
// the process ends with the library still loaded.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD Reason, LPVOID Reserved) {
    if (Reason == DLL_PROCESS_ATTACH) {
        JournalLibraryLoaded();
    } else if (Reason == DLL_PROCESS_DETACH) {
        JournalLibraryReleased(Reserved == nullptr ? "program" : "exit");
    }
    return TRUE;
}
