// Windows consoles (Wine's, bound to the terminal): 8-bit text is shown in
// the ANSI code page, and the console's own code page is left as it was.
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
    CommandLine = "C:\\windows\\system32\\cmd.exe /c " + Helper + " 850 & " + CommandLine + " & " + Helper;
    Open(Child).Go();
    ASSERT_EQ(Terminal->WaitForEnd(30s), "exit 0");
    const std::string CodePageLine = "console output code page: 850\r\n";
    ExpectFinalScreen(ScreenOf(CodePageLine + ReportWithTextAbove127() + CodePageLine, Windows1252Glyph));
}

}  // namespace
