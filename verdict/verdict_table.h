// The verdicts: each one's name, what kind of answer it is, where the page
// lists it, and what to do about it. The page, the text output and the
// summaries all take them from here; the README and the manual page repeat
// the advice word for word, and a test holds them to it.
#pragma once

// In the order the summaries list them.
enum class Verdict {
    Success,
    NoDriver,
    NotTheDriver,
    NoUnit,
    OpenFailed,
    LedFailed,
    CloseFailed,
    Incomplete,
    NotAReport,
    Unreadable,
};
inline constexpr int VerdictCount = 10;

// What a verdict tells of the PC that wrote the report.
enum class VerdictKind {
    Success,       // the driver and the unit answered
    SetUpFault,    // the PC's driver or unit needs someone's hands
    TellsNothing,  // the file says nothing about the PC
};

struct VerdictFacts {
    const char* Name;
    VerdictKind Kind;
    int PageOrder;       // failures first, the ones that tell least first
    const char* Advice;  // one sentence
};

const VerdictFacts& FactsOf(Verdict Found);

inline const char* VerdictName(Verdict Found) {
    return FactsOf(Found).Name;
}
