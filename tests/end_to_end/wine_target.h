// Kelvask.exe under Wine, started through the test launcher so that the
// command line it sees is exactly the one a test gives.
#pragma once

#include <map>
#include <string>

#include "target.h"

// The environment every Wine program of the tests runs in: the tests' own
// prefix, quiet, no Mono or Gecko.
std::map<std::string, std::string> WineEnvironment();

// The Windows build under test (a folder on this machine).
std::string WindowsBuildFolder();

// The Windows form of a path on this machine (Wine's Z: drive).
std::string WindowsPath(const std::string& UnixPath);

// The folder of the tests' own Wine prefix that Windows calls C:.
std::string WineDriveC();

// The Windows build's copy of a simulated unit variant's DLL.
std::string SimulatedUnitDll(const std::string& Variant);

// The simulated unit as the Windows build of the other bitness has it: a
// DLL the program under test can never load.
std::string OtherBitnessDll();
