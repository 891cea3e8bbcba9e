/*
 * Implements the operating-system side on POSIX with plain descriptors. Files and standard input
 * both go through one bounded read loop, and output goes through a write loop that retries when
 * interrupted. The folder listing filters names by their suffix. The only shared state is
 * OutputErrno: the first failed write to standard output sets it, WriteOutput then writes nothing
 * more there, and OutputFailure turns it into words. Text conversion maps each byte to one code
 * point, looking up bytes 0x80 to 0x9F in a table.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "report_decoding.h"
#include "verdict_files.h"

namespace {

// Reads what the descriptor holds, Limit bytes at most and one more to tell
// that there is more.
void ReadUpTo(int Descriptor, std::size_t Limit, FileContent& Content) {
    char Buffer[65536];
    for (;;) {
        const ssize_t Count = read(Descriptor, Buffer, sizeof Buffer);
        // A read interrupted by a signal is retried rather than treated as an error.
        if (Count < 0 && errno == EINTR) {
            continue;
        }
        if (Count < 0) {
            Content.Error = std::strerror(errno);
            return;
        }
        if (Count == 0) {
            break;
        }
        // The check counts this chunk too: with Limit 100 and 90 bytes held, a 20-byte chunk gives
        // 110 and stops. The bytes are then cleared, so a too-large input never comes back in
        // part, and Read stays false.
        if (Content.Bytes.size() + static_cast<std::size_t>(Count) > Limit) {
            Content.TooLarge = true;
            Content.Bytes.clear();
            return;
        }
        Content.Bytes.append(Buffer, static_cast<std::size_t>(Count));
    }
    // Read is set only once end of file is reached.
    Content.Read = true;
}

// Windows-1252 from 0x80 to 0x9F; the other bytes are their own code points.
// The five bytes that Windows-1252 leaves undefined keep theirs too, as
// Windows' own conversion does.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The first failed write's errno (0: none), after which nothing more is
// written: the rest would be missing anyway.
int OutputErrno = 0;

// Writes all of Text; false with errno set when the system refuses.
bool WriteAll(int Descriptor, std::string_view Text) {
    while (!Text.empty()) {
        // write may take fewer bytes than asked, so the written prefix is dropped and the rest is
        // written again.
        const ssize_t Count = write(Descriptor, Text.data(), Text.size());
        if (Count < 0 && errno == EINTR) {
            continue;
        }
        if (Count < 0) {
            return false;
        }
        Text.remove_prefix(static_cast<std::size_t>(Count));
    }
    return true;
}

LocalTime LocalTimeOf(std::time_t When) {
    std::tm Parts{};
    // Parts starts zeroed; tm_gmtoff is in seconds east of UTC, so 3600 gives an offset of 60
    // minutes.
    localtime_r(&When, &Parts);
    return {Parts.tm_year + 1900,
            Parts.tm_mon + 1,
            Parts.tm_mday,
            Parts.tm_hour,
            Parts.tm_min,
            Parts.tm_sec,
            static_cast<int>(Parts.tm_gmtoff / 60)};
}

}  // namespace

std::vector<std::string> ProgramArguments(int Count, char** Values) {
    // min(Count, 1) skips the program's name when there is one, and gives no arguments when Count
    // is 0.
    return std::vector<std::string>(Values + std::min(Count, 1), Values + Count);
}

bool StandardInputIsTerminal() {
    return isatty(STDIN_FILENO) == 1;
}

LocalTime Now() {
    return LocalTimeOf(std::time(nullptr));
}

PathKind KindOfPath(const std::string& Path, std::string& Error) {
    struct stat Status {};
    // stat follows links, and anything that is not a directory, a device included, counts as File.
    if (stat(Path.c_str(), &Status) != 0) {
        Error = std::strerror(errno);
        return PathKind::Unreadable;
    }
    return S_ISDIR(Status.st_mode) ? PathKind::Folder : PathKind::File;
}

FileContent ReadReportFile(const std::string& Path, std::size_t Limit) {
    FileContent Content;
    const int Descriptor = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (Descriptor < 0) {
        Content.Error = std::strerror(errno);
        return Content;
    }
    struct stat Status {};
    // Only a regular file gets a size and a time; a pipe or a device is read up to Limit instead.
    const bool Regular = fstat(Descriptor, &Status) == 0 && S_ISREG(Status.st_mode);
    if (Regular) {
        Content.Written = LocalTimeOf(Status.st_mtime);
        Content.SizeKnown = true;
        Content.Size = static_cast<std::uint64_t>(Status.st_size);
    }
    // A file that grows after fstat is still stopped by ReadUpTo's own limit.
    if (Regular && Content.Size > Limit) {
        Content.TooLarge = true;
    } else {
        ReadUpTo(Descriptor, Limit, Content);
    }
    close(Descriptor);
    return Content;
}

FileContent ReadStandardInput(std::size_t Limit) {
    FileContent Content;
    ReadUpTo(STDIN_FILENO, Limit, Content);
    return Content;
}

bool ListReportFiles(const std::string& Folder, std::vector<std::string>& Names, std::string& Error) {
    DIR* Listing = opendir(Folder.c_str());
    if (Listing == nullptr) {
        Error = std::strerror(errno);
        return false;
    }
    while (const dirent* Entry = readdir(Listing)) {
        const std::string Name = Entry->d_name;
        // The name must be longer than the suffix, so a file named just ".txt" is skipped; the
        // comparison ignores case.
        if (Name.size() <= 4 || strcasecmp(Name.c_str() + Name.size() - 4, ".txt") != 0) {
            continue;
        }
        struct stat Status {};
        // A name that stat cannot look at is kept, so that its reading reports why; folders and
        // other non-regular entries are dropped.
        if (stat(JoinPath(Folder, Name).c_str(), &Status) != 0 || S_ISREG(Status.st_mode)) {
            Names.push_back(Name);
        }
    }
    closedir(Listing);
    // The sort compares bytes, so capitals come before small letters.
    std::sort(Names.begin(), Names.end());
    return true;
}

std::string JoinPath(const std::string& Folder, const std::string& Name) {
    return Folder.ends_with('/') ? Folder + Name : Folder + "/" + Name;
}

std::string AnsiCodePageToUtf8(std::string_view Bytes) {
    std::string Out;
    for (const char C : Bytes) {
        const auto Byte = static_cast<unsigned char>(C);
        // Bytes below 0x80 and from 0xA0 up are their own code points; only the 0x80 to 0x9F range
        // goes through the table.
        AppendUtf8(Out, Byte >= 0x80 && Byte <= 0x9F ? Windows1252High[Byte - 0x80] : Byte);
    }
    return Out;
}

std::string AnsiCodePageName() {
    return "Windows-1252";
}

void WriteOutput(std::string_view Text) {
    // After the first failure, later output is skipped and errno is kept as it was then.
    if (OutputErrno == 0 && !WriteAll(STDOUT_FILENO, Text)) {
        OutputErrno = errno;
    }
}

void WriteError(std::string_view Text) {
    // Failures writing to standard error are ignored and never recorded.
    WriteAll(STDERR_FILENO, Text);
}

std::string OutputFailure() {
    // EPIPE comes only where SIGPIPE is ignored; otherwise the signal has
    // already ended the program quietly, as it ends cat.
    return OutputErrno == 0 || OutputErrno == EPIPE ? "" : std::strerror(OutputErrno);
}
