// What a saved Kelvask report says, read line by line as Kelvask writes it,
// and the one verdict it gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "report_decoding.h"
#include "verdict_table.h"

// A driver call's result as the report shows it.
struct CallResult {
    enum class Shown { NotReached, Number, NotFound };
    Shown Kind = Shown::NotReached;
    std::uint32_t Number = 0;

    bool IsSuccess() const { return Kind == Shown::Number && Number == 0; }
};

// The items a listing shows, by ascending number.
using UnitInfo = std::vector<std::pair<unsigned, std::string>>;

struct ReportFacts {
    Verdict Found = Verdict::NotAReport;
    std::string Reason;  // empty for a success
    std::vector<std::string> Warnings;
    std::optional<std::string> KelvaskVersion;
    std::optional<std::string> Build;    // the banner's "<os> <cpu>"
    std::optional<std::string> Library;  // the path that loaded
    std::vector<std::string> Attempts;
    CallResult Open;
    CallResult LedEnable;
    CallResult LedColour;
    CallResult Close;
    UnitInfo InfoBeforeOpen;
    UnitInfo InfoAfterOpen;
};

// The unit information items that hold the driver's version and the
// unit's batch and serial number.
inline constexpr unsigned DriverVersionItem = 0;
inline constexpr unsigned SerialNumberItem = 4;
// The driver's version and the unit's serial number, as the report gives
// them (the listing after the open first), or empty.
std::string DriverVersionOf(const ReportFacts& Facts);
std::string SerialNumberOf(const ReportFacts& Facts);

// The decoding's warnings come first among the report's.
ReportFacts ReadReport(const DecodedReport& Decoded);
