// The whole report, byte for byte, and the calls the simulated unit
// received, for every outcome of a run. The same cases run against the
// native program and against Kelvask.exe under Wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../case_names.h"
#include "child_process.h"
#include "common_checks.h"
#include "expected_report.h"
#include "target.h"

namespace {

const Target& T = CurrentTarget();

std::size_t LastCandidate() {
    return T.Candidates().size() - 1;
}

void ExpectReleasedBy(const KelvaskResult& Result, const std::string& Cause) {
    const auto Releases = EntriesOf(Result.Journal, "release");
    ASSERT_EQ(Releases.size(), 1u);
    if (T.TellsReleaseCause()) {
        EXPECT_EQ(Releases[0].Argument("by"), Cause);
    }
}

// --- Library search -------------------------------------------------------

TEST(LibrarySearch, NoLibraryAnywhereWalksEveryCandidate) {
    const KelvaskResult Result = T.Run({});
    EXPECT_EQ(Result.ExitStatus, 0);
    EXPECT_EQ(Result.Report, Banner(T) + DefaultWalk(T, LastCandidate()) + LoadFailureBlock(T));
    EXPECT_TRUE(Result.Journal.empty());
}

TEST(LibrarySearch, ArgumentThatNamesNoFileIsTheOnlyAttempt) {
    // The variant is reachable by the bare name, yet never tried.
    ExpectOnlyAttemptFails(T, T.MissingFileArgument(), WithVariant("full"));
}

TEST(LibrarySearch, FileThatIsNoLibraryDoesNotLoad) {
    ExpectOnlyAttemptFails(T, T.NotALibraryArgument());
}

TEST(LibrarySearch, ArgumentThatLoadsGivesOneAttempt) {
    KelvaskRun Run;
    Run.Arguments = {T.LibraryArgument("full")};
    const KelvaskResult Result = T.Run(Run);
    EXPECT_EQ(Result.ExitStatus, 0);
    EXPECT_EQ(Result.Report, Banner(T) + LoadingLine(T, T.LibraryArgument("full")) + SuccessfulExercise());
}

TEST(LibrarySearch, OnlyTheFirstArgumentCounts) {
    KelvaskRun Run;
    Run.Arguments = {T.LibraryArgument("full"), T.MissingFileArgument(), "third"};
    const KelvaskResult Result = T.Run(Run);
    EXPECT_EQ(Result.Report, Banner(T) + LoadingLine(T, T.LibraryArgument("full")) + SuccessfulExercise());
}

TEST(LibrarySearch, EmptyArgumentCountsAsNone) {
    KelvaskRun Run = WithVariant("full");
    Run.Arguments = {""};
    const KelvaskResult Result = T.Run(Run);
    EXPECT_EQ(Result.Report, Banner(T) + DefaultWalk(T, 0) + SuccessfulExercise());
}

TEST(LibrarySearch, VeryLongArgumentIsWrittenWhole) {
    std::string Long = T.MissingFileArgument();
    Long.insert(Long.size() / 2, std::string(3000, 'q'));
    ExpectOnlyAttemptFails(T, Long);
}

TEST(LibrarySearch, AttemptIsVisibleBeforeTheLibraryLoads) {
    const KelvaskResult Result = T.Run(WithVariant("full"));
    ASSERT_FALSE(Result.Journal.empty());
    ASSERT_EQ(Result.Journal[0].Event, "load");
    EXPECT_EQ(Result.Journal[0].ReportBytes,
              static_cast<long long>((Banner(T) + LoadingLine(T, T.Candidates()[0])).size()));
}

// --- Entry-point binding --------------------------------------------------

TEST(EntryPointBinding, LibraryWithoutTheEntryPointsEndsAfterTheError) {
    KelvaskRun Run;
    Run.Arguments = {T.LibraryArgument("no_entry_points")};
    const KelvaskResult Result = T.Run(Run);
    EXPECT_EQ(Result.ExitStatus, 0);
    EXPECT_EQ(Result.Report, Banner(T) + LoadingLine(T, Run.Arguments[0]) + " ... Loaded\r\n" + "Error: " +
                                 T.MissingEntryPointText(Run.Arguments[0], "UsbDrDaqCloseUnit") + "\r\n");
    EXPECT_EQ(EventNames(Result.Journal), (std::vector<std::string>{"load", "release"}));
    ExpectReleasedBy(Result, "exit");
}

TEST(EntryPointBinding, MissingCloseEndsTheRunWithTheLibraryLoaded) {
    const KelvaskResult Result = T.Run(WithVariant("without_close"));
    EXPECT_EQ(Result.ExitStatus, 0);
    EXPECT_EQ(Result.Report,
              Banner(T) + DefaultWalk(T, 0) + " ... Loaded\r\n" + "Error: " +
                  T.MissingEntryPointText(T.LoadedAsByBareName("without_close"), "UsbDrDaqCloseUnit") +
                  "\r\n");
    EXPECT_EQ(EventNames(Result.Journal), (std::vector<std::string>{"load", "release"}));
    ExpectReleasedBy(Result, "exit");
}

TEST(EntryPointBinding, MissingInformationIsReportedAndTheRunGoesOn) {
    const KelvaskResult Result = T.Run(WithVariant("without_info"));
    EXPECT_EQ(Result.ExitStatus, 0);
    EXPECT_EQ(Result.Report,
              Banner(T) + DefaultWalk(T, 0) + " ... Loaded\r\n" + "Proc UsbDrDaqGetUnitInfo error: \t" +
                  T.MissingEntryPointText(T.LoadedAsByBareName("without_info"), "UsbDrDaqGetUnitInfo") +
                  "\r\n" + BeforeOpen({}) + OpenLine("OK") + AfterOpen({}) + LedAndClose());
    EXPECT_TRUE(EntriesOf(Result.Journal, "UsbDrDaqGetUnitInfo").empty());
    EXPECT_EQ(EntriesOf(Result.Journal, "UsbDrDaqCloseUnit").size(), 1u);
    ExpectReleasedBy(Result, "program");
}

// An entry point that was not found is never called; its step says so.
TEST(EntryPointBinding, MissingOpenEndsTheExerciseOnTheOpenLine) {
    const KelvaskResult Result = T.Run(WithVariant("without_open"));
    EXPECT_EQ(Result.ExitStatus, 0);
    EXPECT_EQ(Result.Report, Banner(T) + DefaultWalk(T, 0) + " ... Loaded\r\n" + BeforeOpen() +
                                 OpenLine("Error: UsbDrDaqOpenUnit not found"));
    EXPECT_TRUE(EntriesOf(Result.Journal, "UsbDrDaqCloseUnit").empty());
    ExpectReleasedBy(Result, "program");
}

TEST(EntryPointBinding, MissingLedEntryPointsAreShownAsNotFound) {
    const KelvaskResult Result = T.Run(WithVariant("without_led"));
    EXPECT_EQ(Result.ExitStatus, 0);
    EXPECT_EQ(Result.Report, Banner(T) + DefaultWalk(T, 0) +
                                 SuccessfulExercise(DefaultItemsBeforeOpen(), DefaultItemsAfterOpen(),
                                                    {"not found", "not found", "0"}));
    EXPECT_EQ(EntriesOf(Result.Journal, "UsbDrDaqCloseUnit").size(), 1u);
}

// --- Unit information listing ---------------------------------------------

TEST(UnitInfoListing, FortyNineCallsInAscendingOrderWithTheTextCleared) {
    const KelvaskResult Result = T.Run(WithVariant("full"));
    const auto Calls = EntriesOf(Result.Journal, "UsbDrDaqGetUnitInfo");
    ASSERT_EQ(Calls.size(), 98u);
    for (std::size_t I = 0; I < Calls.size(); ++I) {
        SCOPED_TRACE("call " + std::to_string(I));
        EXPECT_EQ(Calls[I].Number("info"), static_cast<long long>(I % 49));
        EXPECT_EQ(Calls[I].Argument("first"), "0");
        EXPECT_EQ(Calls[I].Argument("length"), "256");
        EXPECT_EQ(Calls[I].Argument("size"), "0");
        EXPECT_EQ(Calls[I].Argument("handle"), I < 49 ? "0" : "1");
    }
}

// The calls of one listing come from one loop, so a caller that agrees with
// the driver on the calling convention passes every one of them from the
// same stack depth. One that does not (cdecl against a stdcall driver on
// 32-bit x86) moves its stack by the arguments' size with every call, and
// may go on without crashing.
TEST(UnitInfoListing, CallsOfOneListingFindTheirArgumentsInOnePlace) {
    const KelvaskResult Result = T.Run(WithVariant("full"));
    const auto Calls = EntriesOf(Result.Journal, "UsbDrDaqGetUnitInfo");
    ASSERT_EQ(Calls.size(), 98u);
    for (std::size_t I = 0; I < Calls.size(); ++I) {
        const std::size_t First = I < 49 ? 0 : 49;
        EXPECT_EQ(Calls[I].Argument("args"), Calls[First].Argument("args")) << "call " << I;
    }
    EXPECT_EQ(Result.Report, Banner(T) + DefaultWalk(T, 0) + SuccessfulExercise());
}

TEST(UnitInfoListing, UnitThatAnswersNothingLeavesOnlyTheHeadings) {
    const KelvaskResult Result = T.Run(WithVariant("full", {{"ITEMS", "none"}}));
    EXPECT_EQ(Result.Report, Banner(T) + DefaultWalk(T, 0) + SuccessfulExercise(InfoItems{}, InfoItems{}));
}

TEST(UnitInfoListing, ItemsAreWrittenAsTheDriverGaveThem) {
    const KelvaskResult Result =
        T.Run(WithVariant("full", {{"ITEMS", "none"},
                                   {"ITEM_7", "ABC"},
                                   {"ITEM_12", "%00"},  // empty: Windows keeps no empty variables
                                   {"ITEM_13", "%01%09tab and escape%1B%7F"},
                                   {"ITEM_14", "%80%E9%FF above 127"},
                                   {"ITEM_48", "  spaced  "}}));
    const InfoItems Items{{7, "ABC"},
                          {12, ""},
                          {13, "\x01\ttab and escape\x1b\x7f"},
                          {14, "\x80\xE9\xFF above 127"},
                          {48, "  spaced  "}};
    EXPECT_EQ(Result.Report, Banner(T) + DefaultWalk(T, 0) + SuccessfulExercise(Items, Items));
}

TEST(UnitInfoListing, TextWithoutNulIsWrittenWithAll257Characters) {
    const KelvaskResult Result = T.Run(WithVariant("full", {{"ITEMS", "none"}, {"UNTERMINATED_ITEM", "9"}}));
    std::string Text;
    for (std::size_t I = 0; I < 257; ++I) {
        Text.push_back(static_cast<char>('A' + I % 26));
    }
    const InfoItems Items{{9, Text}};
    EXPECT_EQ(Result.Report, Banner(T) + DefaultWalk(T, 0) + SuccessfulExercise(Items, Items));
}

// --- Device exercise ------------------------------------------------------

TEST(DeviceExercise, FullSuccess) {
    const KelvaskResult Result = T.Run(WithVariant("full"));
    EXPECT_EQ(Result.ExitStatus, 0);
    EXPECT_EQ(Result.Report, Banner(T) + DefaultWalk(T, 0) + SuccessfulExercise());
    EXPECT_EQ(EventNames(Result.Journal), FullSequence());
    ExpectReleasedBy(Result, "program");
}

struct FailedOpenCase {
    const char* Name;
    const char* Status;
    const char* Shown;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FailedOpenCase& Case, std::ostream* Stream) {
    *Stream << Case.Name;
}

class FailedOpen : public ::testing::TestWithParam<FailedOpenCase> {};

TEST_P(FailedOpen, IsReportedOnceAndNothingElseIsCalledOnTheUnit) {
    const KelvaskResult Result = T.Run(WithVariant("full", {{"OPEN_STATUS", GetParam().Status}}));
    EXPECT_EQ(Result.ExitStatus, 0);
    EXPECT_EQ(Result.Report,
              Banner(T) + DefaultWalk(T, 0) + " ... Loaded\r\n" + BeforeOpen() + OpenLine(GetParam().Shown));
    std::vector<std::string> Expected{"load"};
    Expected.insert(Expected.end(), 49, "UsbDrDaqGetUnitInfo");
    Expected.insert(Expected.end(), {"UsbDrDaqOpenUnit", "release"});
    EXPECT_EQ(EventNames(Result.Journal), Expected);
    ExpectReleasedBy(Result, "program");
}

INSTANTIATE_TEST_SUITE_P(Statuses, FailedOpen,
                         ::testing::Values(FailedOpenCase{"NotFound", "3", "Error: 3 PICO_NOT_FOUND"},
                                           FailedOpenCase{"Five", "5", "Error: 5"},
                                           FailedOpenCase{"One", "1", "Error: 1"},
                                           FailedOpenCase{"TopBitSet", "0x80000003", "Error: 2147483651"},
                                           FailedOpenCase{"Largest", "4294967295", "Error: 4294967295"}),
                         CaseName());

TEST(DeviceExercise, FailingLedAndCloseAreShownAndTheSequenceGoesOn) {
    const KelvaskResult Result = T.Run(WithVariant(
        "full", {{"ENABLE_STATUS", "0x80000000"}, {"COLOUR_STATUS", "7"}, {"CLOSE_STATUS", "4294967295"}}));
    EXPECT_EQ(Result.ExitStatus, 0);
    EXPECT_EQ(Result.Report, Banner(T) + DefaultWalk(T, 0) +
                                 SuccessfulExercise(DefaultItemsBeforeOpen(), DefaultItemsAfterOpen(),
                                                    {"2147483648", "7", "4294967295"}));
    EXPECT_EQ(EventNames(Result.Journal), FullSequence());
    ExpectReleasedBy(Result, "program");
}

TEST(DeviceExercise, LedArgumentsAndPauses) {
    const KelvaskResult Result = T.Run(WithVariant("full"));
    const auto Enables = EntriesOf(Result.Journal, "UsbDrDaqEnableRGBLED");
    ASSERT_EQ(Enables.size(), 1u);
    EXPECT_EQ(Enables[0].Argument("enabled"), "1");

    const auto Colours = EntriesOf(Result.Journal, "UsbDrDaqSetRGBLED");
    const std::vector<std::vector<std::string>> Expected{
        {"40", "40", "40"}, {"80", "0", "0"}, {"0", "80", "0"}, {"0", "0", "80"}};
    ASSERT_EQ(Colours.size(), Expected.size());
    for (std::size_t I = 0; I < Colours.size(); ++I) {
        EXPECT_EQ((std::vector<std::string>{Colours[I].Argument("red"), Colours[I].Argument("green"),
                                            Colours[I].Argument("blue")}),
                  Expected[I]);
    }

    const auto Closes = EntriesOf(Result.Journal, "UsbDrDaqCloseUnit");
    ASSERT_EQ(Closes.size(), 1u);
    std::vector<std::uint64_t> Times;
    for (const JournalEntry& Colour : Colours) {
        Times.push_back(Colour.Nanoseconds);
    }
    Times.push_back(Closes[0].Nanoseconds);
    for (std::size_t I = 1; I < Times.size(); ++I) {
        EXPECT_GE(Times[I] - Times[I - 1], 100'000'000u) << "pause before step " << I;
    }
}

struct HandleCase {
    const char* Name;
    const char* Handle;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const HandleCase& Case, std::ostream* Stream) {
    *Stream << Case.Name;
}

class OpenedHandle : public ::testing::TestWithParam<HandleCase> {};

TEST_P(OpenedHandle, IsPassedToEveryCallAfterTheOpen) {
    const KelvaskResult Result = T.Run(WithVariant("full", {{"HANDLE", GetParam().Handle}}));
    EXPECT_EQ(Result.Report, Banner(T) + DefaultWalk(T, 0) + SuccessfulExercise());
    bool Opened = false;
    for (const JournalEntry& Entry : Result.Journal) {
        if (Entry.Event == "UsbDrDaqOpenUnit") {
            Opened = true;
        } else if (Entry.Arguments.count("handle") != 0) {
            EXPECT_EQ(Entry.Argument("handle"), Opened ? GetParam().Handle : "0") << Entry.Event;
        }
    }
    EXPECT_TRUE(Opened);
}

INSTANTIATE_TEST_SUITE_P(Handles, OpenedHandle,
                         ::testing::Values(HandleCase{"One", "1"}, HandleCase{"Negative", "-2"},
                                           HandleCase{"Smallest", "-32768"}, HandleCase{"Largest", "32767"}),
                         CaseName());

// What is shown has reached standard output before the next driver call; a
// label and its status appear together only after the call returns.
TEST(DeviceExercise, TextBecomesVisibleWhenItsStatementEnds) {
    const KelvaskResult Result = T.Run(WithVariant("full"));
    const std::string& Report = Result.Report;
    const auto VisibleAt = [&](const std::string& Event, std::size_t Nth = 0) {
        const auto Entries = EntriesOf(Result.Journal, Event);
        return Nth < Entries.size() ? Entries[Nth].ReportBytes : -2;
    };
    const auto Through = [&](const std::string& Text) {
        return static_cast<long long>(Report.find(Text) + Text.size());
    };
    const auto Before = [&](const std::string& Text) { return static_cast<long long>(Report.find(Text)); };

    EXPECT_EQ(VisibleAt("UsbDrDaqGetUnitInfo", 0), Through(" Get info before open ...\r\n"));
    EXPECT_EQ(VisibleAt("UsbDrDaqGetUnitInfo", 1), Through(InfoLine(0, "2.1.0.42")));
    EXPECT_EQ(VisibleAt("UsbDrDaqOpenUnit"), Through("Openning DrDAQ ... "));
    EXPECT_EQ(VisibleAt("UsbDrDaqGetUnitInfo", 49), Through(" Get info after open ...\r\n"));
    EXPECT_EQ(VisibleAt("UsbDrDaqEnableRGBLED"), Before("Enable RGB LED:  "));
    EXPECT_EQ(VisibleAt("UsbDrDaqSetRGBLED", 0), Before("Turn on RGB LED: "));
    EXPECT_EQ(VisibleAt("UsbDrDaqSetRGBLED", 1), Before("Close handle:    "));
    EXPECT_EQ(VisibleAt("UsbDrDaqCloseUnit"), Before("Close handle:    "));
    EXPECT_EQ(VisibleAt("release"), static_cast<long long>(Report.size()));
}

// --- Floating point -------------------------------------------------------

bool BuiltForX87() {
    const std::string Built = T.BuiltFor();
    return Built.ends_with(" x86_64") || Built.ends_with(" x86");
}

// Where there is no x87 unit, the journal says its words do not apply
// (instead of showing zeros), and a driver cannot disturb them.
class FloatExceptions : public ::testing::Test {
protected:
    // False, having checked the journal, where there are no x87 words.
    static bool HasFloatWords(const KelvaskResult& Result) {
        if (BuiltForX87()) {
            return true;
        }
        for (const JournalEntry& Entry : Result.Journal) {
            EXPECT_FALSE(Entry.HasFloatWords) << Entry.Event;
        }
        return false;
    }
};

TEST_F(FloatExceptions, AreMaskedBeforeTheFirstDriverCallAndOtherBitsKept) {
    const KelvaskResult Result = T.Run(WithVariant("full", {{"DISTURB_FPU", "unmask"}}));
    EXPECT_EQ(Result.Report, Banner(T) + DefaultWalk(T, 0) + SuccessfulExercise());
    ASSERT_EQ(EventNames(Result.Journal), FullSequence());
    if (!HasFloatWords(Result)) {
        return;
    }
    EXPECT_EQ(Result.Journal[0].FloatControlWord, 0x0240u);  // as the driver left it on load
    for (std::size_t I = 1; I + 1 < Result.Journal.size(); ++I) {
        EXPECT_EQ(Result.Journal[I].FloatControlWord, 0x027Fu) << Result.Journal[I].Event;
    }
}

TEST_F(FloatExceptions, PendingExceptionLeftByTheDriverIsCleared) {
    const KelvaskResult Result = T.Run(WithVariant("full", {{"DISTURB_FPU", "pending"}}));
    EXPECT_EQ(Result.ExitStatus, 0);
    EXPECT_EQ(Result.Report, Banner(T) + DefaultWalk(T, 0) + SuccessfulExercise());
    ASSERT_EQ(EventNames(Result.Journal), FullSequence());
    if (!HasFloatWords(Result)) {
        return;
    }
    EXPECT_NE(Result.Journal[0].FloatStatusWord & 0x84u, 0u);
    for (std::size_t I = 1; I + 1 < Result.Journal.size(); ++I) {
        EXPECT_EQ(Result.Journal[I].FloatStatusWord & 0xFFu, 0u) << Result.Journal[I].Event;
    }
}

TEST_F(FloatExceptions, UndisturbedStateKeepsItsControlBits) {
    const KelvaskResult Result = T.Run(WithVariant("full"));
    ASSERT_FALSE(Result.Journal.empty());
    if (!HasFloatWords(Result)) {
        return;
    }
    const unsigned OnLoad = Result.Journal[0].FloatControlWord;
    for (const JournalEntry& Entry : Result.Journal) {
        EXPECT_TRUE(Entry.HasFloatWords) << Entry.Event;
        EXPECT_EQ(Entry.FloatControlWord, OnLoad | 0x3Fu) << Entry.Event;
    }
}

// --- Standard output that fails ---------------------------------------------

struct FailingOutputCase {
    const char* Name;
    OutputSink Output;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FailingOutputCase& Case, std::ostream* Stream) {
    *Stream << Case.Name;
}

class FailingOutput : public ::testing::TestWithParam<FailingOutputCase> {};

TEST_P(FailingOutput, NeitherStopsNorShortensTheRun) {
    KelvaskRun Run = WithVariant("full");
    Run.Output = GetParam().Output;
    const KelvaskResult Result = T.Run(Run);
    EXPECT_EQ(Result.ExitStatus, 0);
    EXPECT_EQ(EventNames(Result.Journal), FullSequence());
    ExpectReleasedBy(Result, "program");
}

INSTANTIATE_TEST_SUITE_P(Sinks, FailingOutput,
                         ::testing::Values(FailingOutputCase{"Closed", OutputSink::Closed},
                                           FailingOutputCase{"DeviceFull", OutputSink::FullDevice},
                                           FailingOutputCase{"ReaderGone", OutputSink::BrokenPipe}),
                         CaseName());

// --- What the documents show ----------------------------------------------

// The documents a user reads: the README and the user's guide that every
// download holds.
const char* const Documents[] = {"README.md", "docs/user-guide.txt"};

std::string DocumentText(const std::string& Name) {
    std::ifstream File(std::string(KELVASK_SOURCE_DIR) + "/" + Name, std::ios::binary);
    std::ostringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

// Where a report ends, in each outcome the documents show: the close, the
// usage line after a failed load, a failed open.
bool EndsASample(const std::string& Line) {
    return Line.find("Close handle:") != std::string::npos ||
           Line.find("Use: Kelvask ") != std::string::npos ||
           Line.find("Openning DrDAQ ... Error:") != std::string::npos;
}

// The sample reports a document shows: from the title line through the
// line that ends a report, with the block's indentation taken off and LF
// line ends. A sample whose last line never comes is kept as it stands,
// unfinished, so that it fails the comparison.
std::vector<std::string> SampleReports(const std::string& Document) {
    std::vector<std::string> Samples;
    std::istringstream Lines(Document);
    std::string Line;
    std::string Sample;
    std::size_t Indent = std::string::npos;
    while (std::getline(Lines, Line)) {
        const std::size_t Title = Line.find("Library & Connection test for pico DrDAQ");
        if (Title != std::string::npos) {
            if (Indent != std::string::npos) {
                Samples.push_back(Sample);  // a new sample before the last one ended
            }
            Indent = Title;
            Sample.clear();
        }
        if (Indent == std::string::npos) {
            continue;
        }
        Sample += (Line.size() > Indent ? Line.substr(Indent) : "") + "\n";
        if (EndsASample(Line)) {
            Samples.push_back(Sample);
            Indent = std::string::npos;
        }
    }
    if (Indent != std::string::npos) {
        Samples.push_back(Sample);
    }
    return Samples;
}

// A report with its banner's version left out: a sample shows the report
// of the version it was written with, and holds for every later one.
std::string WithoutVersion(std::string Report) {
    const std::string Title = "Library & Connection test for pico DrDAQ v";
    const std::size_t At = Report.find(Title);
    if (At != std::string::npos) {
        const std::size_t Start = At + Title.size();
        Report.replace(Start, Report.find('\n', Start) - Start, "<version>");
    }
    return Report;
}

std::string WithLfLineEnds(std::string Text) {
    for (auto At = Text.find("\r\n"); At != std::string::npos; At = Text.find("\r\n", At)) {
        Text.erase(At, 1);
    }
    return Text;
}

// The outcomes the documents show a sample of: a run that worked, one
// that finds no driver, one that finds no unit, and another failed open.
std::vector<KelvaskRun> SampledRuns() {
    return {WithVariant("full"), KelvaskRun{}, WithVariant("full", {{"OPEN_STATUS", "3"}}),
            WithVariant("full", {{"OPEN_STATUS", "5"}})};
}

// The build the README's first sample report names: the one whose every
// outcome it shows (other builds' samples show only some).
std::string FirstSampledBuild(const std::string& Document) {
    const std::vector<std::string> Samples = SampleReports(Document);
    const std::string Compiled = "Compiled for ";
    if (Samples.empty() || Samples[0].find(Compiled) == std::string::npos) {
        return "";
    }
    const std::size_t Start = Samples[0].find(Compiled) + Compiled.size();
    return Samples[0].substr(Start, Samples[0].find('\n', Start) - Start);
}

// A sample report of this build's platform is exactly what the program
// writes in one of those outcomes, and the README shows each of them for
// the build of its first sample.
TEST(Documents, SampleReportsAreWhatTheProgramWrites) {
    std::vector<std::string> Written;
    for (const KelvaskRun& Run : SampledRuns()) {
        Written.push_back(WithoutVersion(WithLfLineEnds(T.Run(Run).Report)));
    }
    std::size_t Compared = 0;
    for (const char* Name : Documents) {
        for (const std::string& Shown : SampleReports(DocumentText(Name))) {
            const std::string Sample = WithoutVersion(Shown);
            if (Sample.find("Compiled for " + T.BuiltFor() + "\n") != std::string::npos) {
                EXPECT_NE(std::find(Written.begin(), Written.end(), Sample), Written.end())
                    << "the sample report in " << Name << " is no report the program writes:\n"
                    << Sample;
                ++Compared;
            }
        }
    }
    if (Compared == 0) {
        GTEST_SKIP() << "no document shows a sample report of " << T.BuiltFor();
    }
    const std::string Readme = DocumentText("README.md");
    if (FirstSampledBuild(Readme) != T.BuiltFor()) {
        return;
    }
    std::vector<std::string> Samples;
    for (const std::string& Shown : SampleReports(Readme)) {
        Samples.push_back(WithoutVersion(Shown));
    }
    for (const std::string& Report : Written) {
        EXPECT_NE(std::find(Samples.begin(), Samples.end(), Report), Samples.end())
            << "README.md shows no sample of this report:\n"
            << Report;
    }
}

TEST(Documents, SamplesEndWhereTheReportEnds) {
    const std::string Document =
        "    Library & Connection test for pico DrDAQ v1\n    Openning DrDAQ ... Error: 3 "
        "PICO_NOT_FOUND\nProse\n"
        "    Library & Connection test for pico DrDAQ v1\n    Use: Kelvask \"x\"\nProse\n";
    EXPECT_EQ(SampleReports(Document),
              (std::vector<std::string>{
                  "Library & Connection test for pico DrDAQ v1\nOpenning DrDAQ ... Error: 3 PICO_NOT_FOUND\n",
                  "Library & Connection test for pico DrDAQ v1\nUse: Kelvask \"x\"\n"}));
}

TEST(Documents, SampleThatNeverEndsIsFound) {
    const std::string Document =
        "Intro\n    Library & Connection test for pico DrDAQ v1\n    Enable RGB LED:  0\nMore prose\n";
    const std::vector<std::string> Samples = SampleReports(Document);
    ASSERT_EQ(Samples.size(), 1u);
    // Cut at the sample's indentation, as every line of a sample is.
    EXPECT_EQ(Samples[0], "Library & Connection test for pico DrDAQ v1\nEnable RGB LED:  0\n prose\n");
}

// Every version a document names, in a release file's name or its own
// heading, is the program's: "Kelvask-<v>-", "kelvask_<v>_", "kelvask-<v>-1.",
// "Kelvask <v>", "## <v> (" and the manual page's "Kelvask <v>" title.
std::vector<std::string> NamedVersions(const std::string& Document) {
    static const char* const Before[] = {"Kelvask-", "kelvask_", "kelvask-", "Kelvask ", "## "};
    std::vector<std::string> Versions;
    for (const char* Prefix : Before) {
        const std::string Lead(Prefix);
        for (auto At = Document.find(Lead); At != std::string::npos; At = Document.find(Lead, At + 1)) {
            const std::size_t Start = At + Lead.size();
            std::size_t End = Start;
            while (End < Document.size() && (std::isdigit(static_cast<unsigned char>(Document[End])) ||
                                             (Document[End] == '.' && End + 1 < Document.size() &&
                                              std::isdigit(static_cast<unsigned char>(Document[End + 1]))))) {
                ++End;
            }
            if (End > Start && Document.find('.', Start) < End) {
                Versions.push_back(Document.substr(Start, End - Start));
            }
        }
    }
    return Versions;
}

// The changelog's newest entry: the text before its second heading. The
// entries below it keep the versions they were written for.
std::string NewestEntry(const std::string& Changelog) {
    const std::size_t First = Changelog.find("\n## ");
    return First == std::string::npos ? Changelog : Changelog.substr(0, Changelog.find("\n## ", First + 1));
}

// A new version is written in project() and in a new changelog entry: the
// documents name release files as Kelvask-<version>-..., the manual pages
// get theirs when built. Any version a document does name is the program's.
TEST(Documents, NameTheProgramsVersionOnly) {
    for (const char* Name : {"README.md", "docs/administrators.md", "docs/user-guide.txt", "docs/Kelvask.1",
                             "docs/kelvask-verdict.1", "CHANGELOG.md"}) {
        const std::string Whole = DocumentText(Name);
        const std::string Text = std::string(Name) == "CHANGELOG.md" ? NewestEntry(Whole) : Whole;
        for (const std::string& Version : NamedVersions(Text)) {
            EXPECT_EQ(Version, KELVASK_VERSION) << Name;
        }
    }
    EXPECT_TRUE(NewestEntry(DocumentText("CHANGELOG.md")).find("\n## " KELVASK_VERSION " (") !=
                std::string::npos)
        << "CHANGELOG.md's newest entry is not " KELVASK_VERSION;
}

// The documents for developers need name no version, but any they name is
// the program's.
TEST(Documents, DevelopersDocumentsNameTheProgramsVersionOnly) {
    for (const char* Name : {"docs/building.md", "docs/testing.md", "docs/releasing.md"}) {
        for (const std::string& Version : NamedVersions(DocumentText(Name))) {
            EXPECT_EQ(Version, KELVASK_VERSION) << Name;
        }
    }
}

TEST(Documents, OlderChangelogEntriesKeepTheirVersions) {
    EXPECT_EQ(
        NamedVersions(NewestEntry("# Changelog\n\n## 1.1 (2027-01-02)\n\n- new\n\n## 1.0 (2026-01-01)\n")),
        (std::vector<std::string>{"1.1"}));
}

TEST(Documents, VersionsNamedAreFound) {
    EXPECT_EQ(NamedVersions("take Kelvask-1.2-linux-x86_64.tar.gz or kelvask_1.3_amd64.deb.\n## 1.4 (2026)\n"
                            ".TH KELVASK 1 2026 \"Kelvask 1.5\"\nKelvask-...-windows.zip"),
              (std::vector<std::string>{"1.2", "1.3", "1.5", "1.4"}));
}

// A line the documents quote, and a run whose report shows it (Shown: the
// quote in the report's own bytes, with what stands around it; where
// EndsTheReport, the report's last bytes).
struct QuotedLineCase {
    const char* Name;
    const char* Quote;
    const char* Shown;
    KelvaskRun Run;
    bool EndsTheReport = false;
};

void PrintTo(const QuotedLineCase& Case, std::ostream* Stream) {
    *Stream << Case.Name;
}

class QuotedLine : public ::testing::TestWithParam<QuotedLineCase> {};

// The user's guide is where a user reads what each line means: every
// download holds it. The README shows whole reports and points there.
TEST_P(QuotedLine, StandsInTheGuideAndInTheReport) {
    EXPECT_NE(DocumentText("docs/user-guide.txt").find(GetParam().Quote), std::string::npos)
        << "docs/user-guide.txt";
    const std::string Report = T.Run(GetParam().Run).Report;
    if (GetParam().EndsTheReport) {
        EXPECT_TRUE(Report.ends_with(GetParam().Shown)) << Report;
    } else {
        EXPECT_NE(Report.find(GetParam().Shown), std::string::npos) << Report;
    }
}

// What went well is told by the open line and the last three lines alone.
const char* const LastThreeLines = "Enable RGB LED:  0\r\nTurn on RGB LED: 0\r\nClose handle:    0\r\n";

const QuotedLineCase QuotedLines[] = {
    QuotedLineCase{
        "NoLibrary", "Error: Unable to load library!", "\r\nError: Unable to load library!\r\n", {}},
    QuotedLineCase{"NoClose", " ... Loaded", " ... Loaded\r\nError: ", WithVariant("without_close")},
    QuotedLineCase{"NoInformation", "Proc UsbDrDaqGetUnitInfo error: ",
                   "\r\nProc UsbDrDaqGetUnitInfo error: \t", WithVariant("without_info")},
    QuotedLineCase{"NoUnit", "Openning DrDAQ ... Error: 3 PICO_NOT_FOUND",
                   "\r\nOpenning DrDAQ ... Error: 3 PICO_NOT_FOUND\r\n",
                   WithVariant("full", {{"OPEN_STATUS", "3"}})},
    QuotedLineCase{"NoOpen", "Openning DrDAQ ... Error: UsbDrDaqOpenUnit not found",
                   "\r\nOpenning DrDAQ ... Error: UsbDrDaqOpenUnit not found\r\n",
                   WithVariant("without_open")},
    QuotedLineCase{"NoLed", "Enable RGB LED:  not found", "\r\nEnable RGB LED:  not found\r\n",
                   WithVariant("without_led")},
    QuotedLineCase{"OpenWentWell", "Openning DrDAQ ... OK", "\r\nOpenning DrDAQ ... OK\r\n",
                   WithVariant("full")},
    QuotedLineCase{"EnableWentWell", "Enable RGB LED:  0", LastThreeLines, WithVariant("full"), true},
    QuotedLineCase{"TurnOnWentWell", "Turn on RGB LED: 0", LastThreeLines, WithVariant("full"), true},
    QuotedLineCase{"CloseWentWell", "Close handle:    0", LastThreeLines, WithVariant("full"), true}};

INSTANTIATE_TEST_SUITE_P(Documents, QuotedLine, ::testing::ValuesIn(QuotedLines), CaseName());

// --- The success tests the documents give for scripts ---------------------

// The line of a document that holds Marker, trimmed; empty when none does.
std::string LineWith(const std::string& Document, const std::string& Marker) {
    std::istringstream Lines(Document);
    for (std::string Line; std::getline(Lines, Line);) {
        if (Line.find(Marker) != std::string::npos) {
            Line.erase(0, Line.find_first_not_of(' '));
            return Line;
        }
    }
    return "";
}

// Whether the grep test prints "Kelvask: success" on a report saved as
// report.txt: the line run by sh in the report's folder.
bool GrepTestSaysSuccess(const std::string& Test, const std::string& Report) {
    const std::string Folder = MakeScratchFolder();
    WriteWholeFile(Folder + "/report.txt", Report);
    ChildProcess Shell;
    Shell.Command = {"sh", "-c", Test};
    Shell.WorkingDirectory = Folder;
    Shell.OutputPath = Folder + "/said";
    RunChildProcess(Shell);
    const std::string Said = ReadWholeFile(Shell.OutputPath);
    std::filesystem::remove_all(Folder);
    return Said == "Kelvask: success\n";
}

// Whether the findstr test prints "Kelvask: success" on a report: each
// findstr /x /c:"TEXT" finds a line that is TEXT exactly, and the && chain
// needs every one. (Wine's findstr ignores /x and /c:, so the rule is
// applied here as Windows documents it.)
bool FindstrTestSaysSuccess(const std::string& Test, const std::string& Report) {
    const std::string Option = "/x /c:\"";
    std::size_t Searches = 0;
    for (auto At = Test.find(Option); At != std::string::npos; At = Test.find(Option, At + 1)) {
        const std::size_t Start = At + Option.size();
        const std::string Text = Test.substr(Start, Test.find('"', Start) - Start);
        if (Report.find("\r\n" + Text + "\r\n") == std::string::npos && !Report.starts_with(Text + "\r\n")) {
            return false;
        }
        ++Searches;
    }
    return Searches > 0 && Test.ends_with("&& echo Kelvask: success");
}

// The grep and findstr lines that the administrators' document gives pass
// a successful report and fail every other outcome.
TEST(Documents, SuccessTestsTellSuccessFromEveryFailure) {
    struct Outcome {
        const char* Name;
        KelvaskRun Run;
        bool Success;
    };
    const Outcome Outcomes[] = {
        {"success", WithVariant("full"), true},
        {"no driver", KelvaskRun{}, false},
        {"no unit", WithVariant("full", {{"OPEN_STATUS", "3"}}), false},
        {"LED enable fails", WithVariant("full", {{"ENABLE_STATUS", "7"}}), false},
        {"colour fails", WithVariant("full", {{"COLOUR_STATUS", "7"}}), false},
        {"close fails", WithVariant("full", {{"CLOSE_STATUS", "10"}}), false},
        {"no LED entry points", WithVariant("without_led"), false},
        {"no close entry point", WithVariant("without_close"), false},
    };
    for (const char* Name : {"docs/administrators.md"}) {
        const std::string Document = DocumentText(Name);
        const std::string Grep = LineWith(Document, "grep -cxE");
        const std::string Findstr = LineWith(Document, "findstr /x");
        ASSERT_FALSE(Grep.empty()) << Name << " gives no grep test";
        ASSERT_FALSE(Findstr.empty()) << Name << " gives no findstr test";
        for (const Outcome& Case : Outcomes) {
            const std::string Report = T.Run(Case.Run).Report;
            EXPECT_EQ(GrepTestSaysSuccess(Grep, Report), Case.Success) << Name << ", grep, " << Case.Name;
            EXPECT_EQ(FindstrTestSaysSuccess(Findstr, Report), Case.Success)
                << Name << ", findstr, " << Case.Name;
        }
    }
}

// The report texts the manual page quotes: the double-quoted arguments of
// its bold lines (.B, .BR, .RB), troff's escapes read back.
std::vector<std::string> ManualPageQuotes(const std::string& Page) {
    std::vector<std::string> Quotes;
    std::istringstream Lines(Page);
    for (std::string Line; std::getline(Lines, Line);) {
        if (!Line.starts_with(".B ") && !Line.starts_with(".BR ") && !Line.starts_with(".RB ")) {
            continue;
        }
        const std::size_t Open = Line.find('"');
        const std::size_t Close = Open == std::string::npos ? Open : Line.find('"', Open + 1);
        if (Close == std::string::npos) {
            continue;
        }
        std::string Quote = Line.substr(Open + 1, Close - Open - 1);
        for (const auto& [Escape, Text] :
             {std::pair{"\\(rs", "\\"}, {"\\-", "-"}, {"\\(dq", "\""}, {"\\ ", " "}}) {
            for (auto At = Quote.find(Escape); At != std::string::npos; At = Quote.find(Escape, At)) {
                Quote.replace(At, std::string(Escape).size(), Text);
                At += std::string(Text).size();
            }
        }
        Quotes.push_back(Quote);
    }
    return Quotes;
}

// What the manual page quotes of the report is what the documents quote
// and the program writes (the cases above), whole or in part.
TEST(Documents, ManualPageQuotesWhatTheProgramWrites) {
    const std::vector<std::string> Quotes = ManualPageQuotes(DocumentText("docs/Kelvask.1"));
    EXPECT_FALSE(Quotes.empty());
    for (const std::string& Quote : Quotes) {
        bool Found = false;
        for (const QuotedLineCase& Case : QuotedLines) {
            Found = Found || std::string(Case.Quote).find(Quote) != std::string::npos;
        }
        EXPECT_TRUE(Found) << "the manual page quotes \"" << Quote << "\", which no report case shows";
    }
}

TEST(Documents, ManualPageQuotesAreFound) {
    EXPECT_EQ(ManualPageQuotes(".SH \"NOT THIS\"\n.BR \"Close handle:    0\" ,\n.I \"nor this\"\n"
                               ".B \"C:\\(rsA\\-B\"\ntext \"no\"\n.B \"Turn\\ on\\ RGB\\ LED:\\ 0\"\n"),
              (std::vector<std::string>{"Close handle:    0", "C:\\A-B", "Turn on RGB LED: 0"}));
}

}  // namespace
