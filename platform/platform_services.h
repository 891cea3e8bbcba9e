// What the connection test needs of the operating system. One implementation
// per platform; the build picks the file. No operation writes anything:
// failures come back as null, false or empty text.
//
// Texts are 8-bit and NUL-terminated. Those handed out here live in storage
// the platform layer keeps for the whole process, so the run holds views of
// them and needs no runtime library to own text.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Names of the platform the program was built for, shown in the banner.
extern const char TargetOsName[];
extern const char TargetCpuName[];

// Where the driver library is looked for when no path is given: a bare file
// name for the system's own library search first, then fixed install places.
extern const std::span<const char* const> LibraryCandidates;

// The driver path named in the usage line after a failed search.
extern const char UsageLibraryPath[];

// A loaded library; null when none.
using LoadedLibrary = void*;

// Hands the process arguments to the platform layer before the run starts.
// Platforms that read their own command line ignore them.
void KeepProcessArguments(int Count, char** Arguments);

// The first argument after the program's name, or "" when there is none.
const char* FirstArgument();

// Path is one of LibraryCandidates or what FirstArgument returned.
LoadedLibrary LoadDriverLibrary(const char* Path);
void* FindEntryPoint(LoadedLibrary Library, const char* Name);
bool UnloadDriverLibrary(LoadedLibrary Library);

// The system's text for the last failure of the calls above, untrimmed, with
// its own line end. Take it before any other platform call; the text stays
// valid until the next one.
std::string_view LastErrorText();

// Masks the six x87 exceptions and clears pending ones, keeping the other
// control bits, so a driver built for masked exceptions cannot trap.
void MaskFloatExceptions();

void PauseMs(std::uint16_t Milliseconds);
