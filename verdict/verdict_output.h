// The verdicts as text (one line a report and a count), JSON Lines, CSV or
// one HTML page. Written report by report, except the page, which lists
// the failures first and so is written at the end.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "report_grammar.h"

enum class OutputFormat { Text, Json, Csv, Html };

// One row of the page: what it shows of a report.
struct PageRow {
    std::size_t Position;  // in the order read
    std::string Source;
    Verdict Found;
    std::string Reason;
    std::string Build;
    std::string DriverVersion;
    std::string SerialNumber;
    std::string Warnings;
};

struct VerdictOutput {
    OutputFormat Format = OutputFormat::Text;
    std::size_t Reports = 0;
    std::array<std::size_t, VerdictCount> Counts{};
    std::vector<PageRow> Rows;
};

void BeginOutput(VerdictOutput& Output);
void WriteVerdict(VerdictOutput& Output, const std::string& Source, const ReportFacts& Facts);
void EndOutput(VerdictOutput& Output);

// Text that is not UTF-8 (a file name on Linux may be any bytes) as the
// ANSI code page's characters, so nothing is dropped.
std::string Readable(const std::string& Text);
