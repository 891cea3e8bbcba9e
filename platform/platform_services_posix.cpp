// POSIX systems: the dynamic loader (dlopen), the first argument from main,
// and a monotonic sleep.
#include "platform_services.h"

#include <dlfcn.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// The bare name goes through the dynamic loader's own search
// (LD_LIBRARY_PATH, the cache, the system folders); the second is where the
// vendor's Linux package installs the driver.
const char* const Candidates[] = {
    "libusbdrdaq.so",
    "/opt/picoscope/lib/libusbdrdaq.so",
};

int KeptArgumentCount = 0;
char** KeptArguments = nullptr;

// dlerror() hands out its text once; the loader calls keep it here, with the
// line end a system text has, so that FindEntryPoint and LastErrorText behave
// like GetProcAddress and GetLastError. Grown as needed and kept for the
// process: the text names the library path, which may be long.
char* LastLoaderError = nullptr;
std::size_t LastLoaderErrorLength = 0;
std::size_t LastLoaderErrorCapacity = 0;

void KeepLoaderError() {
    const char* Error = dlerror();
    LastLoaderErrorLength = 0;
    if (Error == nullptr) {
        return;
    }
    const std::size_t Length = std::strlen(Error);
    const std::size_t Needed = Length + 3;  // CR LF and NUL
    if (Needed > LastLoaderErrorCapacity) {
        char* Grown = static_cast<char*>(std::realloc(LastLoaderError, Needed));
        if (Grown == nullptr) {
            return;  // no room: the text is empty, the run goes on
        }
        LastLoaderError = Grown;
        LastLoaderErrorCapacity = Needed;
    }
    std::memcpy(LastLoaderError, Error, Length);
    std::memcpy(LastLoaderError + Length, "\r\n", 3);
    LastLoaderErrorLength = Length + 2;
}

}  // namespace

const std::span<const char* const> LibraryCandidates{Candidates};
const char UsageLibraryPath[] = "/opt/picoscope/lib/libusbdrdaq.so";

void KeepProcessArguments(int Count, char** Arguments) {
    KeptArgumentCount = Count;
    KeptArguments = Arguments;
}

const char* FirstArgument() {
    if (KeptArgumentCount < 2 || KeptArguments == nullptr || KeptArguments[1] == nullptr) {
        return "";
    }
    return KeptArguments[1];
}

// A failed load is never shown with the loader's text, so the text is not
// read: dlerror() composes it in memory it allocates, which would start the
// C library's allocator in every run that finds no library.
LoadedLibrary LoadDriverLibrary(const char* Path) {
    return dlopen(Path, RTLD_NOW | RTLD_LOCAL);
}

void* FindEntryPoint(LoadedLibrary Library, const char* Name) {
    dlerror();
    void* Address = dlsym(Library, Name);
    KeepLoaderError();
    return Address;
}

bool UnloadDriverLibrary(LoadedLibrary Library) {
    const bool Released = dlclose(Library) == 0;
    KeepLoaderError();
    return Released;
}

// The loader's text has no line end of its own; CR LF was added so the
// report has the same shape as with the Windows system texts.
std::string_view LastErrorText() {
    return {LastLoaderError == nullptr ? "" : LastLoaderError, LastLoaderErrorLength};
}

void PauseMs(std::uint16_t Milliseconds) {
#if defined(__linux__)
    // The default 50 microseconds of timer slack would add to every pause.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
    timespec Until{};
    clock_gettime(CLOCK_MONOTONIC, &Until);
    Until.tv_sec += Milliseconds / 1000;
    Until.tv_nsec += static_cast<long>(Milliseconds % 1000) * 1000000L;
    if (Until.tv_nsec >= 1000000000L) {
        Until.tv_sec += 1;
        Until.tv_nsec -= 1000000000L;
    }
    // An absolute deadline, so a signal that interrupts the sleep does not
    // shorten or lengthen the pause.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &Until, nullptr) == EINTR) {
    }
}
