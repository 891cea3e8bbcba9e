/*
 * Parses a decoded report's lines into ReportFacts and one verdict, following the fixed order in
 * which the report is written. ReadReport finds the last run's banner. A LineReader then walks
 * forward through the banner, the load attempts (ReadAfterBanner), the listings and the open
 * (ReadExercise), and the LED and close calls (ReadOpenedUnit). Each step either records facts and
 * hands on, or returns an Outcome naming where the report stops or what failed. Only a verdict
 * other than Incomplete goes on to ReadTail, which warns about text after the end. Listings stay
 * sorted by item number, so DriverVersionOf and SerialNumberOf can search either one.
 */
#include "report_grammar.h"

#include <algorithm>
#include <string_view>

#include "connection_test/report_texts.h"

namespace {

// Walks the lines in the order Kelvask writes them; each step reads what it
// expects and says how the report ends when it is not there.
class LineReader {
public:
    // The reader keeps a reference to Lines, so the vector must outlive it; First is the index of
    // the first line to read.
    LineReader(const std::vector<std::string>& Lines, bool EndsWithLineEnd, std::size_t First)
        : Lines_(Lines), EndsWithLineEnd_(EndsWithLineEnd), Next_(First) {}

    bool AtEnd() const { return Next_ >= Lines_.size(); }
    // Peek and Take do not check bounds: every caller tests AtEnd first.
    const std::string& Peek() const { return Lines_[Next_]; }
    std::string Take() { return Lines_[Next_++]; }
    // The empty lines between the parts of the report.
    void SkipEmpty() {
        while (!AtEnd() && Peek().empty()) {
            ++Next_;
        }
    }
    // Whether the line just taken was cut before its line end.
    bool LastTakenWasCut() const { return Next_ == Lines_.size() && !EndsWithLineEnd_; }
    // One-based number of the next line to read, so right after a Take, LineNumber() - 1 is the
    // line just taken.
    std::size_t LineNumber() const { return Next_ + 1; }

private:
    const std::vector<std::string>& Lines_;
    bool EndsWithLineEnd_;
    std::size_t Next_;
};

bool StartsWith(std::string_view Line, std::string_view Prefix) {
    return Line.starts_with(Prefix);
}

// A status as Kelvask writes it: an unsigned decimal of at most ten digits,
// or "not found".
std::optional<CallResult> ParseStatus(std::string_view Text) {
    CallResult Result;
    if (Text == ReportNotFound) {
        Result.Kind = CallResult::Shown::NotFound;
        return Result;
    }
    // Rejects an empty status, more than ten digits, and a leading zero other than a lone "0": "0"
    // passes, "007" fails.
    if (Text.empty() || Text.size() > 10 || (Text.size() > 1 && Text[0] == '0')) {
        return std::nullopt;
    }
    std::uint64_t Value = 0;
    for (const char C : Text) {
        if (C < '0' || C > '9') {
            return std::nullopt;
        }
        Value = Value * 10 + static_cast<std::uint64_t>(C - '0');
    }
    // Ten digits reach 9999999999, beyond 32 bits, so the sum is kept in 64 bits and checked here:
    // "4294967296" is rejected.
    if (Value > 0xFFFFFFFFu) {
        return std::nullopt;
    }
    Result.Kind = CallResult::Shown::Number;
    Result.Number = static_cast<std::uint32_t>(Value);
    return Result;
}

std::string Shown(const CallResult& Result) {
    return Result.Kind == CallResult::Shown::NotFound ? std::string(ReportNotFound)
                                                      : std::to_string(Result.Number);
}

// An information line: the item's number right-aligned in four columns, a
// space, the text.
bool ReadInfoLine(const std::string& Line, UnitInfo& Items) {
    // For "   4 text", columns 0 to 2 are spaces, '4' sits in column 3, column 4 is the space and
    // the text starts at 5; a number column of only spaces is no item.
    if (Line.size() < 5 || Line[4] != ' ') {
        return false;
    }
    std::size_t First = 0;
    while (First < 4 && Line[First] == ' ') {
        ++First;
    }
    if (First == 4) {
        return false;
    }
    unsigned Index = 0;
    // Once a digit starts, every column up to 3 must be a digit, so "1 2 x" is no item.
    for (std::size_t I = First; I < 4; ++I) {
        if (Line[I] < '0' || Line[I] > '9') {
            return false;
        }
        Index = Index * 10 + static_cast<unsigned>(Line[I] - '0');
    }
    // The listing stays sorted by number; a number read twice replaces its text instead of adding
    // a second entry.
    const auto At = std::lower_bound(Items.begin(), Items.end(), Index,
                                     [](const auto& Item, unsigned Wanted) { return Item.first < Wanted; });
    if (At != Items.end() && At->first == Index) {
        At->second = Line.substr(5);
    } else {
        Items.insert(At, {Index, Line.substr(5)});
    }
    return true;
}

// The listing up to the empty line that ends it. A driver's text may hold a
// line break of its own: a line that is no item continues the one before.
void ReadListing(LineReader& Lines, UnitInfo& Items) {
    // Last counts the items after the most recent one was read, so Items[Last - 1] is that item;
    // Any keeps a continuation line from coming before the first item.
    std::size_t Last = 0;
    bool Any = false;
    while (!Lines.AtEnd() && !Lines.Peek().empty()) {
        if (ReadInfoLine(Lines.Peek(), Items)) {
            Last = Items.size();  // an item of a higher number than any before, as Kelvask lists them
            Any = true;
        } else if (Any) {
            Items[Last - 1].second += '\n';
            Items[Last - 1].second += Lines.Peek();
        } else {
            // A first line that is no item ends the listing untaken, leaving it to the caller's
            // next step.
            return;
        }
        Lines.Take();
    }
}

struct Outcome {
    Verdict Found;
    std::string Reason;
};

// Where completes the phrase "stops ...", naming the place where the text ends.
Outcome Stops(const std::string& Where) {
    return {Verdict::Incomplete, "stops " + Where};
}

// A step's line: its label and a status. Empty when it is there.
std::optional<Outcome> ReadCall(LineReader& Lines, const char* Label, const std::string& Before,
                                CallResult& Result) {
    // Returns nullopt after filling Result, so callers chain steps with if (auto Stopped = ...)
    // and return on the first stop.
    Lines.SkipEmpty();
    if (Lines.AtEnd()) {
        return Stops(Before);
    }
    const std::string Line = Lines.Take();
    if (!StartsWith(Line, Label)) {
        // A wrong label is reported by line number; LineNumber already points past the taken line,
        // hence the minus one.
        return Outcome{Verdict::Incomplete, "line " + std::to_string(Lines.LineNumber() - 1) +
                                                " is not what Kelvask writes there"};
    }
    // The status must follow the label directly; text that does not parse is taken as a line cut
    // partway, not as a wrong line.
    const std::optional<CallResult> Status =
        ParseStatus(std::string_view(Line).substr(std::string_view(Label).size()));
    if (!Status) {
        return Stops("in the middle of a line");
    }
    Result = *Status;
    return std::nullopt;
}

Outcome ReadOpenedUnit(LineReader& Lines, ReportFacts& Facts) {
    Lines.SkipEmpty();
    // The header before the after-open listing must match whole, not just start the line.
    if (Lines.AtEnd() || Lines.Peek() != ReportInfoAfterOpen) {
        return Stops("after the open line");
    }
    Lines.Take();
    ReadListing(Lines, Facts.InfoAfterOpen);
    // All three call lines are read before any is judged, so a report missing the close line is
    // Incomplete even when the LED enable failed.
    if (auto Stopped =
            ReadCall(Lines, ReportEnableLed, "after the information after the open", Facts.LedEnable)) {
        return *Stopped;
    }
    if (auto Stopped = ReadCall(Lines, ReportTurnOnLed, "after the LED enable line", Facts.LedColour)) {
        return *Stopped;
    }
    if (auto Stopped =
            ReadCall(Lines, ReportCloseHandle, "during the colour sequence or the close", Facts.Close)) {
        return *Stopped;
    }
    // The checks run enable, colour, then close, so an enable failure wins over a close failure;
    // "not found" gets its own reason.
    if (!Facts.LedEnable.IsSuccess()) {
        return {Verdict::LedFailed, Facts.LedEnable.Kind == CallResult::Shown::NotFound
                                        ? "UsbDrDaqEnableRGBLED not found"
                                        : "LED enable status " + Shown(Facts.LedEnable)};
    }
    if (!Facts.LedColour.IsSuccess()) {
        return {Verdict::LedFailed, Facts.LedColour.Kind == CallResult::Shown::NotFound
                                        ? "UsbDrDaqSetRGBLED not found"
                                        : "LED colour status " + Shown(Facts.LedColour)};
    }
    if (!Facts.Close.IsSuccess()) {
        return {Verdict::CloseFailed, "close status " + Shown(Facts.Close)};
    }
    return {Verdict::Success, ""};
}

Outcome ReadExercise(LineReader& Lines, ReportFacts& Facts) {
    Lines.SkipEmpty();
    if (Lines.AtEnd()) {
        return Stops("after the library loaded");
    }
    // This line means a library loaded but lacked the close function, so the verdict is
    // NotTheDriver rather than a stop.
    if (StartsWith(Lines.Peek(), ReportBindingError)) {
        Lines.Take();
        return {Verdict::NotTheDriver, "the library that loaded has no UsbDrDaqCloseUnit"};
    }
    // A missing information function only warns; the before-open header must still follow.
    if (StartsWith(Lines.Peek(), ReportInfoMissing)) {
        Lines.Take();
        Facts.Warnings.push_back("the driver has no UsbDrDaqGetUnitInfo, so no unit information is listed");
        Lines.SkipEmpty();
    }
    if (Lines.AtEnd() || Lines.Peek() != ReportInfoBeforeOpen) {
        return Stops("after the library loaded");
    }
    Lines.Take();
    ReadListing(Lines, Facts.InfoBeforeOpen);
    Lines.SkipEmpty();
    if (Lines.AtEnd() || !StartsWith(Lines.Peek(), ReportOpening)) {
        return Stops("before the open");
    }
    // Answer is what the opening line says after its fixed start.
    const std::string Answer = Lines.Take().substr(std::string_view(ReportOpening).size());
    Outcome StopsInOpen = Stops("during the open (after \"" + std::string(ReportOpening) + "\")");
    // Nothing after the fixed start means the report ends in the middle of the open.
    if (Answer.empty()) {
        return StopsInOpen;
    }
    if (Answer == ReportOpened) {
        Facts.Open.Kind = CallResult::Shown::Number;
        return ReadOpenedUnit(Lines, Facts);
    }
    if (Answer == std::string(ReportOpenMissing) + ReportNotFound) {
        Facts.Open.Kind = CallResult::Shown::NotFound;
        return {Verdict::OpenFailed, "UsbDrDaqOpenUnit not found"};
    }
    // The plain not-found wording is mapped to status 3, so it and an error line with 3 both reach
    // the NoUnit branch; any other text gives no status.
    const std::optional<CallResult> Status =
        Answer == ReportOpenNotFound ? ParseStatus("3")
        : StartsWith(Answer, ReportOpenError)
            ? ParseStatus(Answer.substr(std::string_view(ReportOpenError).size()))
            : std::nullopt;
    // No status, "not found" or 0 on an error line is a stop in the open when that line lost its
    // line end, and a wrong line otherwise.
    if (!Status || Status->Kind != CallResult::Shown::Number || Status->Number == 0) {
        return Lines.LastTakenWasCut()
                   ? StopsInOpen
                   : Outcome{Verdict::Incomplete, "the open line is not what Kelvask writes"};
    }
    Facts.Open = *Status;
    if (Status->Number == 3) {
        return {Verdict::NoUnit, "open status 3, PICO_NOT_FOUND: no unit answered"};
    }
    return {Verdict::OpenFailed, "open status " + Shown(*Status)};
}

Outcome ReadAfterBanner(LineReader& Lines, ReportFacts& Facts) {
    Lines.SkipEmpty();
    bool Loaded = false;
    // Each unsuccessful attempt is recorded and the loop goes on; a loaded attempt, or a line with
    // any other ending, is recorded and ends it. For example, two failures then a load give three
    // Attempts, with the third as Library.
    while (!Lines.AtEnd() && StartsWith(Lines.Peek(), ReportLoadingLibrary)) {
        std::string Path = Lines.Take().substr(std::string_view(ReportLoadingLibrary).size());
        // A cut line may have lost its ending, so neither suffix is trusted on it.
        const bool Cut = Lines.LastTakenWasCut();
        if (!Cut && Path.ends_with(ReportUnsuccessful)) {
            Path.resize(Path.size() - std::string_view(ReportUnsuccessful).size());
            Facts.Attempts.push_back(Path);
            continue;
        }
        if (!Cut && Path.ends_with(ReportLoaded)) {
            Path.resize(Path.size() - std::string_view(ReportLoaded).size());
            Facts.Attempts.push_back(Path);
            Facts.Library = Path;
            Loaded = true;
        } else {
            Facts.Attempts.push_back(Path);
        }
        break;
    }
    // No load line at all follows the banner.
    if (Facts.Attempts.empty()) {
        return Stops("before the first load attempt");
    }
    if (Loaded) {
        return ReadExercise(Lines, Facts);
    }
    Lines.SkipEmpty();
    if (Lines.AtEnd()) {
        return Stops("during the load of " + Facts.Attempts.back());
    }
    // The three lines must come in this order, with no empty lines between them, since the loop
    // does not skip any.
    for (const char* Expected : {ReportUnableToLoad, ReportTryPath, ReportUsage}) {
        if (Lines.AtEnd() || !StartsWith(Lines.Peek(), Expected)) {
            return Stops("in the failure block after the last load attempt");
        }
        Lines.Take();
    }
    // The reason names the path itself when only one place was tried, and otherwise gives the
    // count.
    return {Verdict::NoDriver, Facts.Attempts.size() == 1
                                   ? "the place tried held no loadable driver: " + Facts.Attempts.back()
                                   : "none of the " + std::to_string(Facts.Attempts.size()) +
                                         " places tried held a loadable driver"};
}

// What may follow a report's end: empty lines, and the prompt of a console
// window of its own (perhaps cut).
void ReadTail(LineReader& Lines, ReportFacts& Facts) {
    while (!Lines.AtEnd()) {
        const std::string& Line = Lines.Peek();
        // A line passes when it is empty or a prefix of the closing prompt, so a prompt cut after
        // any character raises no warning.
        if (!Line.empty() && !std::string_view(ReportClosingPrompt).starts_with(Line)) {
            Facts.Warnings.push_back("text after the report's end, from line " +
                                     std::to_string(Lines.LineNumber()));
            return;
        }
        Lines.Take();
    }
}

}  // namespace

namespace {

std::string ItemOf(const ReportFacts& Facts, unsigned Item) {
    // The after-open listing is searched first, so its item wins over the before-open one; neither
    // holding it gives an empty string.
    for (const UnitInfo* Listing : {&Facts.InfoAfterOpen, &Facts.InfoBeforeOpen}) {
        for (const auto& [Index, Text] : *Listing) {
            if (Index == Item) {
                return Text;
            }
        }
    }
    return "";
}

}  // namespace

std::string DriverVersionOf(const ReportFacts& Facts) {
    return ItemOf(Facts, DriverVersionItem);
}

std::string SerialNumberOf(const ReportFacts& Facts) {
    return ItemOf(Facts, SerialNumberItem);
}

namespace {

// A report saved with >> day after day holds one run after another, each
// from its banner on: the last is today's, and decides.
std::size_t LastRunStart(const std::vector<std::string>& Lines, const std::string& TitleAndVersion,
                         std::size_t& Runs) {
    // Runs counts every banner line and Start ends at the last one: banners at indexes 0 and 40
    // give Runs 2 and Start 40.
    std::size_t Start = 0;
    Runs = 0;
    for (std::size_t I = 0; I < Lines.size(); ++I) {
        if (StartsWith(Lines[I], TitleAndVersion)) {
            Start = I;
            ++Runs;
        }
    }
    return Start;
}

}  // namespace

ReportFacts ReadReport(const DecodedReport& Decoded) {
    const std::vector<std::string>& Lines = Decoded.Lines;
    const bool EndsWithLineEnd = Decoded.EndsWithLineEnd;
    ReportFacts Facts;
    Facts.Warnings = Decoded.Warnings;
    const std::string TitleAndVersion = std::string(ReportTitle) + " v";
    std::size_t Runs = 0;
    // Runs are looked for only when the first line is a banner; otherwise First stays 0 and the
    // banner check below fails.
    const std::size_t First = !Lines.empty() && StartsWith(Lines[0], TitleAndVersion)
                                  ? LastRunStart(Lines, TitleAndVersion, Runs)
                                  : 0;
    if (Runs > 1) {
        Facts.Warnings.push_back("the file holds " + std::to_string(Runs) +
                                 " runs, saved one after another: the last one, from line " +
                                 std::to_string(First + 1) + ", decides");
    }
    LineReader Reader(Lines, EndsWithLineEnd, First);
    if (Reader.AtEnd() || !StartsWith(Reader.Peek(), TitleAndVersion)) {
        // A first line cut short is a report cut in its banner.
        const bool CutBanner = Lines.size() == 1 && !EndsWithLineEnd && !Lines[0].empty() &&
                               TitleAndVersion.starts_with(Lines[0]);
        Facts.Found = CutBanner ? Verdict::Incomplete : Verdict::NotAReport;
        // The reasons are checked in order: a cut banner, then a wrong first line, then no lines
        // with NUL bytes from the start, then a plain empty file.
        Facts.Reason = CutBanner             ? "stops in the banner"
                       : !Lines.empty()      ? "no Kelvask banner on its first line"
                       : Decoded.NulFrom > 0 ? "no text: it holds NUL bytes from its first byte on"
                                             : "empty";
        return Facts;
    }
    // The version is the rest of the banner line after " v".
    Facts.KelvaskVersion = Reader.Take().substr(TitleAndVersion.size());
    Outcome Result;
    // The build line must follow the banner and end whole; otherwise the report stops there.
    if (Reader.AtEnd() || !StartsWith(Reader.Peek(), ReportBuiltFor) || Reader.LastTakenWasCut()) {
        Result = Stops("after the banner's first line");
    } else {
        Facts.Build = Reader.Take().substr(std::string_view(ReportBuiltFor).size());
        Result = Reader.LastTakenWasCut() ? Stops("in the banner") : ReadAfterBanner(Reader, Facts);
    }
    Facts.Found = Result.Found;
    Facts.Reason = Result.Reason;
    // A stop already means the end was never reached, so neither the missing last line end nor the
    // tail is looked at.
    if (Result.Found != Verdict::Incomplete) {
        // Text copied from a console window loses the last line's end; a
        // last line that reads whole still counts.
        if (Reader.LastTakenWasCut()) {
            Facts.Warnings.push_back(
                "the last line has no line end, as in text copied from a console window");
        }
        // The tail is read from wherever the last step left the reader.
        ReadTail(Reader, Facts);
    }
    return Facts;
}
