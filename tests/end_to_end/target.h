// The build under test: Kelvask for Linux (natively or under an emulator),
// or Kelvask.exe under Wine. The cases in shared_cases.cpp run against
// whichever one the test program was linked with; what differs between them
// (library names, system texts, how the program is started) is answered
// here.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "journal.h"

struct KelvaskRun {
    // The simulated unit variant that the bare candidate name finds, if any.
    std::optional<std::string> Variant;
    // Arguments after the program's name, each passed as one argument.
    std::vector<std::string> Arguments;
    // Simulated unit settings: DRDAQ_SIM_ names without the prefix.
    std::map<std::string, std::string> Unit;
    OutputSink Output = OutputSink::File;
    // A unix path; empty for a fresh scratch folder, or the variant's
    // folder where the platform finds the bare name there.
    std::string WorkingDirectory;
    // Windows only: the exact text that follows the quoted program path on
    // the command line, in place of Arguments.
    std::optional<std::string> CommandTail;
};

struct KelvaskResult {
    std::string Report;
    int ExitStatus = -1;
    std::vector<JournalEntry> Journal;
};

class Target {
public:
    virtual ~Target() = default;

    // What the banner says the program was built for: "<os> <cpu>".
    virtual std::string BuiltFor() const = 0;
    virtual std::vector<std::string> Candidates() const = 0;
    virtual std::string UsagePath() const = 0;

    // The path of a simulated unit variant as an argument to the program.
    virtual std::string LibraryArgument(const std::string& Variant) const = 0;
    // A path the program is given that names no file.
    virtual std::string MissingFileArgument() const = 0;
    // A file that exists but is no library.
    virtual std::string NotALibraryArgument() const = 0;

    // The system's text for a missing entry point in a library loaded as
    // LoadedAs (the path the loader took it from).
    virtual std::string MissingEntryPointText(const std::string& LoadedAs, const std::string& Name) const = 0;
    // The path the loader reports for the variant found by the bare name.
    virtual std::string LoadedAsByBareName(const std::string& Variant) const = 0;

    // Whether the journal says if the library was released by the program
    // or only when the process ended.
    virtual bool TellsReleaseCause() const = 0;

    // The bytes the program writes for an argument it was given (a path of
    // this machine as UTF-8): on Linux the same bytes; on Windows the
    // argument as the program holds it, in the ANSI code page.
    virtual std::string AsReported(const std::string& Argument) const = 0;

    // The path by which the simulated unit reaches a file of this machine.
    virtual std::string UnitPath(const std::string& Path) const = 0;

    // The child process that runs the program for Run, journal and unit
    // settings included; its output is not set. Files go to Scratch.
    ChildProcess Prepare(const KelvaskRun& Run, const std::string& Scratch) const;

    // Runs the program to its end with its output in a file. A run that
    // the emulator failed to start is made once more, and said.
    KelvaskResult Run(const KelvaskRun& Run) const;

    // Whether the emulator failed to start the program: a failure of its
    // own, before the program's first instruction, which says nothing of
    // the program.
    virtual bool FailedToStart(const KelvaskResult&) const { return false; }

protected:
    // The command, environment and folder that start the program.
    virtual ChildProcess Start(const KelvaskRun& Run, const std::string& Scratch) const = 0;
};

// Where Prepare has the unit keep its journal.
std::string JournalPath(const std::string& Scratch);

const Target& CurrentTarget();
