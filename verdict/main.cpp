// kelvask-verdict: reads saved Kelvask reports and gives each one verdict,
// for scripts (the exit status) and for administrators (a table or a page).
//
//   kelvask-verdict [--json | --csv | --html] [PATH...]
//
// Exit status: 0 when every report is a success, 1 when any is not, 2 for a
// usage error, a PATH that cannot be read (it has a row of its own, and the
// other reports are still given) or output that cannot be written.
#include <string>
#include <vector>

#include "report_decoding.h"
#include "report_grammar.h"
#include "verdict_files.h"
#include "verdict_output.h"

namespace {

// Larger than any report Kelvask writes, even in UTF-16: the banner, a few
// attempts (a path on the command line can be 128 KiB on Linux, and the
// loader repeats it), 49 items of 256 characters twice and the last lines.
constexpr std::size_t LargestReport = std::size_t{1024} * 1024;

constexpr char Usage[] =
    "Usage: kelvask-verdict [--json | --csv | --html] [--] [PATH...]\n"
    "Reads saved Kelvask reports and gives each one verdict: success, no-driver,\n"
    "not-the-driver, no-unit, open-failed, led-failed, close-failed, incomplete,\n"
    "not-a-report or unreadable. A PATH is a report, or a folder whose *.txt files\n"
    "are reports; with none, or -, one report is read from standard input.\n"
    "  --json  one JSON object a line    --csv  a table    --html  one page\n"
    "  -h, --help  this text             --version  the version\n"
    "Exit status: 0 every report a success, 1 any other verdict, 2 usage error,\n"
    "a PATH that cannot be read, or output that cannot be written.\n";

struct VerdictRun {
    VerdictOutput Output;
    bool Unreadable = false;
};

// A path that gives no report still stands in every output, as a row of
// its own with the system's words, and on standard error for a script's log.
void Cannot(VerdictRun& Run, const std::string& Path, const std::string& Why) {
    WriteError("kelvask-verdict: " + Printable(Path) + ": " + Printable(Why) + "\n");
    Run.Unreadable = true;
    ReportFacts Facts;
    Facts.Found = Verdict::Unreadable;
    Facts.Reason = Why;
    WriteVerdict(Run.Output, Path, std::nullopt, Facts);
}

void GiveVerdict(VerdictRun& Run, const std::string& Source, const FileContent& Content) {
    ReportFacts Facts;
    if (Content.TooLarge) {
        Facts.Found = Verdict::NotAReport;
        Facts.Reason =
            (Content.SizeKnown ? std::to_string(Content.Size) + " bytes" : std::string("more bytes")) +
            " than any Kelvask report holds (at most 1 MiB): not read";
    } else {
        Facts = ReadReport(DecodeReport(Content.Bytes));
    }
    WriteVerdict(Run.Output, Source, Content.Written, Facts);
}

void ReadFile(VerdictRun& Run, const std::string& Path) {
    const FileContent Content = ReadReportFile(Path, LargestReport);
    if (!Content.Read && !Content.TooLarge) {
        Cannot(Run, Path, Content.Error);
        return;
    }
    GiveVerdict(Run, Path, Content);
}

void ReadPath(VerdictRun& Run, const std::string& Path) {
    if (Path == "-") {
        const FileContent Content = ReadStandardInput(LargestReport);
        if (!Content.Read && !Content.TooLarge) {
            Cannot(Run, "-", Content.Error);
        } else {
            GiveVerdict(Run, "-", Content);
        }
        return;
    }
    std::string Error;
    switch (KindOfPath(Path, Error)) {
        case PathKind::Unreadable:
            Cannot(Run, Path, Error);
            return;
        case PathKind::File:
            ReadFile(Run, Path);
            return;
        case PathKind::Folder:
            break;
    }
    std::vector<std::string> Names;
    if (!ListReportFiles(Path, Names, Error)) {
        Cannot(Run, Path, Error);
    } else if (Names.empty()) {
        Cannot(Run, Path, "a folder with no *.txt report in it");
    }
    for (const std::string& Name : Names) {
        ReadFile(Run, JoinPath(Path, Name));
    }
}

}  // namespace

int main(int Count, char** Values) {
    VerdictRun Run;
    std::vector<std::string> Paths;
    bool FormatGiven = false;
    bool OptionsEnded = false;
    for (const std::string& Argument : ProgramArguments(Count, Values)) {
        if (OptionsEnded || (!Argument.starts_with("--") && Argument != "-h")) {
            Paths.push_back(Argument);
        } else if (Argument == "--") {
            OptionsEnded = true;
        } else if (Argument == "--help" || Argument == "-h") {
            WriteOutput(Usage);
            return 0;
        } else if (Argument == "--version") {
            WriteOutput("kelvask-verdict " KELVASK_VERSION "\n");
            return 0;
        } else if ((Argument == "--json" || Argument == "--csv" || Argument == "--html") && !FormatGiven) {
            FormatGiven = true;
            Run.Output.Format = Argument == "--json"  ? OutputFormat::Json
                                : Argument == "--csv" ? OutputFormat::Csv
                                                      : OutputFormat::Html;
        } else {
            WriteError("kelvask-verdict: " + Printable(Argument) +
                       (FormatGiven ? ": one format only\n" : ": no such option\n") + Usage);
            return 2;
        }
    }
    if (Paths.empty()) {
        if (StandardInputIsTerminal()) {
            // Nobody types a report: the user meant to name one.
            WriteError(Usage);
            return 2;
        }
        Paths.emplace_back("-");
    }
    Run.Output.Paths = Paths;
    BeginOutput(Run.Output);
    for (const std::string& Path : Paths) {
        ReadPath(Run, Path);
    }
    EndOutput(Run.Output);
    if (const std::string Failure = OutputFailure(); !Failure.empty()) {
        WriteError("kelvask-verdict: standard output: " + Printable(Failure) + "\n");
        return 2;
    }
    if (Run.Unreadable) {
        return 2;
    }
    const std::size_t Succeeded = Run.Output.Counts[static_cast<std::size_t>(Verdict::Success)];
    return Succeeded == Run.Output.Reports ? 0 : 1;
}
