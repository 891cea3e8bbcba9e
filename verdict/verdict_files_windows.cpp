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

// The system's words for an error code, without their line end.
std::string ErrorWords(DWORD Code) {
    wchar_t* Words = nullptr;
    const DWORD Length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        Code, 0, reinterpret_cast<wchar_t*>(&Words), 0, nullptr);
    std::string Text = Length > 0 ? Utf8(std::wstring_view(Words, Length)) : "error " + std::to_string(Code);
    LocalFree(Words);
    while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r' || Text.back() == ' ')) {
        Text.pop_back();
    }
    return Text;
}

std::string LastErrorWords() {
    return ErrorWords(GetLastError());
}

// The first failed write's error code (0: none), after which nothing more
// is written to standard output: the rest would be missing anyway.
DWORD OutputError = 0;

LocalTime LocalTimeOf(const FILETIME& Utc) {
    SYSTEMTIME UtcParts{};
    SYSTEMTIME LocalParts{};
    FileTimeToSystemTime(&Utc, &UtcParts);
    SystemTimeToTzSpecificLocalTime(nullptr, &UtcParts, &LocalParts);
    // Both back in 100-nanosecond ticks, each cut to the millisecond alike,
    // so that their difference is the offset exactly.
    FILETIME UtcCut{};
    FILETIME LocalCut{};
    SystemTimeToFileTime(&UtcParts, &UtcCut);
    SystemTimeToFileTime(&LocalParts, &LocalCut);
    const auto Ticks = [](const FILETIME& Time) {
        return static_cast<long long>(static_cast<unsigned long long>(Time.dwHighDateTime) << 32 |
                                      Time.dwLowDateTime);
    };
    constexpr long long TicksAMinute = 600000000;
    return {LocalParts.wYear,
            LocalParts.wMonth,
            LocalParts.wDay,
            LocalParts.wHour,
            LocalParts.wMinute,
            LocalParts.wSecond,
            static_cast<int>((Ticks(LocalCut) - Ticks(UtcCut)) / TicksAMinute)};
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
        if (Content.Bytes.size() + Count > Limit) {
            Content.TooLarge = true;
            Content.Bytes.clear();
            return;
        }
        Content.Bytes.append(Buffer, Count);
    }
    Content.Read = true;
}

// A console is written in its own characters, whatever its code page; a
// file or a pipe gets the UTF-8 bytes. 0, or the error code of the write
// that failed.
DWORD WriteTo(DWORD Which, std::string_view Text) {
    const HANDLE Output = GetStdHandle(Which);
    if (Output == nullptr || Output == INVALID_HANDLE_VALUE) {
        return ERROR_INVALID_HANDLE;  // started without one
    }
    DWORD Mode = 0;
    if (GetConsoleMode(Output, &Mode)) {
        const std::wstring Characters = Wide(Text);
        DWORD Written = 0;
        return WriteConsoleW(Output, Characters.data(), static_cast<DWORD>(Characters.size()), &Written,
                             nullptr)
                   ? 0
                   : GetLastError();
    }
    while (!Text.empty()) {
        DWORD Written = 0;
        if (!WriteFile(Output, Text.data(), static_cast<DWORD>(Text.size()), &Written, nullptr)) {
            return GetLastError();
        }
        if (Written == 0) {
            return ERROR_WRITE_FAULT;
        }
        Text.remove_prefix(Written);
    }
    return 0;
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

bool StandardInputIsTerminal() {
    DWORD Mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &Mode) != 0;
}

LocalTime Now() {
    FILETIME Utc{};
    GetSystemTimeAsFileTime(&Utc);
    return LocalTimeOf(Utc);
}

PathKind KindOfPath(const std::string& Path, std::string& Error) {
    const DWORD Attributes = GetFileAttributesW(Wide(Path).c_str());
    if (Attributes == INVALID_FILE_ATTRIBUTES) {
        Error = LastErrorWords();
        return PathKind::Unreadable;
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
    FILETIME Written{};
    if (GetFileTime(File, nullptr, nullptr, &Written)) {
        Content.Written = LocalTimeOf(Written);
    }
    LARGE_INTEGER Size{};
    if (GetFileType(File) == FILE_TYPE_DISK && GetFileSizeEx(File, &Size)) {
        Content.SizeKnown = true;
        Content.Size = static_cast<std::uint64_t>(Size.QuadPart);
    }
    if (Content.SizeKnown && Content.Size > Limit) {
        Content.TooLarge = true;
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
    if (OutputError == 0) {
        OutputError = WriteTo(STD_OUTPUT_HANDLE, Text);
    }
}

void WriteError(std::string_view Text) {
    WriteTo(STD_ERROR_HANDLE, Text);
}

std::string OutputFailure() {
    // A pipe whose reader has closed it ends the output quietly (Wine
    // says the pipe is no longer connected).
    const bool ReaderGone = OutputError == ERROR_NO_DATA || OutputError == ERROR_BROKEN_PIPE ||
                            OutputError == ERROR_PIPE_NOT_CONNECTED;
    return OutputError == 0 || ReaderGone ? "" : ErrorWords(OutputError);
}
