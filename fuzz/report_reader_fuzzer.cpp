// kelvask-verdict's reading of a saved report on any bytes: every line it
// makes is well-formed UTF-8 holding no line end, the verdict has the facts
// it stands for, and every format is written without fault (the sanitizers
// watch the writing; its output goes nowhere).
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "verdict/report_decoding.h"
#include "verdict/report_grammar.h"
#include "verdict/verdict_output.h"

namespace {

void Check(bool Holds) {
    if (!Holds) {
        std::abort();
    }
}

bool SilenceOutput() {
    const int Nothing = open("/dev/null", O_WRONLY);
    return Nothing >= 0 && dup2(Nothing, STDOUT_FILENO) >= 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    static const bool Silenced = SilenceOutput();
    Check(Silenced);
    const DecodedReport Decoded = DecodeReport(std::string_view(reinterpret_cast<const char*>(Data), Size));
    for (const std::string& Line : Decoded.Lines) {
        Check(IsUtf8(Line) && Line.find('\n') == std::string::npos);
    }
    const ReportFacts Facts = ReadReport(Decoded);
    if (Facts.Found == Verdict::Success) {
        Check(Facts.Open.IsSuccess() && Facts.LedEnable.IsSuccess() && Facts.LedColour.IsSuccess() &&
              Facts.Close.IsSuccess() && Facts.Reason.empty() && Facts.Library.has_value());
    } else {
        Check(!Facts.Reason.empty());
    }
    if (!Facts.KelvaskVersion) {
        Check(Facts.Found == Verdict::NotAReport || Facts.Found == Verdict::Incomplete);
    }
    for (const OutputFormat Format :
         {OutputFormat::Text, OutputFormat::Json, OutputFormat::Csv, OutputFormat::Html}) {
        VerdictOutput Output;
        Output.Format = Format;
        BeginOutput(Output);
        WriteVerdict(Output, "fuzz.txt", std::nullopt, Facts);
        EndOutput(Output);
    }
    return 0;
}
