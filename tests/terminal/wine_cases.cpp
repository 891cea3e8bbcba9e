// Windows consoles (Wine's, bound to the terminal): 8-bit text is shown in
// the ANSI code page, the console's own code page is left as it was, and a
// terminal that goes away ends the run where it is.
#include <thread>

#include "../case_names.h"
#include "common_checks.h"
#include "expected_report.h"
#include "terminal_fixture.h"
#include "wine_target.h"

namespace {

const Target& T = CurrentTarget();

// Item 9 with bytes whose glyphs differ between the ANSI code page (1252)
// and the console's OEM code pages (437, 850).
KelvaskRun WithTextAbove127() {
    return WithVariant("full", {{"ITEM_9", "caf%E9 %80"}});
}

std::string ReportWithTextAbove127() {
    InfoItems Before = DefaultItemsBeforeOpen();
    InfoItems After = DefaultItemsAfterOpen();
    Before[9] = After[9] = "caf\xE9 \x80";
    return Banner(T) + DefaultWalk(T, 0) + SuccessfulExercise(Before, After);
}

TEST_F(InTerminal, TextAbove127IsShownInTheAnsiCodePage) {
    Open(WithTextAbove127()).Go();
    ASSERT_EQ(Terminal->WaitForEnd(30s), "exit 0");
    ExpectFinalScreen(ScreenOf(ReportWithTextAbove127(), Windows1252Glyph));
}

// One console, three programs: the helper sets and reports the console's
// output code page, Kelvask runs, the helper reports it again.
TEST_F(InTerminal, ConsoleCodePageIsLeftAsItWas) {
    ChildProcess Child = T.Prepare(WithTextAbove127(), Scratch);
    const std::string Helper =
        WindowsPath(std::string(KELVASK_WINDOWS_BUILD_DIR) + "/tests/wine_launcher/console_code_page.exe");
    std::string& CommandLine = Child.Environment["KELVASK_LAUNCH_COMMAND_LINE"];
    // cmd takes off the outer pair of quotes and runs the rest as typed,
    // so the helper's path is quoted as a user would quote it: the build
    // folder may hold spaces.
    const std::string QuotedHelper = "\"" + Helper + "\"";
    CommandLine = "C:\\windows\\system32\\cmd.exe /c \"" + QuotedHelper + " 850 & " + CommandLine + " & " +
                  QuotedHelper + "\"";
    Open(Child).Go();
    ASSERT_EQ(Terminal->WaitForEnd(30s), "exit 0");
    const std::string CodePageLine = "console output code page: 850\r\n";
    ExpectFinalScreen(ScreenOf(CodePageLine + ReportWithTextAbove127() + CodePageLine, Windows1252Glyph));
}

// Kelvask.exe keeps a console window open for a key press only when the
// console lists it alone. Wine's console bound to a terminal lists the
// program that `wine` starts there together with Wine's start-up process
// for a 64-bit program, but alone for a 32-bit one, which Wine runs in one
// process; through the launcher, as these cases start Kelvask, the
// launcher is listed too. So in the cases above the report ends as it
// always has, and a 32-bit Kelvask.exe that `wine` itself starts in a
// terminal takes the terminal for a window of its own. The exact counts
// show when Wine changes how it counts.
struct ProcessCountCase {
    const char* Name;
    bool ThroughLauncher;
    int Listed64;
    int Listed32;
};

void PrintTo(const ProcessCountCase& Case, std::ostream* Stream) {
    *Stream << Case.Name;
}

class ConsoleInTerminal : public InTerminal, public ::testing::WithParamInterface<ProcessCountCase> {};

TEST_P(ConsoleInTerminal, ListsTheProcessesWineCounts) {
    ChildProcess Child = T.Prepare({}, Scratch);
    const std::string Helper =
        std::string(KELVASK_WINDOWS_BUILD_DIR) + "/tests/wine_launcher/console_process_count.exe";
    if (GetParam().ThroughLauncher) {
        Child.Environment["KELVASK_LAUNCH_COMMAND_LINE"] = WindowsPath(Helper);
    } else {
        Child.Command = {"wine", Helper};
    }
    Open(Child).Go();
    ASSERT_EQ(Terminal->WaitForEnd(30s), "exit 0");
    const int Listed = WINDOWS_BITS == 64 ? GetParam().Listed64 : GetParam().Listed32;
    ExpectFinalScreen(ScreenOf("console processes: " + std::to_string(Listed) + "\r\n"));
}

INSTANTIATE_TEST_SUITE_P(StartedBy, ConsoleInTerminal,
                         ::testing::Values(ProcessCountCase{"Wine", false, 2, 1},
                                           ProcessCountCase{"Launcher", true, 3, 2}),
                         CaseName());

// Wine gives a program no word when its terminal goes away: no
// CTRL_CLOSE_EVENT reaches it (a handler for it is never called), and the
// hang-up ends the process where it is. The unit is not closed and the
// library is not released by the program.
TEST_F(InTerminal, HangUpEndsTheRunWhereItIs) {
    Open(SlowCall("UsbDrDaqOpenUnit", 1500)).Go();
    ASSERT_TRUE(WaitForFile(BusyFile(), 30s));
    Terminal->HangUp();
    EXPECT_EQ(Terminal->WaitForEnd(30s), "signal 1");
    std::this_thread::sleep_for(2s);  // past the end of the slow open
    std::vector<std::string> Expected{"load"};
    Expected.insert(Expected.end(), 49, "UsbDrDaqGetUnitInfo");
    Expected.push_back("UsbDrDaqOpenUnit");
    EXPECT_EQ(EventNames(Journal()), Expected);
}

}  // namespace
