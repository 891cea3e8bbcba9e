// Waits for a key as Kelvask.exe does in a window of its own, for the
// number of milliseconds its argument gives: Kelvask's own bound is too
// long for a test to sit through.
#include <cstdlib>

#include "console_window.h"

int main(int Count, char** Arguments) {
    if (Count != 2) {
        return 2;
    }
    WaitForKeyPress(static_cast<unsigned>(std::strtoul(Arguments[1], nullptr, 10)));
    return 0;
}
