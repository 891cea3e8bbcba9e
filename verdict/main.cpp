// kelvask-verdict: reads saved Kelvask reports and gives each one verdict,
// for scripts (the exit status) and for administrators (a table or a page).
//
//   kelvask-verdict [--json | --csv | --html] [PATH...]
//
// Exit status: 0 when every report is a success, 1 when any is not, 2 for a
// usage error or a PATH that cannot be read (the other reports are still
// given).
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
    "Usage: kelvask-verdict [--json | --csv | --html] [PATH...]\n"
    "Reads saved Kelvask reports and gives each one verdict: success, no-driver,\n"
    "not-the-driver, no-unit, open-failed, led-failed, close-failed, incomplete or\n"
    "not-a-report. A PATH is a report, or a folder whose *.txt files are reports;\n"
    "with none, or -, one report is read from standard input.\n"
    "  --json  one JSON object a line    --csv  a table    --html  one page\n"
    "Exit status: 0 every report a success, 1 any other verdict, 2 usage error or\n"
    "a PATH that cannot be read.\n";

struct VerdictRun {
    VerdictOutput Output;
    bool Unreadable = false;
};

void Cannot(VerdictRun& Run, const std::string& Path, const std::string& Why) {
    WriteError("kelvask-verdict: " + Readable(Path) + ": " + Why + "\n");
    Run.Unreadable = true;
}

void GiveVerdict(VerdictRun& Run, const std::string& Source, const FileContent& Content) {
    ReportFacts Facts;
    if (Content.TooLarge) {
        Facts.Found = Verdict::NotAReport;
        Facts.Reason =
            std::to_string(Content.Size) + " bytes, more than any Kelvask report (at most 1 MiB): not read";
    } else {
        const DecodedReport Decoded = DecodeReport(Content.Bytes);
        Facts = ReadReport(Decoded.Lines, Decoded.EndsWithLineEnd);
        Facts.Warnings.insert(Facts.Warnings.begin(), Decoded.Warnings.begin(), Decoded.Warnings.end());
    }
    WriteVerdict(Run.Output, Source, Facts);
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
            Cannot(Run, "standard input", Content.Error);
        } else {
            GiveVerdict(Run, "-", Content);
        }
        return;
    }
    switch (KindOfPath(Path)) {
        case PathKind::Missing:
            Cannot(Run, Path, "no such file or folder");
            return;
        case PathKind::File:
            ReadFile(Run, Path);
            return;
        case PathKind::Folder:
            break;
    }
    std::vector<std::string> Names;
    std::string Error;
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
        if (OptionsEnded || !Argument.starts_with("--")) {
            Paths.push_back(Argument);
        } else if (Argument == "--") {
            OptionsEnded = true;
        } else if (Argument == "--help") {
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
            WriteError("kelvask-verdict: " + Readable(Argument) +
                       (FormatGiven ? ": one format only\n" : ": no such option\n") + Usage);
            return 2;
        }
    }
    if (Paths.empty()) {
        Paths.emplace_back("-");
    }
    BeginOutput(Run.Output);
    for (const std::string& Path : Paths) {
        ReadPath(Run, Path);
    }
    EndOutput(Run.Output);
    if (Run.Unreadable || Run.Output.Reports == 0) {
        return 2;
    }
    const std::size_t Succeeded = Run.Output.Counts[static_cast<std::size_t>(Verdict::Success)];
    return Succeeded == Run.Output.Reports ? 0 : 1;
}
