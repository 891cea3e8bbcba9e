// What the simulated unit needs of the system it runs on. One file per
// platform implements it.
#pragma once

#include <cstddef>
#include <cstdint>

// Exported functions, in the platform's standard calling convention for
// them: stdcall on Windows (the callee pops its arguments on 32-bit x86),
// the C default elsewhere. The Windows build exports them under their plain
// names (--kill-at), as a real 32-bit driver does.
#if defined(_WIN32)
#define SIMULATED_UNIT_EXPORT __declspec(dllexport)
#define SIMULATED_UNIT_CALL __stdcall
#else
#define SIMULATED_UNIT_EXPORT __attribute__((visibility("default")))
#define SIMULATED_UNIT_CALL
#endif

// The value of an environment variable, NUL-terminated in Value; false when
// the variable is not set. A value too long for Value reads as empty.
bool ReadEnvironment(const char* Name, char* Value, std::size_t Capacity);

std::uint64_t MonotonicNanoseconds();

// How many bytes standard output holds when it is a file; -1 otherwise.
long long ReportBytesSoFar();

// Creates the file when it is not there; Count may be 0.
void AppendToFile(const char* Path, const char* Bytes, std::size_t Count);

void SleepMilliseconds(unsigned Milliseconds);

// Called by the platform file when the library is mapped and released.
// Cause says who released it, where the platform can tell.
void JournalLibraryLoaded();
void JournalLibraryReleased(const char* Cause);
