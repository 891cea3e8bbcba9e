// Reports the console's output code page, after setting it when given one.
// The Wine terminal tests run it in the same console before and after
// Kelvask.exe.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int ArgumentCount, char** Arguments) {
    if (ArgumentCount > 1) {
        SetConsoleOutputCP(static_cast<UINT>(std::strtoul(Arguments[1], nullptr, 10)));
    }
    char Line[64];
    const int Length =
        std::snprintf(Line, sizeof Line, "console output code page: %u\r\n", GetConsoleOutputCP());
    DWORD Written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), Line, static_cast<DWORD>(Length), &Written, nullptr);
    return 0;
}
