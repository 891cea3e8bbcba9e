#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "report_decoding.h"
#include "verdict_files.h"

namespace {

// Reads what the descriptor holds, Limit bytes at most and one more to tell
// that there is more.
void ReadUpTo(int Descriptor, std::size_t Limit, FileContent& Content) {
    char Buffer[65536];
    for (;;) {
        const ssize_t Count = read(Descriptor, Buffer, sizeof Buffer);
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
        Content.Size += static_cast<std::uint64_t>(Count);
        if (Content.Size > Limit) {
            Content.TooLarge = true;
            Content.Bytes.clear();
            return;
        }
        Content.Bytes.append(Buffer, static_cast<std::size_t>(Count));
    }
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

void WriteAll(int Descriptor, std::string_view Text) {
    while (!Text.empty()) {
        const ssize_t Count = write(Descriptor, Text.data(), Text.size());
        if (Count < 0 && errno == EINTR) {
            continue;
        }
        if (Count <= 0) {
            return;  // a closed pipe: nobody reads the rest
        }
        Text.remove_prefix(static_cast<std::size_t>(Count));
    }
}

}  // namespace

std::vector<std::string> ProgramArguments(int Count, char** Values) {
    return std::vector<std::string>(Values + std::min(Count, 1), Values + Count);
}

PathKind KindOfPath(const std::string& Path) {
    struct stat Status {};
    if (stat(Path.c_str(), &Status) != 0) {
        return PathKind::Missing;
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
    if (fstat(Descriptor, &Status) == 0 && S_ISREG(Status.st_mode) &&
        static_cast<std::uint64_t>(Status.st_size) > Limit) {
        Content.TooLarge = true;
        Content.Size = static_cast<std::uint64_t>(Status.st_size);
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
        if (Name.size() <= 4 || strcasecmp(Name.c_str() + Name.size() - 4, ".txt") != 0) {
            continue;
        }
        struct stat Status {};
        if (stat(JoinPath(Folder, Name).c_str(), &Status) == 0 && S_ISREG(Status.st_mode)) {
            Names.push_back(Name);
        }
    }
    closedir(Listing);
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
        AppendUtf8(Out, Byte >= 0x80 && Byte <= 0x9F ? Windows1252High[Byte - 0x80] : Byte);
    }
    return Out;
}

std::string AnsiCodePageName() {
    return "Windows-1252";
}

void WriteOutput(std::string_view Text) {
    WriteAll(STDOUT_FILENO, Text);
}

void WriteError(std::string_view Text) {
    WriteAll(STDERR_FILENO, Text);
}
