/*
 * Builds the exact text the program should print, piece by piece, with \r\n line ends: the banner,
 * loading lines, the failure block, info listings before and after the open, and the LED and close
 * statuses. Tests join these pieces in run order, and SuccessfulExercise joins everything that
 * follows a successful load.
 */
#include "expected_report.h"

#include <cstdio>

InfoItems DefaultItemsBeforeOpen() {
    return {{0, "2.1.0.42"}};
}

InfoItems DefaultItemsAfterOpen() {
    return {{0, "2.1.0.42"},   {1, "2.0"},     {2, "1"},      {3, "USB DrDAQ"},
            {4, "CZ123/0456"}, {5, "11Dec26"}, {6, "1.0.0.7"}};
}

std::string Banner(const Target& T) {
    return "Library & Connection test for pico DrDAQ v" KELVASK_VERSION
           "\r\n"
           " 0 as output code means O.K. Compiled for " +
           T.BuiltFor() + "\r\n\r\n";
}

std::string LoadingLine(const Target& T, const std::string& Path) {
    return "Loading library: " + T.AsReported(Path);
}

std::string DefaultWalk(const Target& T, std::size_t LastTried) {
    std::string Text;
    const std::vector<std::string> Candidates = T.Candidates();
    for (std::size_t I = 0; I <= LastTried; ++I) {
        Text += LoadingLine(T, Candidates.at(I));
        if (I < LastTried) {
            Text += " ... Unsuccessful!\r\n";
        }
    }
    return Text;
}

std::string LoadFailureBlock(const Target& T) {
    return "\r\nError: Unable to load library!\r\n"
           "You may try to specify library with path on the command line.\r\n"
           "Use: Kelvask \"" +
           T.UsagePath() + "\"\r\n";
}

// %4u right-aligns the index in four columns, so 3 and "USB DrDAQ" give "   3 USB DrDAQ\r\n".
// Sixteen bytes fit the widest unsigned value, a space and the terminating NUL.
std::string InfoLine(unsigned Index, const std::string& Text) {
    char Column[16];
    std::snprintf(Column, sizeof Column, "%4u ", Index);
    return Column + Text + "\r\n";
}

std::string Listing(const std::string& Heading, const InfoItems& Items) {
    std::string Text = "\r\n" + Heading + "\r\n";
    for (const auto& [Index, Item] : Items) {
        Text += InfoLine(Index, Item);
    }
    return Text + "\r\n";
}

std::string BeforeOpen(const InfoItems& Items) {
    return Listing(" Get info before open ...", Items);
}

std::string AfterOpen(const InfoItems& Items) {
    return Listing(" Get info after open ...", Items);
}

std::string OpenLine(const std::string& Outcome) {
    return "Openning DrDAQ ... " + Outcome + "\r\n";
}

// The padding puts every status in column 17: "Enable RGB LED:" has 15 characters plus two spaces,
// and "Close handle:" has 13 plus four.
std::string LedAndClose(const LedStatuses& Statuses) {
    return "Enable RGB LED:  " + Statuses.Enable + "\r\n" + "Turn on RGB LED: " + Statuses.Colour + "\r\n" +
           "Close handle:    " + Statuses.Close + "\r\n";
}

std::string SuccessfulExercise(const InfoItems& Before, const InfoItems& After, const LedStatuses& Statuses) {
    return " ... Loaded\r\n" + BeforeOpen(Before) + OpenLine("OK") + AfterOpen(After) + LedAndClose(Statuses);
}
