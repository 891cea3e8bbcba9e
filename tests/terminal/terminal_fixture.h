// One run of the program in a terminal of its own, against the target the
// test program was linked with.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "journal.h"
#include "target.h"
#include "terminal.h"

using namespace std::chrono_literals;

class InTerminal : public ::testing::Test {
protected:
    void SetUp() override { Scratch = MakeScratchFolder(); }
    void TearDown() override {
        Terminal.reset();
        std::filesystem::remove_all(Scratch);
    }

    // Opens the terminal with Child in it; the program waits for Go.
    TerminalRun& Open(const ChildProcess& Child) {
        Terminal = std::make_unique<TerminalRun>(Child, Scratch);
        return *Terminal;
    }
    TerminalRun& Open(const KelvaskRun& Run) { return Open(CurrentTarget().Prepare(Run, Scratch)); }

    // A full unit whose Call takes Milliseconds; BusyFile appears when the
    // call starts.
    KelvaskRun SlowCall(const std::string& Call, int Milliseconds) const {
        KelvaskRun Run;
        Run.Variant = "full";
        Run.Unit = {{"SLOW_CALL", Call},
                    {"SLOW_MS", std::to_string(Milliseconds)},
                    {"BUSY_FILE", CurrentTarget().UnitPath(BusyFile())}};
        return Run;
    }

    // The terminal draws what the program sent a moment after the program
    // may have ended: the screen is read until it settles on Expected.
    void ExpectFinalScreen(const std::string& Expected) const {
        EXPECT_EQ(Terminal->WaitForScreen(Expected, 5s), Expected);
    }

    std::string BusyFile() const { return Scratch + "/busy"; }
    std::vector<JournalEntry> Journal() const { return ReadJournal(JournalPath(Scratch)); }

    std::string Scratch;
    std::unique_ptr<TerminalRun> Terminal;
};
