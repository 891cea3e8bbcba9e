#include "test_run.h"

#include "phases.h"
#include "platform/console_output.h"
#include "platform/console_window.h"
#include "report_texts.h"

namespace {

// The build gives the version: the project's one version number.
constexpr char Version[] = "v" KELVASK_VERSION;
// How long a window of its own waits for that key: a person reads the
// report in well under it, and a run nobody attends still ends.
constexpr unsigned LongestWaitForKeyMs = 10 * 60 * 1000;

void WriteBanner(ReportWriter& Report) {
    WriteText(Report, ReportTitle);
    WriteChar(Report, ' ');
    WriteText(Report, Version);
    EndLine(Report);

    // One statement: the build line and the empty line after it.
    WriteText(Report, ReportBuiltFor);
    WriteText(Report, TargetOsName);
    WriteChar(Report, ' ');
    WriteText(Report, TargetCpuName);
    WriteText(Report, "\r\n");
    EndLine(Report);
}

void RunPhases(RunState& State, ReportWriter& Report) {
    State.LibraryPath = LibraryCandidates[0];

    LibrarySearch(State, Report);
    if (State.LibraryHandle == nullptr) {
        return;
    }
    if (!EntryPointBinding(State, Report)) {
        return;  // the library stays loaded until the process ends
    }
    DeviceExercise(State, Report);
}

// A window opened for Kelvask alone (a double-click in Explorer) would close
// with the report in it the moment the run ends: it waits for a key first,
// unless nobody can see the window to press one.
void KeepOwnWindowOpen(ReportWriter& Report) {
    if (!OwnsVisibleConsoleWindow()) {
        return;
    }
    WriteText(Report, "\r\n");
    WriteText(Report, ReportClosingPrompt);
    EndLine(Report);
    WaitForKeyPress(LongestWaitForKeyMs);
}

}  // namespace

void TestRun() {
    ReportWriter Report = ConsoleReportWriter();
    RunState State;

    WriteBanner(Report);
    RunPhases(State, Report);
    KeepOwnWindowOpen(Report);
}
