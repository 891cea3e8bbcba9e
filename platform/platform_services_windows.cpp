// Windows: kernel32's loader, its message table and Sleep; the first
// argument from the process's own command line.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "command_line.h"
#include "platform_services.h"

namespace {

constexpr DWORD ErrorTextCapacity = 255;
constexpr DWORD NeutralLanguage = 0x0400;  // neutral language, default sublanguage

// The first argument as the command line gives it (UTF-16) and in the ANSI
// code page for the report; both kept for the process once read.
wchar_t* ArgumentWide = nullptr;
char* ArgumentText = nullptr;

// Text in the ANSI code page, converted into new storage; null when there is
// no room.
wchar_t* WideFromText(const char* Text) {
    const int Length = MultiByteToWideChar(CP_ACP, 0, Text, -1, nullptr, 0);
    auto* Wide = static_cast<wchar_t*>(std::calloc(static_cast<std::size_t>(Length) + 1, sizeof(wchar_t)));
    if (Wide != nullptr) {
        MultiByteToWideChar(CP_ACP, 0, Text, -1, Wide, Length);
    }
    return Wide;
}

// Characters the ANSI code page cannot hold are given its best-fit form, as
// the system's own 8-bit command line would show them.
char* TextFromWide(const wchar_t* Wide) {
    const int Length = WideCharToMultiByte(CP_ACP, 0, Wide, -1, nullptr, 0, nullptr, nullptr);
    auto* Text = static_cast<char*>(std::calloc(static_cast<std::size_t>(Length) + 1, 1));
    if (Text != nullptr) {
        WideCharToMultiByte(CP_ACP, 0, Wide, -1, Text, Length, nullptr, nullptr);
    }
    return Text;
}

void ReadFirstArgument() {
    const wchar_t* CommandLine = GetCommandLineW();
    if (CommandLine == nullptr) {
        return;
    }
    const std::wstring_view Whole(CommandLine);
    ArgumentWide = static_cast<wchar_t*>(std::calloc(Whole.size() + 1, sizeof(wchar_t)));
    if (ArgumentWide == nullptr) {
        return;
    }
    ArgumentWide[CopyFirstArgument(Whole, ArgumentWide)] = L'\0';
    ArgumentText = TextFromWide(ArgumentWide);
}

}  // namespace

void KeepProcessArguments(int, char**) {}

const char* FirstArgument() {
    if (ArgumentText == nullptr) {
        ReadFirstArgument();
    }
    return ArgumentText == nullptr ? "" : ArgumentText;
}

// The first argument is loaded by its own UTF-16 form, so the loader opens
// exactly the file the user named even when its name has characters outside
// the ANSI code page.
LoadedLibrary LoadDriverLibrary(const char* Path) {
    if (ArgumentText != nullptr && std::strcmp(Path, ArgumentText) == 0) {
        return LoadLibraryW(ArgumentWide);
    }
    wchar_t* Wide = WideFromText(Path);
    if (Wide == nullptr) {
        return nullptr;
    }
    const HMODULE Library = LoadLibraryW(Wide);
    std::free(Wide);
    return Library;
}

void* FindEntryPoint(LoadedLibrary Library, const char* Name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(Library), Name));
}

bool UnloadDriverLibrary(LoadedLibrary Library) {
    return FreeLibrary(static_cast<HMODULE>(Library)) != 0;
}

std::string_view LastErrorText() {
    static char Text[ErrorTextCapacity];
    const DWORD Error = GetLastError();
    const DWORD Length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, Error, NeutralLanguage, Text,
                                        ErrorTextCapacity, nullptr);
    return {Text, Length < ErrorTextCapacity ? Length : 0};
}

void PauseMs(std::uint16_t Milliseconds) {
    Sleep(Milliseconds);
}
