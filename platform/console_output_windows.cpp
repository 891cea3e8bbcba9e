// The Windows console. Bytes go to the standard output handle untranslated;
// while a console shows them, its output code page is the ANSI code page the
// program holds its text in.
#include <windows.h>

#include "code_page_switch.h"
#include "console_output.h"

namespace {

void WriteAll(HANDLE Output, const char* Bytes, std::size_t Count) {
    while (Count > 0) {
        const DWORD Piece = Count > 0x40000000u ? 0x40000000u : static_cast<DWORD>(Count);
        DWORD Written = 0;
        if (!WriteFile(Output, Bytes, Piece, &Written, nullptr) || Written == 0) {
            return;  // the text is lost; the run goes on
        }
        Bytes += Written;
        Count -= Written;
    }
}

HANDLE StandardOutput = nullptr;

void WriteToOutput(const char* Bytes, std::size_t Count) {
    WriteAll(StandardOutput, Bytes, Count);
}

unsigned ReadConsoleCodePage() {
    return GetConsoleOutputCP();
}

bool SetConsoleCodePage(unsigned CodePage) {
    return SetConsoleOutputCP(CodePage) != 0;
}

void HandOverToConsole(const char* Bytes, std::size_t Count) {
    StandardOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    if (StandardOutput == INVALID_HANDLE_VALUE || StandardOutput == nullptr) {
        return;
    }
    DWORD Mode = 0;
    if (!GetConsoleMode(StandardOutput, &Mode)) {
        WriteToOutput(Bytes, Count);  // a file or a pipe: the bytes as they are
        return;
    }
    const ConsoleCodePage Console{ReadConsoleCodePage, SetConsoleCodePage, WriteToOutput};
    WriteInCodePage(Console, GetACP(), Bytes, Count);
}

}  // namespace

ReportWriter ConsoleReportWriter() {
    return MakeReportWriter(HandOverToConsole);
}
