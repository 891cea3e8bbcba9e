// Linux terminals: bytes reach the terminal as Kelvask wrote them, a
// terminal that goes away does not end the run, and Ctrl+C still does.
#include <thread>

#include "common_checks.h"
#include "expected_report.h"
#include "terminal_fixture.h"

namespace {

const Target& T = CurrentTarget();

// What the terminal receives: the line discipline turns every LF into CR LF.
std::string AsTheTerminalReceivesIt(const std::string& Report) {
    std::string Received;
    for (const char C : Report) {
        if (C == '\n') {
            Received += '\r';
        }
        Received += C;
    }
    return Received;
}

TEST_F(InTerminal, BytesAbove127ReachTheTerminalUnchanged) {
    const std::string Raw = Scratch + "/raw";
    Open(WithVariant("full", {{"ITEM_9", "caf%E9 %80%FF"}}));
    Terminal->RecordRawOutput(Raw);
    Terminal->Go();
    ASSERT_EQ(Terminal->WaitForEnd(30s), "exit 0");
    const InfoItems Item{{9, "caf\xE9 \x80\xFF"}};
    InfoItems Before = DefaultItemsBeforeOpen();
    InfoItems After = DefaultItemsAfterOpen();
    Before.insert(Item.begin(), Item.end());
    After.insert(Item.begin(), Item.end());
    const std::string Report = Banner(T) + DefaultWalk(T, 0) + SuccessfulExercise(Before, After);
    // pipe-pane hands the bytes on through a shell command of its own.
    ASSERT_TRUE(WaitForFile(Raw, 5s));
    std::string Received;
    for (int Try = 0; Try < 100 && Received.size() < AsTheTerminalReceivesIt(Report).size(); ++Try) {
        std::this_thread::sleep_for(20ms);
        Received = ReadWholeFile(Raw);
    }
    EXPECT_EQ(Received, AsTheTerminalReceivesIt(Report));
}

// Closing the terminal hangs it up under the running program: the unit is
// still closed and the library unloaded, and the run ends with status 0.
TEST_F(InTerminal, HangUpDoesNotEndTheRun) {
    Open(SlowCall("UsbDrDaqOpenUnit", 1500)).Go();
    ASSERT_TRUE(WaitForFile(BusyFile(), 30s));
    Terminal->HangUp();
    EXPECT_EQ(Terminal->WaitForEnd(30s), "exit 0");
    EXPECT_EQ(EventNames(Journal()), FullSequence());
}

TEST_F(InTerminal, CtrlCStopsTheRun) {
    Open(SlowCall("UsbDrDaqOpenUnit", 4000)).Go();
    ASSERT_TRUE(WaitForFile(BusyFile(), 30s));
    Terminal->Type("C-c");
    EXPECT_EQ(Terminal->WaitForEnd(30s), "signal 2");
    std::vector<std::string> Expected{"load"};
    Expected.insert(Expected.end(), 49, "UsbDrDaqGetUnitInfo");
    Expected.push_back("UsbDrDaqOpenUnit");
    EXPECT_EQ(EventNames(Journal()), Expected);
}

}  // namespace
