#include "phases.h"
#include "report_texts.h"

namespace {

// Every attempt is visible before the load starts, since a load can take a
// while or never return.
void AttemptLoad(RunState& State, ReportWriter& Report, const char* Path) {
    State.LibraryPath = Path;
    WriteText(Report, ReportLoadingLibrary);
    WriteText(Report, State.LibraryPath);
    FlushPartial(Report);
    State.LibraryHandle = LoadDriverLibrary(State.LibraryPath);
}

void WriteLoadFailure(ReportWriter& Report) {
    EndLine(Report);  // completes the last "Loading library: " line
    WriteText(Report, ReportUnableToLoad);
    EndLine(Report);
    WriteText(Report, ReportTryPath);
    EndLine(Report);
    WriteText(Report, ReportUsage);
    WriteText(Report, UsageLibraryPath);
    WriteChar(Report, '"');
    EndLine(Report);
}

}  // namespace

void LibrarySearch(RunState& State, ReportWriter& Report) {
    const char* const Argument = FirstArgument();
    if (Argument[0] != '\0') {
        // A path the user gave is the only one tried.
        AttemptLoad(State, Report, Argument);
    } else {
        AttemptLoad(State, Report, State.LibraryPath);
        for (std::size_t Candidate = 1;
             Candidate < LibraryCandidates.size() && State.LibraryHandle == nullptr; ++Candidate) {
            WriteText(Report, ReportUnsuccessful);
            EndLine(Report);
            AttemptLoad(State, Report, LibraryCandidates[Candidate]);
        }
    }

    if (State.LibraryHandle == nullptr) {
        WriteLoadFailure(Report);
        return;
    }
    WriteText(Report, ReportLoaded);
    EndLine(Report);
}
