// Windows: a console opened for this process alone lists one process; one
// that a shell (cmd, PowerShell) shares with the program lists two or more.
#include <windows.h>

#include "console_window.h"

bool OwnsConsoleWindow() {
    DWORD Processes[2];
    if (GetConsoleProcessList(Processes, 2) != 1) {
        return false;
    }
    DWORD Mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &Mode) != 0;
}

void WaitForKeyPress() {
    const HANDLE Input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD Mode = 0;
    if (Input == nullptr || Input == INVALID_HANDLE_VALUE || !GetConsoleMode(Input, &Mode)) {
        return;  // a file, a pipe or nothing: no key will come from it
    }
    // Keys pressed while the test ran do not count: the window stays until
    // the report has been seen.
    FlushConsoleInputBuffer(Input);
    INPUT_RECORD Record;
    DWORD Read = 0;
    while (ReadConsoleInputW(Input, &Record, 1, &Read) && Read == 1) {
        if (Record.EventType == KEY_EVENT && Record.Event.KeyEvent.bKeyDown) {
            return;
        }
    }
}
