// What kelvask-verdict needs of the operating system: its arguments, the
// reports' files and folders, standard input, and its own output. One file
// per platform implements it (verdict_files_posix.cpp,
// verdict_files_windows.cpp). Paths and text are UTF-8 here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The arguments after the program's name, as UTF-8.
std::vector<std::string> ProgramArguments(int Count, char** Values);

// Whether standard input is a terminal, where nobody pipes a report in.
bool StandardInputIsTerminal();

// A moment as this PC's clock shows it, and its distance from UTC.
struct LocalTime {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int OffsetMinutes = 0;
};
LocalTime Now();

enum class PathKind { File, Folder, Unreadable };
// Unreadable: Error holds the system's words (no such file, permission
// denied, a loop of links).
PathKind KindOfPath(const std::string& Path, std::string& Error);

struct FileContent {
    bool Read = false;                 // false: Error says why
    bool TooLarge = false;             // more than the limit: not read
    bool SizeKnown = false;            // a file's size, known before reading; not a pipe's
    std::uint64_t Size = 0;            // bytes in the file, when known
    std::optional<LocalTime> Written;  // the file's modification time
    std::string Bytes;                 // the whole content when read
    std::string Error;                 // the system's words
};

// Reads a file whole when it holds at most Limit bytes; a larger one is not
// read, only its size told.
FileContent ReadReportFile(const std::string& Path, std::size_t Limit);
// The same for standard input, read in binary: more than Limit bytes stops
// the reading there.
FileContent ReadStandardInput(std::size_t Limit);

// The names of the reports in a folder: its regular files whose names end
// in ".txt" (in any case), one level, sorted by name. A name whose file
// cannot even be looked at is listed too, so that its reading says why.
bool ListReportFiles(const std::string& Folder, std::vector<std::string>& Names, std::string& Error);
// A folder's path joined with one of its files' names.
std::string JoinPath(const std::string& Folder, const std::string& Name);

// Text in this PC's ANSI code page as UTF-8: Windows converts from its own;
// elsewhere the text is read as Windows-1252, the code page of the
// Windows PCs whose reports are saved most.
std::string AnsiCodePageToUtf8(std::string_view Bytes);
// What the conversion above takes the bytes to be, for a warning.
std::string AnsiCodePageName();

// Writes UTF-8 to standard output or standard error: on a Windows console
// as its characters, elsewhere the bytes. After a failed write to standard
// output nothing more is written there.
void WriteOutput(std::string_view Text);
void WriteError(std::string_view Text);
// The system's words for the first write to standard output that failed
// (a full disk, a closed handle), or empty. A pipe whose reader has gone
// is no failure: the reader wanted no more.
std::string OutputFailure();
