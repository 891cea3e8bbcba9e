/*
 * Builds the run settings and event lists that several end-to-end groups share, and checks that an
 * argument that cannot load gives only the banner, its attempt line and the failure block.
 */
#include "common_checks.h"

#include <gtest/gtest.h>

#include "expected_report.h"

KelvaskRun WithVariant(const std::string& Variant, std::map<std::string, std::string> Unit) {
    KelvaskRun Run;
    Run.Variant = Variant;
    Run.Unit = std::move(Unit);
    return Run;
}

// The list has 107 events: load, 49 info queries, open, 49 more, LED enable, 4 LED sets, close and
// release.
std::vector<std::string> FullSequence() {
    std::vector<std::string> Events{"load"};
    Events.insert(Events.end(), 49, "UsbDrDaqGetUnitInfo");
    Events.push_back("UsbDrDaqOpenUnit");
    Events.insert(Events.end(), 49, "UsbDrDaqGetUnitInfo");
    Events.push_back("UsbDrDaqEnableRGBLED");
    Events.insert(Events.end(), 4, "UsbDrDaqSetRGBLED");
    Events.push_back("UsbDrDaqCloseUnit");
    Events.push_back("release");
    return Events;
}

void ExpectOnlyAttemptFails(const Target& T, const std::string& Argument, KelvaskRun Run) {
    Run.Arguments = {Argument};
    const KelvaskResult Result = T.Run(Run);
    EXPECT_EQ(Result.ExitStatus, 0);
    EXPECT_EQ(Result.Report, Banner(T) + LoadingLine(T, Argument) + LoadFailureBlock(T));
    EXPECT_TRUE(Result.Journal.empty());
}
