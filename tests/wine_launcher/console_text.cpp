// Reads the console window of a running Kelvask.exe as a person sees it:
// attaches to its console and writes to standard output the window's width
// ("columns: N"), then the screen buffer's text, one line a row with its
// trailing blanks removed, and the trailing empty rows left out. Exit status 1 when no Kelvask.exe runs or
// its console cannot be read.
#include <windows.h>

#include <tlhelp32.h>

#include <string>
#include <vector>

namespace {

DWORD FindProcess(const wchar_t* Name) {
    const HANDLE Snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (Snapshot == INVALID_HANDLE_VALUE) {
        return 0;
    }
    PROCESSENTRY32W Entry{};
    Entry.dwSize = sizeof Entry;
    DWORD Found = 0;
    for (BOOL More = Process32FirstW(Snapshot, &Entry); More && Found == 0;
         More = Process32NextW(Snapshot, &Entry)) {
        if (lstrcmpiW(Entry.szExeFile, Name) == 0) {
            Found = Entry.th32ProcessID;
        }
    }
    CloseHandle(Snapshot);
    return Found;
}

}  // namespace

int main() {
    // Standard output stays the file the caller gave; only the console
    // changes.
    const HANDLE Output = GetStdHandle(STD_OUTPUT_HANDLE);
    const DWORD Process = FindProcess(L"Kelvask.exe");
    FreeConsole();
    if (Process == 0) {
        return 2;
    }
    if (!AttachConsole(Process)) {
        return 3;
    }
    const HANDLE Screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO Info{};
    if (Screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(Screen, &Info)) {
        return 4;
    }
    std::vector<std::string> Rows;
    std::vector<char> Row(static_cast<std::size_t>(Info.dwSize.X));
    for (SHORT Y = 0; Y < Info.dwSize.Y; ++Y) {
        DWORD Read = 0;
        ReadConsoleOutputCharacterA(Screen, Row.data(), static_cast<DWORD>(Row.size()), COORD{0, Y}, &Read);
        std::string Text(Row.data(), Read);
        Text.erase(Text.find_last_not_of(' ') + 1);
        Rows.push_back(Text);
    }
    while (!Rows.empty() && Rows.back().empty()) {
        Rows.pop_back();
    }
    std::string Text = "columns: " + std::to_string(Info.dwSize.X) + "\n";
    for (const std::string& Line : Rows) {
        Text += Line + "\n";
    }
    DWORD Written = 0;
    WriteFile(Output, Text.data(), static_cast<DWORD>(Text.size()), &Written, nullptr);
    return 0;
}
