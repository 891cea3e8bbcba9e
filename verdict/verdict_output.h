// The verdicts as text (one line a report, what to do, and a count), JSON
// Lines, CSV or one HTML page (verdict_page.h). Written report by report,
// except the page, which lists the failures first and so is written at the
// end.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "report_grammar.h"
#include "verdict_files.h"

enum class OutputFormat { Text, Json, Csv, Html };

// One row of the page: what it shows of a report.
struct PageRow {
    std::size_t Position;  // in the order read
    std::string Source;
    std::string Written;
    Verdict Found;
    std::string Reason;
    std::string Kelvask;  // version and build
    std::string Library;
    std::string DriverVersion;
    std::string SerialNumber;
    std::string Warnings;
};

struct VerdictOutput {
    OutputFormat Format = OutputFormat::Text;
    std::vector<std::string> Paths;  // as given, for the page's heading
    std::size_t Reports = 0;
    std::array<std::size_t, VerdictCount> Counts{};
    std::vector<PageRow> Rows;
};

void BeginOutput(VerdictOutput& Output);
// Written: the report file's modification time, where it has one.
void WriteVerdict(VerdictOutput& Output, const std::string& Source, const std::optional<LocalTime>& Written,
                  const ReportFacts& Facts);
void EndOutput(VerdictOutput& Output);

// ISO 8601 with the PC's offset from UTC, which sorts and reads the same
// everywhere: 2026-12-13T09:41:07+01:00.
std::string TimeText(const LocalTime& Time);
std::string Joined(const std::vector<std::string>& Items, const char* Separator);

// Text that is not UTF-8 (a file name on Linux may be any bytes) as the
// ANSI code page's characters, so nothing is dropped.
std::string Readable(const std::string& Text);
// The same with every control character shown as U+FFFD: a report or a
// file name is anyone's text, and must not move a terminal's cursor.
std::string Printable(const std::string& Text);
// The PC a report is of, by the recipe that names each report after its
// PC: a .txt file's name without its folder and its ending; any other
// source (a folder, standard input) as it is.
std::string PcOf(const std::string& Source);
