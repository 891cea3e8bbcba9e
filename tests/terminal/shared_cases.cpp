// The report as a person sees it in a terminal: whole, drawn as the
// terminal draws it, and each piece on the screen exactly when it should
// be. The same cases run natively in a Linux terminal and for Kelvask.exe
// in Wine's console.
#include <thread>

#include "../case_names.h"
#include "common_checks.h"
#include "expected_report.h"
#include "terminal_fixture.h"

namespace {

const Target& T = CurrentTarget();

std::string Unterminated() {
    std::string Text;
    for (std::size_t I = 0; I < 257; ++I) {
        Text.push_back(static_cast<char>('A' + I % 26));
    }
    return Text;
}

TEST_F(InTerminal, ScreenShowsTheWholeReport) {
    // A TAB goes to the terminal's tab stop; the longest possible line
    // (262 characters) fits the screen's width.
    KelvaskRun Run = WithVariant("full", {{"ITEM_13", "tab%09stop"}, {"UNTERMINATED_ITEM", "9"}});
    InfoItems Before = DefaultItemsBeforeOpen();
    InfoItems After = DefaultItemsAfterOpen();
    for (InfoItems* Items : {&Before, &After}) {
        (*Items)[9] = Unterminated();
        (*Items)[13] = "tab\tstop";
    }
    Open(Run).Go();
    ASSERT_EQ(Terminal->WaitForEnd(30s), "exit 0");
    ExpectFinalScreen(ScreenOf(Banner(T) + DefaultWalk(T, 0) + SuccessfulExercise(Before, After)));
}

// While the driver is busy in one call, the screen holds exactly what the
// report has said so far: the shown text before a slow call, and not the
// label whose status the call has yet to give.
struct SlowCallCase {
    const char* Name;
    const char* Call;
    std::string (*ShownDuringTheCall)();
};

void PrintTo(const SlowCallCase& Case, std::ostream* Stream) {
    *Stream << Case.Name;
}

std::string ThroughTheLoad() {
    return Banner(T) + LoadingLine(T, T.Candidates()[0]);
}

std::string ThroughTheFirstListing() {
    return Banner(T) + DefaultWalk(T, 0) + " ... Loaded\r\n" + BeforeOpen();
}

std::string ThroughTheOpen() {
    return ThroughTheFirstListing() + "Openning DrDAQ ... ";
}

std::string ThroughTheSecondListing() {
    return ThroughTheFirstListing() + OpenLine("OK") + AfterOpen();
}

class ScreenWhileTheDriverWorks : public InTerminal, public ::testing::WithParamInterface<SlowCallCase> {};

TEST_P(ScreenWhileTheDriverWorks, HoldsWhatTheReportHasSaidSoFar) {
    Open(SlowCall(GetParam().Call, 4000)).Go();
    ASSERT_TRUE(WaitForFile(BusyFile(), 30s)) << "the slow call never started";
    const std::string Expected = ScreenOf(GetParam().ShownDuringTheCall());
    EXPECT_EQ(Terminal->WaitForScreen(Expected, 2500ms), Expected);
    // Still so a while later: text written before the call cannot be on its
    // way to the screen any more.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(Terminal->Screen(), Expected);
    EXPECT_FALSE(Terminal->Ended()) << "the call had ended before the screen was read";

    ASSERT_EQ(Terminal->WaitForEnd(30s), "exit 0");
    ExpectFinalScreen(ScreenOf(Banner(T) + DefaultWalk(T, 0) + SuccessfulExercise()));
}

INSTANTIATE_TEST_SUITE_P(Calls, ScreenWhileTheDriverWorks,
                         ::testing::Values(SlowCallCase{"LoadingLineDuringTheLoad", "load", ThroughTheLoad},
                                           SlowCallCase{"OpenLineDuringTheOpen", "UsbDrDaqOpenUnit",
                                                        ThroughTheOpen},
                                           SlowCallCase{"NoLedLabelBeforeItsStatus", "UsbDrDaqEnableRGBLED",
                                                        ThroughTheSecondListing}),
                         CaseName());

}  // namespace
