/*
 * Gives the simulated unit its host services on POSIX: environment values, a monotonic clock, the
 * size of standard output, appending to a file, a sleep, and loader hooks that journal the
 * library's load and release.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "unit_host.h"

bool ReadEnvironment(const char* Name, char* Value, std::size_t Capacity) {
    const char* Found = std::getenv(Name);
    Value[0] = '\0';
    if (Found == nullptr) {
        return false;
    }
    const std::size_t Length = std::strlen(Found);
    // A value of Capacity characters or more is not copied, so Value keeps the empty text set
    // above while the call still reports the variable as set.
    if (Length < Capacity) {
        std::memcpy(Value, Found, Length + 1);
    }
    return true;
}

std::uint64_t MonotonicNanoseconds() {
    timespec Now{};
    clock_gettime(CLOCK_MONOTONIC, &Now);
    return static_cast<std::uint64_t>(Now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(Now.tv_nsec);
}

long long ReportBytesSoFar() {
    struct stat Output {};
    if (fstat(STDOUT_FILENO, &Output) != 0 || !S_ISREG(Output.st_mode)) {
        return -1;
    }
    return static_cast<long long>(Output.st_size);
}

void AppendToFile(const char* Path, const char* Bytes, std::size_t Count) {
    const int File = open(Path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (File < 0) {
        return;
    }
    if (Count > 0) {
        ssize_t Ignored = write(File, Bytes, Count);
        (void)Ignored;
    }
    close(File);
}

void SleepMilliseconds(unsigned Milliseconds) {
    timespec Left{static_cast<time_t>(Milliseconds / 1000),
                  static_cast<long>(Milliseconds % 1000) * 1000000L};
    // nanosleep writes the time still left back into Left, so a retry after a signal sleeps only
    // the rest; 1500 ms starts as 1 s and 500000000 ns.
    while (nanosleep(&Left, &Left) != 0 && errno == EINTR) {
    }
}

// The loader runs these on dlopen and on dlclose or process exit; on this
// platform the two causes of release look the same.
__attribute__((constructor)) static void OnLoad() {
    JournalLibraryLoaded();
}

__attribute__((destructor)) static void OnRelease() {
    JournalLibraryReleased("unknown");
}
