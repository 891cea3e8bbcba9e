/*
 * Turns each report's verdict into one of four outputs, chosen by Format: a text line, a JSON
 * Lines object or a CSV row written at once through WriteOutput, or a PageRow kept for the HTML
 * page. BeginOutput comes first and writes the CSV byte-order mark and header. WriteVerdict is
 * then called once for each report. EndOutput comes last and writes the page or, for text, the
 * advice and the summary. WriteVerdict counts reports and verdicts in Output, and EndOutput and
 * the page read those counts. Report text goes through Readable before it is escaped for its
 * format.
 */
#include "verdict_output.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "report_decoding.h"
#include "verdict_page.h"

namespace {

std::string TimeText(const std::optional<LocalTime>& Time) {
    // No time gives an empty string, which the JSON output shows as null and the CSV output as an
    // empty cell.
    return Time ? TimeText(*Time) : "";
}

// --- JSON (RFC 8259) ---------------------------------------------------------

std::string JsonString(const std::string& Text) {
    std::string Out = "\"";
    // Runs on Readable's UTF-8, so bytes from 0x80 up pass through as they are; only quotes,
    // backslashes and control characters are escaped.
    for (const char C : Readable(Text)) {
        const auto Byte = static_cast<unsigned char>(C);
        switch (C) {
            case '"':
                Out += "\\\"";
                break;
            case '\\':
                Out += "\\\\";
                break;
            case '\n':
                Out += "\\n";
                break;
            case '\r':
                Out += "\\r";
                break;
            case '\t':
                Out += "\\t";
                break;
            default:
                if (Byte < 0x20 || Byte == 0x7F) {
                    char Escaped[8];
                    std::snprintf(Escaped, sizeof Escaped, "\\u%04x", Byte);
                    Out += Escaped;
                } else {
                    Out += C;
                }
        }
    }
    Out += '"';
    return Out;
}

std::string JsonOptional(const std::optional<std::string>& Text) {
    return Text ? JsonString(*Text) : "null";
}

std::string JsonCall(const CallResult& Result) {
    switch (Result.Kind) {
        case CallResult::Shown::NotReached:
            return "null";
        case CallResult::Shown::NotFound:
            return "\"not found\"";
        case CallResult::Shown::Number:
            return std::to_string(Result.Number);
    }
    // Reached only with a Kind outside the three cases above.
    return "null";
}

std::string JsonList(const std::vector<std::string>& Items) {
    std::string Out = "[";
    for (const std::string& Item : Items) {
        // Anything past the opening bracket means an item is already in, so a comma goes before
        // every item but the first; no items give [].
        if (Out.size() > 1) {
            Out += ',';
        }
        Out += JsonString(Item);
    }
    Out += ']';
    return Out;
}

std::string JsonInfo(const UnitInfo& Items) {
    std::string Out = "{";
    for (const auto& [Index, Text] : Items) {
        if (Out.size() > 1) {
            Out += ',';
        }
        // JSON keys must be strings, so index 3 becomes the key "3".
        Out += JsonString(std::to_string(Index));
        Out += ':';
        Out += JsonString(Text);
    }
    Out += '}';
    return Out;
}

void WriteJsonLine(const std::string& Source, const std::string& Written, const ReportFacts& Facts) {
    // An empty written time or reason becomes null rather than "".
    const auto Given = [](const std::string& Text) {
        return Text.empty() ? std::nullopt : std::optional<std::string>(Text);
    };
    // One object for each report, on one line that ends in a newline, as JSON Lines needs.
    WriteOutput(
        "{\"source\":" + JsonString(Source) + ",\"pc\":" + JsonString(PcOf(Source)) + ",\"written\":" +
        JsonOptional(Given(Written)) + ",\"verdict\":" + JsonString(VerdictName(Facts.Found)) +
        ",\"reason\":" + JsonOptional(Given(Facts.Reason)) + ",\"warnings\":" + JsonList(Facts.Warnings) +
        ",\"kelvask_version\":" + JsonOptional(Facts.KelvaskVersion) +
        ",\"build\":" + JsonOptional(Facts.Build) + ",\"library\":" + JsonOptional(Facts.Library) +
        ",\"attempts\":" + JsonList(Facts.Attempts) + ",\"open_status\":" + JsonCall(Facts.Open) +
        ",\"led_enable_status\":" + JsonCall(Facts.LedEnable) +
        ",\"led_colour_status\":" + JsonCall(Facts.LedColour) + ",\"close_status\":" + JsonCall(Facts.Close) +
        ",\"unit_info_before_open\":" + JsonInfo(Facts.InfoBeforeOpen) +
        ",\"unit_info_after_open\":" + JsonInfo(Facts.InfoAfterOpen) + "}\n");
}

// --- CSV (RFC 4180), for Excel and LibreOffice -------------------------------

// A cell that a spreadsheet would take for a formula (=, +, -, @) gets an
// apostrophe in front: a report's text must not compute anything.
std::string CsvCell(const std::string& Text) {
    const std::string Readably = Readable(Text);
    std::string Value;
    // A leading tab or carriage return gets the apostrophe too, besides the four characters named
    // above.
    if (!Readably.empty() && std::string_view("=+-@\t\r").find(Readably[0]) != std::string_view::npos) {
        Value = "'";
    }
    Value += Readably;
    // Quoted only when needed: a cell with a comma, quote, CR or LF goes in quotes with each quote
    // doubled, so a"b becomes "a""b"; an added apostrophe stays inside the quotes.
    if (Value.find_first_of(",\"\r\n") == std::string::npos) {
        return Value;
    }
    std::string Out = "\"";
    for (const char C : Value) {
        if (C == '"') {
            Out += '"';
        }
        Out += C;
    }
    Out += '"';
    return Out;
}

std::string CsvCall(const CallResult& Result) {
    // Unlike JSON's null, a call not reached leaves its cell empty.
    return Result.Kind == CallResult::Shown::NotReached ? ""
           : Result.Kind == CallResult::Shown::NotFound ? "not found"
                                                        : std::to_string(Result.Number);
}

// Cells come in already escaped by CsvCell or CsvCall; each row ends in CRLF, as RFC 4180 asks.
void WriteCsvRow(const std::vector<std::string>& Cells) {
    std::string Line;
    for (const std::string& Cell : Cells) {
        if (!Line.empty()) {
            Line += ',';
        }
        Line += Cell;
    }
    Line += "\r\n";
    WriteOutput(Line);
}

}  // namespace

std::string Joined(const std::vector<std::string>& Items, const char* Separator) {
    std::string Out;
    for (const std::string& Item : Items) {
        // The separator goes only between items: none for an empty list or a single item.
        if (!Out.empty()) {
            Out += Separator;
        }
        Out += Item;
    }
    return Out;
}

std::string TimeText(const LocalTime& Time) {
    // The sign is written apart from hours and minutes, so an offset of -90 minutes gives 90 / 60
    // and 90 % 60, that is -01:30, with no negative number in either field.
    const int Offset = Time.OffsetMinutes < 0 ? -Time.OffsetMinutes : Time.OffsetMinutes;
    char Text[40];
    std::snprintf(Text, sizeof Text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", Time.Year, Time.Month,
                  Time.Day, Time.Hour, Time.Minute, Time.Second, Time.OffsetMinutes < 0 ? '-' : '+',
                  Offset / 60, Offset % 60);
    return Text;
}

std::string Readable(const std::string& Text) {
    return IsUtf8(Text) ? Text : AnsiCodePageToUtf8(Text);
}

std::string Printable(const std::string& Text) {
    std::string Out;
    for (const char C : Readable(Text)) {
        const auto Byte = static_cast<unsigned char>(C);
        // Every control byte, tab and newline included, becomes the three UTF-8 bytes of U+FFFD.
        if (Byte < 0x20 || Byte == 0x7F) {
            Out += "\xEF\xBF\xBD";
        } else {
            Out += C;
        }
    }
    return Out;
}

std::string PcOf(const std::string& Source) {
    // Too short to be a name followed by .txt, so kept whole; ".txt" alone stays as it is.
    if (Source.size() <= 4) {
        return Source;
    }
    std::string Ending = Source.substr(Source.size() - 4);
    // Lowercased so that .TXT and .Txt count as well.
    std::transform(Ending.begin(), Ending.end(), Ending.begin(),
                   [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; });
    if (Ending != ".txt") {
        return Source;  // a folder, or a file that is no report by its name
    }
    // Either separator is taken, since a path may use / or \: C:\reports\LAB-07.TXT gives LAB-07,
    // and lab.txt with no folder gives lab.
    const std::size_t Slash = Source.find_last_of("/\\");
    const std::size_t Start = Slash == std::string::npos ? 0 : Slash + 1;
    return Source.substr(Start, Source.size() - 4 - Start);
}

void BeginOutput(VerdictOutput& Output) {
    // Only CSV writes anything here; text, JSON and HTML write nothing before the first report.
    if (Output.Format == OutputFormat::Csv) {
        // A byte-order mark, so that Excel reads the file as UTF-8, then the
        // header row. New columns go at the end, where no script reads by
        // position. One constant: built from short words, the compiler's
        // stores would leave fragments such as "buil" that lintian takes
        // for misspellings.
        WriteOutput(
            "\xEF\xBB\xBF"
            "source,verdict,reason,build,driver_version,serial_number,open_status,led_enable_status,"
            "led_colour_status,close_status,warnings,pc,written,kelvask_version,library\r\n");
    }
}

void WriteVerdict(VerdictOutput& Output, const std::string& Source, const std::optional<LocalTime>& Written,
                  const ReportFacts& Facts) {
    // Counted before the switch, so the first report's PageRow has Position 1. Counts is indexed
    // by the Verdict's value, which runs from 0 to VerdictCount - 1.
    ++Output.Reports;
    ++Output.Counts[static_cast<std::size_t>(Facts.Found)];
    const std::string When = TimeText(Written);
    switch (Output.Format) {
        case OutputFormat::Text: {
            std::vector<std::string> Details;
            if (!Facts.Reason.empty()) {
                Details.push_back(Facts.Reason);
            }
            for (const std::string& Warning : Facts.Warnings) {
                Details.push_back("warning: " + Warning);
            }
            // Printable keeps the file name and the details from moving the terminal's cursor; a
            // line reads like lab.txt: no-unit (reason; warning: text).
            WriteOutput(Printable(Source) + ": " + VerdictName(Facts.Found) +
                        (Details.empty() ? "" : " (" + Printable(Joined(Details, "; ")) + ")") + "\n");
            break;
        }
        case OutputFormat::Json:
            // Source goes in unchanged here; JsonString makes it readable and escapes it.
            WriteJsonLine(Source, When, Facts);
            break;
        case OutputFormat::Csv:
            // Cells in the order of the header row that BeginOutput writes; a new cell must match
            // its header's place.
            WriteCsvRow({CsvCell(Source), CsvCell(VerdictName(Facts.Found)), CsvCell(Facts.Reason),
                         CsvCell(Facts.Build.value_or("")), CsvCell(DriverVersionOf(Facts)),
                         CsvCell(SerialNumberOf(Facts)), CsvCall(Facts.Open), CsvCall(Facts.LedEnable),
                         CsvCall(Facts.LedColour), CsvCall(Facts.Close),
                         CsvCell(Joined(Facts.Warnings, "; ")), CsvCell(PcOf(Source)), CsvCell(When),
                         CsvCell(Facts.KelvaskVersion.value_or("")), CsvCell(Facts.Library.value_or(""))});
            break;
        case OutputFormat::Html: {
            std::string Kelvask = Facts.KelvaskVersion.value_or("");
            // Version and build share one column: version 2.1 with build b7 gives "2.1, b7".
            if (Facts.Build) {
                Kelvask += ", " + *Facts.Build;
            }
            // Kept rather than written, since the page sorts failures first and so can only be
            // written in EndOutput.
            Output.Rows.push_back({Output.Reports, Source, When, Facts.Found, Facts.Reason, Kelvask,
                                   Facts.Library.value_or(""), DriverVersionOf(Facts), SerialNumberOf(Facts),
                                   Joined(Facts.Warnings, "; ")});
            break;
        }
    }
}

void EndOutput(VerdictOutput& Output) {
    if (Output.Format == OutputFormat::Html) {
        WritePage(Output);
        return;
    }
    // JSON and CSV are complete once each report is written.
    if (Output.Format != OutputFormat::Text) {
        return;
    }
    // Advice once for each verdict that occurred, success excepted, in the enum's order.
    for (int Index = 0; Index < VerdictCount; ++Index) {
        const auto Found = static_cast<Verdict>(Index);
        if (Found != Verdict::Success && Output.Counts[static_cast<std::size_t>(Index)] > 0) {
            WriteOutput(std::string("what to do about ") + VerdictName(Found) + ": " + FactsOf(Found).Advice +
                        "\n");
        }
    }
    // A single report needs no count. Three reports, two success and one no-unit, give "3 reports:
    // 2 success, 1 no-unit".
    if (Output.Reports > 1) {
        std::string Summary = std::to_string(Output.Reports) + " reports:";
        const char* Separator = " ";
        for (int Index = 0; Index < VerdictCount; ++Index) {
            if (const std::size_t Count = Output.Counts[static_cast<std::size_t>(Index)]; Count > 0) {
                Summary += Separator + std::to_string(Count) + " " + VerdictName(static_cast<Verdict>(Index));
                Separator = ", ";
            }
        }
        WriteOutput(Summary + "\n");
    }
}
