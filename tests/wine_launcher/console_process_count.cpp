// Reports how many processes the console of its standard output lists, as
// Kelvask.exe counts them to tell a window of its own from a shared one.
#include <windows.h>

#include <cstdio>

int main() {
    DWORD Processes[16];
    char Line[64];
    const int Length = std::snprintf(Line, sizeof Line, "console processes: %lu\r\n",
                                     static_cast<unsigned long>(GetConsoleProcessList(Processes, 16)));
    DWORD Written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), Line, static_cast<DWORD>(Length), &Written, nullptr);
    return 0;
}
