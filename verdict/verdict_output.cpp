#include "verdict_output.h"

#include <algorithm>
#include <cstdio>

#include "report_decoding.h"
#include "verdict_files.h"

namespace {

// Control characters would move a terminal's cursor or colour it: a report
// on a share is anyone's text, so they are shown as U+FFFD.
std::string Printable(const std::string& Text) {
    std::string Out;
    for (const char C : Readable(Text)) {
        const auto Byte = static_cast<unsigned char>(C);
        if (Byte < 0x20 || Byte == 0x7F) {
            Out += "\xEF\xBF\xBD";
        } else {
            Out += C;
        }
    }
    return Out;
}

std::string Joined(const std::vector<std::string>& Items, const char* Separator) {
    std::string Out;
    for (const std::string& Item : Items) {
        if (!Out.empty()) {
            Out += Separator;
        }
        Out += Item;
    }
    return Out;
}

// --- JSON (RFC 8259) ---------------------------------------------------------

std::string JsonString(const std::string& Text) {
    std::string Out = "\"";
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
    return "null";
}

std::string JsonList(const std::vector<std::string>& Items) {
    std::string Out = "[";
    for (const std::string& Item : Items) {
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
        Out += JsonString(std::to_string(Index));
        Out += ':';
        Out += JsonString(Text);
    }
    Out += '}';
    return Out;
}

void WriteJsonLine(const std::string& Source, const ReportFacts& Facts) {
    const std::optional<std::string> Reason =
        Facts.Reason.empty() ? std::nullopt : std::optional<std::string>(Facts.Reason);
    WriteOutput("{\"source\":" + JsonString(Source) + ",\"verdict\":" + JsonString(VerdictName(Facts.Found)) +
                ",\"reason\":" + JsonOptional(Reason) + ",\"warnings\":" + JsonList(Facts.Warnings) +
                ",\"kelvask_version\":" + JsonOptional(Facts.KelvaskVersion) +
                ",\"build\":" + JsonOptional(Facts.Build) + ",\"library\":" + JsonOptional(Facts.Library) +
                ",\"attempts\":" + JsonList(Facts.Attempts) + ",\"open_status\":" + JsonCall(Facts.Open) +
                ",\"led_enable_status\":" + JsonCall(Facts.LedEnable) + ",\"led_colour_status\":" +
                JsonCall(Facts.LedColour) + ",\"close_status\":" + JsonCall(Facts.Close) +
                ",\"unit_info_before_open\":" + JsonInfo(Facts.InfoBeforeOpen) +
                ",\"unit_info_after_open\":" + JsonInfo(Facts.InfoAfterOpen) + "}\n");
}

// --- CSV (RFC 4180), for Excel and LibreOffice -------------------------------

// A cell that a spreadsheet would take for a formula (=, +, -, @) gets an
// apostrophe in front: a report's text must not compute anything.
std::string CsvCell(const std::string& Text) {
    const std::string Readably = Readable(Text);
    std::string Value;
    if (!Readably.empty() && std::string_view("=+-@\t\r").find(Readably[0]) != std::string_view::npos) {
        Value = "'";
    }
    Value += Readably;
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
    return Result.Kind == CallResult::Shown::NotReached ? ""
           : Result.Kind == CallResult::Shown::NotFound ? "not found"
                                                        : std::to_string(Result.Number);
}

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

// --- HTML ---------------------------------------------------------------------

std::string Html(const std::string& Text) {
    std::string Out;
    for (const char C : Printable(Text)) {
        switch (C) {
            case '&':
                Out += "&amp;";
                break;
            case '<':
                Out += "&lt;";
                break;
            case '>':
                Out += "&gt;";
                break;
            case '"':
                Out += "&quot;";
                break;
            case '\'':
                Out += "&#39;";
                break;
            default:
                Out += C;
        }
    }
    return Out;
}

// Failures first, the ones that tell least first; successes last.
int PageOrder(Verdict Found) {
    switch (Found) {
        case Verdict::NotAReport:
            return 0;
        case Verdict::Incomplete:
            return 1;
        case Verdict::NoDriver:
            return 2;
        case Verdict::NotTheDriver:
            return 3;
        case Verdict::OpenFailed:
            return 4;
        case Verdict::NoUnit:
            return 5;
        case Verdict::LedFailed:
            return 6;
        case Verdict::CloseFailed:
            return 7;
        case Verdict::Success:
            return 8;
    }
    return 0;
}

constexpr char PageStyle[] =
    "body{font-family:system-ui,-apple-system,'Segoe UI',sans-serif;margin:1.5em;color:#1b1b1b}"
    "h1{font-size:1.4em;margin:0 0 .4em}"
    "ul.counts{display:flex;flex-wrap:wrap;gap:.5em;padding:0;margin:.8em 0 1.2em;list-style:none}"
    "ul.counts li{padding:.3em .8em;border-radius:.3em;border:1px solid #bbb}"
    "table{border-collapse:collapse;width:100%}"
    "th,td{border-bottom:1px solid #ccc;padding:.35em .6em;text-align:left;vertical-align:top}"
    "th{background:#eee}td{overflow-wrap:anywhere}"
    ".failed{background:#fde4e2}.succeeded{background:#e2f4e5}"
    "td.verdict{font-weight:bold;white-space:nowrap}"
    "td.source{font-family:ui-monospace,Consolas,monospace;overflow-wrap:anywhere;min-width:20em}";

void WritePage(VerdictOutput& Output) {
    std::sort(Output.Rows.begin(), Output.Rows.end(), [](const PageRow& A, const PageRow& B) {
        return std::pair(PageOrder(A.Found), A.Position) < std::pair(PageOrder(B.Found), B.Position);
    });
    const std::size_t Succeeded = Output.Counts[static_cast<std::size_t>(Verdict::Success)];
    std::string Page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        // No script, no fetch: the page shows what it holds and nothing else.
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src "
        "'unsafe-inline'\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>Kelvask verdicts</title>\n<style>" +
        std::string(PageStyle) + "</style>\n</head>\n<body>\n<h1>Kelvask verdicts</h1>\n<p>" +
        std::to_string(Output.Reports) + (Output.Reports == 1 ? " report: " : " reports: ") +
        std::to_string(Succeeded) + " succeeded, " + std::to_string(Output.Reports - Succeeded) +
        " did not.</p>\n<ul class=\"counts\">\n";
    for (int Index = 0; Index < VerdictCount; ++Index) {
        const auto Found = static_cast<Verdict>(Index);
        if (const std::size_t Count = Output.Counts[static_cast<std::size_t>(Index)]; Count > 0) {
            Page += std::string("<li class=\"") + (Found == Verdict::Success ? "succeeded" : "failed") +
                    "\">" + VerdictName(Found) + ": " + std::to_string(Count) + "</li>\n";
        }
    }
    Page +=
        "</ul>\n<table>\n<thead><tr><th>Report</th><th>Verdict</th><th>Reason</th><th>Build</th>"
        "<th>Driver version</th><th>Serial number</th><th>Warnings</th></tr></thead>\n<tbody>\n";
    for (const PageRow& Row : Output.Rows) {
        const bool Success = Row.Found == Verdict::Success;
        Page += std::string("<tr class=\"") + (Success ? "succeeded" : "failed") +
                "\"><td class=\"source\">" + Html(Row.Source) + "</td><td class=\"verdict\">" +
                (Success ? "\u2714 " : "\u2718 ") + VerdictName(Row.Found) + "</td><td>" + Html(Row.Reason) +
                "</td><td>" + Html(Row.Build) + "</td><td>" + Html(Row.DriverVersion) + "</td><td>" +
                Html(Row.SerialNumber) + "</td><td>" + Html(Row.Warnings) + "</td></tr>\n";
    }
    Page += "</tbody>\n</table>\n</body>\n</html>\n";
    WriteOutput(Page);
}

}  // namespace

std::string Readable(const std::string& Text) {
    return IsUtf8(Text) ? Text : AnsiCodePageToUtf8(Text);
}

void BeginOutput(VerdictOutput& Output) {
    if (Output.Format == OutputFormat::Csv) {
        // A byte-order mark: Excel then reads the file as UTF-8.
        WriteOutput("\xEF\xBB\xBF");
        WriteCsvRow({"source", "verdict", "reason", "build", "driver_version", "serial_number", "open_status",
                     "led_enable_status", "led_colour_status", "close_status", "warnings"});
    }
}

void WriteVerdict(VerdictOutput& Output, const std::string& Source, const ReportFacts& Facts) {
    ++Output.Reports;
    ++Output.Counts[static_cast<std::size_t>(Facts.Found)];
    switch (Output.Format) {
        case OutputFormat::Text: {
            std::vector<std::string> Details;
            if (!Facts.Reason.empty()) {
                Details.push_back(Facts.Reason);
            }
            for (const std::string& Warning : Facts.Warnings) {
                Details.push_back("warning: " + Warning);
            }
            WriteOutput(Printable(Source) + ": " + VerdictName(Facts.Found) +
                        (Details.empty() ? "" : " (" + Printable(Joined(Details, "; ")) + ")") + "\n");
            break;
        }
        case OutputFormat::Json:
            WriteJsonLine(Source, Facts);
            break;
        case OutputFormat::Csv:
            WriteCsvRow({CsvCell(Source), CsvCell(VerdictName(Facts.Found)), CsvCell(Facts.Reason),
                         CsvCell(Facts.Build.value_or("")), CsvCell(DriverVersionOf(Facts)),
                         CsvCell(SerialNumberOf(Facts)), CsvCall(Facts.Open), CsvCall(Facts.LedEnable),
                         CsvCall(Facts.LedColour), CsvCall(Facts.Close),
                         CsvCell(Joined(Facts.Warnings, "; "))});
            break;
        case OutputFormat::Html:
            Output.Rows.push_back({Output.Reports, Source, Facts.Found, Facts.Reason,
                                   Facts.Build.value_or(""), DriverVersionOf(Facts), SerialNumberOf(Facts),
                                   Joined(Facts.Warnings, "; ")});
            break;
    }
}

void EndOutput(VerdictOutput& Output) {
    if (Output.Format == OutputFormat::Html) {
        WritePage(Output);
    } else if (Output.Format == OutputFormat::Text && Output.Reports > 1) {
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
