/*
 * Holds each verdict's name, kind, page order and advice in one constant array, which FactsOf
 * looks up by the Verdict's value; VerdictName and the outputs read it through FactsOf.
 */
#include "verdict_table.h"

#include <array>

namespace {

// Rows follow the Verdict enum's order, since the enum's value is the index. PageOrder runs 0 to
// 9, each once: unreadable (0) comes first on the page, success (9) last.
constexpr std::array<VerdictFacts, VerdictCount> Verdicts{{
    {"success", VerdictKind::Success, 9, "Nothing: the driver loaded and the unit answered every call."},
    {"no-driver", VerdictKind::SetUpFault, 3,
     "Install the USB DrDAQ driver of the same bitness as Kelvask, or run Kelvask with the path of the "
     "driver's file."},
    {"not-the-driver", VerdictKind::SetUpFault, 4,
     "The library that loaded is not the DrDAQ driver: run Kelvask with the path of the real driver's "
     "file, or remove the other file from the places Kelvask tries."},
    {"no-unit", VerdictKind::SetUpFault, 6,
     "Connect the DrDAQ, close every program that uses it (PicoLog, PicoScope), and run Kelvask again."},
    {"open-failed", VerdictKind::SetUpFault, 5,
     "Unplug the DrDAQ, plug it in again and run Kelvask again; if the open fails again, reinstall the "
     "driver."},
    {"led-failed", VerdictKind::SetUpFault, 7,
     "Install the current USB DrDAQ driver and run Kelvask again; if the LED still fails, the unit needs "
     "Pico's support."},
    {"close-failed", VerdictKind::SetUpFault, 8,
     "Unplug the DrDAQ, plug it in again and run Kelvask again; if the close fails again, reinstall the "
     "driver."},
    {"incomplete", VerdictKind::TellsNothing, 2,
     "Run Kelvask again and save its whole output; if it stops again at the same place, the driver "
     "crashed or hung there."},
    {"not-a-report", VerdictKind::TellsNothing, 1,
     "Save Kelvask's output again in this file, or move the file out of the reports' folder."},
    {"unreadable", VerdictKind::TellsNothing, 0,
     "Check the path and the permissions, then run kelvask-verdict again."},
}};

}  // namespace

// Found must be one of the enum's values, as its value is used as the index.
const VerdictFacts& FactsOf(Verdict Found) {
    return Verdicts[static_cast<std::size_t>(Found)];
}
