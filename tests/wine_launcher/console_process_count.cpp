// Reports how many processes the console of its standard output lists, as
// Kelvask.exe counts them to tell a window of its own from a shared one.
// Kelvask counts at the end of its run, at least the LED's 400 ms after
// its start. Counted at once, the number could still hold a process that
// started this one and is on its way out, which a busy machine shows for
// seconds; so the count reported is the one that has stayed the same for
// a second, taken within twenty seconds.
#include <windows.h>

#include <cstdio>

namespace {

DWORD ListedProcesses() {
    DWORD Processes[16];
    return GetConsoleProcessList(Processes, 16);
}

}  // namespace

int main() {
    const int StepMilliseconds = 100;
    const int StepsToSettle = 1000 / StepMilliseconds;
    DWORD Count = ListedProcesses();
    int Unchanged = 0;
    for (int Step = 0; Step < 20000 / StepMilliseconds && Unchanged < StepsToSettle; ++Step) {
        Sleep(StepMilliseconds);
        const DWORD Now = ListedProcesses();
        Unchanged = Now == Count ? Unchanged + 1 : 0;
        Count = Now;
    }
    char Line[64];
    const int Length =
        std::snprintf(Line, sizeof Line, "console processes: %lu\r\n", static_cast<unsigned long>(Count));
    DWORD Written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), Line, static_cast<DWORD>(Length), &Written, nullptr);
    return 0;
}
