/*
 * Runs the program once for a KelvaskRun. Prepare takes the platform's Start and adds the journal
 * path and unit settings. Run gives each attempt a fresh scratch folder, collects status, report
 * and journal, then deletes the folder.
 */
#include "target.h"

#include <cstdio>
#include <filesystem>

std::string JournalPath(const std::string& Scratch) {
    return Scratch + "/journal";
}

ChildProcess Target::Prepare(const KelvaskRun& Run, const std::string& Scratch) const {
    ChildProcess Child = Start(Run, Scratch);
    // UnitPath gives the path as the simulated unit sees it.
    Child.Environment["DRDAQ_SIM_JOURNAL"] = UnitPath(JournalPath(Scratch));
    for (const auto& [Name, Value] : Run.Unit) {
        // These are set after Start, so they override its values.
        Child.Environment["DRDAQ_SIM_" + Name] = Value;
    }
    return Child;
}

KelvaskResult Target::Run(const KelvaskRun& Run) const {
    KelvaskResult Result;
    // There are at most two attempts, and the last one's result is returned even if it also failed
    // to start.
    for (int Start = 1; Start <= 2; ++Start) {
        const std::string Scratch = MakeScratchFolder();
        ChildProcess Child = Prepare(Run, Scratch);
        Child.OutputPath = Scratch + "/report";
        Child.Output = Run.Output;

        Result.ExitStatus = RunChildProcess(Child);
        Result.Report = ReadWholeFile(Child.OutputPath);
        Result.Journal = ReadJournal(JournalPath(Scratch));
        // Report and journal must be read before removal.
        std::filesystem::remove_all(Scratch);
        if (!FailedToStart(Result)) {
            break;
        }
        std::fprintf(stderr, "The emulator could not start the program (status %d): started again\n",
                     Result.ExitStatus);
    }
    return Result;
}
