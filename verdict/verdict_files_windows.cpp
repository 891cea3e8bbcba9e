#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <algorithm>

#include "verdict_files.h"

namespace {

std::wstring Wide(std::string_view Utf8, UINT CodePage = CP_UTF8) {
    if (Utf8.empty()) {
        return {};
    }
    const int Length =
        MultiByteToWideChar(CodePage, 0, Utf8.data(), static_cast<int>(Utf8.size()), nullptr, 0);
    std::wstring Out(static_cast<std::size_t>(Length), L'\0');
    MultiByteToWideChar(CodePage, 0, Utf8.data(), static_cast<int>(Utf8.size()), Out.data(), Length);
    return Out;
}

std::string Utf8(std::wstring_view Text) {
    if (Text.empty()) {
        return {};
    }
    const int Length = WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string Out(static_cast<std::size_t>(Length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Out.data(), Length, nullptr,
                        nullptr);
    return Out;
}

// The system's words for the last error, without their line end.
std::string LastErrorWords() {
    wchar_t* Words = nullptr;
    const DWORD Length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        GetLastError(), 0, reinterpret_cast<wchar_t*>(&Words), 0, nullptr);
    std::string Text =
        Length > 0 ? Utf8(std::wstring_view(Words, Length)) : "error " + std::to_string(GetLastError());
    LocalFree(Words);
    while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r' || Text.back() == ' ')) {
        Text.pop_back();
    }
    return Text;
}

void ReadUpTo(HANDLE File, std::size_t Limit, FileContent& Content) {
    char Buffer[65536];
    for (;;) {
        DWORD Count = 0;
        if (!ReadFile(File, Buffer, sizeof Buffer, &Count, nullptr)) {
            if (GetLastError() == ERROR_BROKEN_PIPE) {
                break;  // the writer has closed its end
            }
            Content.Error = LastErrorWords();
            return;
        }
        if (Count == 0) {
            break;
        }
        Content.Size += Count;
        if (Content.Size > Limit) {
            Content.TooLarge = true;
            Content.Bytes.clear();
            return;
        }
        Content.Bytes.append(Buffer, Count);
    }
    Content.Read = true;
}

// A console is written in its own characters, whatever its code page; a
// file or a pipe gets the UTF-8 bytes.
void WriteTo(DWORD Which, std::string_view Text) {
    const HANDLE Output = GetStdHandle(Which);
    DWORD Mode = 0;
    if (GetConsoleMode(Output, &Mode)) {
        const std::wstring Characters = Wide(Text);
        DWORD Written = 0;
        WriteConsoleW(Output, Characters.data(), static_cast<DWORD>(Characters.size()), &Written, nullptr);
        return;
    }
    while (!Text.empty()) {
        DWORD Written = 0;
        if (!WriteFile(Output, Text.data(), static_cast<DWORD>(Text.size()), &Written, nullptr) ||
            Written == 0) {
            return;  // a closed pipe: nobody reads the rest
        }
        Text.remove_prefix(Written);
    }
}

}  // namespace

// The command line as Windows gives it, in UTF-16, split by the rule of
// every Windows program (quotes, and backslashes before them).
std::vector<std::string> ProgramArguments(int, char**) {
    int Count = 0;
    wchar_t** Values = CommandLineToArgvW(GetCommandLineW(), &Count);
    std::vector<std::string> Arguments;
    for (int I = 1; Values != nullptr && I < Count; ++I) {
        Arguments.push_back(Utf8(Values[I]));
    }
    LocalFree(Values);
    return Arguments;
}

PathKind KindOfPath(const std::string& Path) {
    const DWORD Attributes = GetFileAttributesW(Wide(Path).c_str());
    if (Attributes == INVALID_FILE_ATTRIBUTES) {
        return PathKind::Missing;
    }
    return (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::File;
}

FileContent ReadReportFile(const std::string& Path, std::size_t Limit) {
    FileContent Content;
    const HANDLE File = CreateFileW(Wide(Path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File == INVALID_HANDLE_VALUE) {
        Content.Error = LastErrorWords();
        return Content;
    }
    LARGE_INTEGER Size{};
    if (GetFileSizeEx(File, &Size) && static_cast<std::uint64_t>(Size.QuadPart) > Limit) {
        Content.TooLarge = true;
        Content.Size = static_cast<std::uint64_t>(Size.QuadPart);
    } else {
        ReadUpTo(File, Limit, Content);
    }
    CloseHandle(File);
    return Content;
}

FileContent ReadStandardInput(std::size_t Limit) {
    FileContent Content;
    ReadUpTo(GetStdHandle(STD_INPUT_HANDLE), Limit, Content);
    return Content;
}

bool ListReportFiles(const std::string& Folder, std::vector<std::string>& Names, std::string& Error) {
    WIN32_FIND_DATAW Found{};
    const HANDLE Search = FindFirstFileW(Wide(JoinPath(Folder, "*")).c_str(), &Found);
    if (Search == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND) {
            return true;  // an empty folder
        }
        Error = LastErrorWords();
        return false;
    }
    do {
        // The long name decides: a pattern of "*.txt" would also match a
        // name whose short form ends so.
        const std::wstring Name = Found.cFileName;
        if ((Found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && Name.size() > 4 &&
            CompareStringOrdinal(Name.c_str() + Name.size() - 4, 4, L".txt", 4, TRUE) == CSTR_EQUAL) {
            Names.push_back(Utf8(Name));
        }
    } while (FindNextFileW(Search, &Found));
    FindClose(Search);
    std::sort(Names.begin(), Names.end());
    return true;
}

std::string JoinPath(const std::string& Folder, const std::string& Name) {
    return Folder.ends_with('\\') || Folder.ends_with('/') ? Folder + Name : Folder + "\\" + Name;
}

std::string AnsiCodePageToUtf8(std::string_view Bytes) {
    return Utf8(Wide(Bytes, CP_ACP));
}

std::string AnsiCodePageName() {
    return "this PC's ANSI code page (" + std::to_string(GetACP()) + ")";
}

void WriteOutput(std::string_view Text) {
    WriteTo(STD_OUTPUT_HANDLE, Text);
}

void WriteError(std::string_view Text) {
    WriteTo(STD_ERROR_HANDLE, Text);
}
