// POSIX: a terminal belongs to whoever opened it, and stays open when the
// program ends.
#include "console_window.h"

bool OwnsVisibleConsoleWindow() {
    return false;
}

void WaitForKeyPress(unsigned) {}
