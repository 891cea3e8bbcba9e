// Reports how many processes the console of its standard output lists, as
// Kelvask.exe counts them to tell a window of its own from a shared one.
// Kelvask counts at the end of its run, at least the LED's 400 ms after
// its start; counted at once, the number could still hold a process that
// started this one and is on its way out, which a busy machine shows.
#include <windows.h>

#include <cstdio>

int main() {
    Sleep(1000);
    DWORD Processes[16];
    char Line[64];
    const int Length = std::snprintf(Line, sizeof Line, "console processes: %lu\r\n",
                                     static_cast<unsigned long>(GetConsoleProcessList(Processes, 16)));
    DWORD Written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), Line, static_cast<DWORD>(Length), &Written, nullptr);
    return 0;
}
