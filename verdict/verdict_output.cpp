#include "verdict_output.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "report_decoding.h"

namespace {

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

// ISO 8601 with the PC's offset from UTC, which sorts and reads the same
// everywhere: 2026-12-13T09:41:07+01:00.
std::string TimeText(const LocalTime& Time) {
    const int Offset = Time.OffsetMinutes < 0 ? -Time.OffsetMinutes : Time.OffsetMinutes;
    char Text[40];
    std::snprintf(Text, sizeof Text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", Time.Year, Time.Month,
                  Time.Day, Time.Hour, Time.Minute, Time.Second, Time.OffsetMinutes < 0 ? '-' : '+',
                  Offset / 60, Offset % 60);
    return Text;
}

std::string TimeText(const std::optional<LocalTime>& Time) {
    return Time ? TimeText(*Time) : "";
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

void WriteJsonLine(const std::string& Source, const std::string& Written, const ReportFacts& Facts) {
    const auto Given = [](const std::string& Text) {
        return Text.empty() ? std::nullopt : std::optional<std::string>(Text);
    };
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

// A text's HTML, broken only where a reader would break it: at spaces, and
// in a path after its separators. A run of more than LongestWord characters
// with no such place (a driver's text, a hash) is no word: only it may
// break anywhere, so that it cannot widen the page.
constexpr std::size_t LongestWord = 30;

std::string Breakable(const std::string& Text, bool IsPath = false) {
    std::string Out;
    std::string Piece;
    const auto EndPiece = [&] {
        std::size_t Characters = 0;
        for (const char C : Piece) {
            Characters += (static_cast<unsigned char>(C) & 0xC0) != 0x80 ? 1 : 0;
        }
        if (Characters > LongestWord) {
            Out += "<span class=\"blob\">" + Html(Piece) + "</span>";
        } else if (Piece.find('-') != std::string::npos) {
            Out += "<span class=\"whole\">" + Html(Piece) + "</span>";  // browsers break after a hyphen
        } else {
            Out += Html(Piece);
        }
        Piece.clear();
    };
    for (const char C : Printable(Text)) {
        if (C == ' ') {
            EndPiece();
            Out += ' ';
        } else if (IsPath && (C == '\\' || C == '/')) {
            Piece += C;
            EndPiece();
            Out += "<wbr>";
        } else {
            Piece += C;
        }
    }
    EndPiece();
    return Out;
}

const char* KindClass(Verdict Found) {
    switch (FactsOf(Found).Kind) {
        case VerdictKind::Success:
            return "success";
        case VerdictKind::SetUpFault:
            return "fault";
        case VerdictKind::TellsNothing:
            return "nothing";
    }
    return "nothing";
}

const char* KindMark(Verdict Found) {
    switch (FactsOf(Found).Kind) {
        case VerdictKind::Success:
            return "\u2714 ";  // check mark
        case VerdictKind::SetUpFault:
            return "\u2718 ";  // cross
        case VerdictKind::TellsNothing:
            return "? ";
    }
    return "? ";
}

// Wide windows get a table; below 75em (a laptop's half screen, a tablet)
// each report becomes a card of labelled lines, so that no column is cut
// and no word is split to fit.
constexpr char PageStyle[] =
    "body{font-family:system-ui,-apple-system,'Segoe UI',sans-serif;margin:1em;color:#1b1b1b}"
    "h1{font-size:1.4em;margin:0 0 .4em}p.made{color:#555;margin:.2em 0}"
    "ul.counts{display:flex;flex-wrap:wrap;gap:.5em;padding:0;margin:.8em 0 1.2em;list-style:none}"
    "ul.counts a{display:block;padding:.3em .8em;border-radius:.3em;border:1px solid #999;color:inherit}"
    "table{border-collapse:collapse;width:100%}"
    "th,td{border-bottom:1px solid #ccc;padding:.35em .5em;text-align:left;vertical-align:top;"
    "overflow-wrap:break-word}"
    "thead th{background:#eee}"
    "tr.group th{background:#fff;font-weight:normal;padding-top:1.2em;border-bottom:2px solid #999}"
    "tr.group b{margin-right:.5em}"
    ".success{background:#e2f4e5}.fault{background:#fde4e2}.nothing{background:#e9eaf0}"
    "tr.success td.verdict{color:#1e6b2e}tr.fault td.verdict{color:#a4161a}tr.nothing "
    "td.verdict{color:#4a4e69}"
    "td.verdict{font-weight:bold;white-space:nowrap}"
    "td.library,td.pc{font-family:ui-monospace,Consolas,monospace}"
    ".blob{overflow-wrap:anywhere}.whole{white-space:nowrap}"
    "@media (max-width:75em){thead{display:none}table,tbody,tr,th,td{display:block}"
    "tr.report{border:1px solid #ccc;border-radius:.3em;margin:.5em 0}"
    "td{border:none;padding:.15em .6em}td:empty{display:none}"
    "td::before{content:attr(data-label) \": \";font-weight:bold;font-family:system-ui,sans-serif}}";

constexpr const char* Columns[] = {"PC",      "Verdict",        "Reason",        "Written", "Kelvask",
                                   "Library", "Driver version", "Serial number", "Warnings"};
constexpr int ColumnCount = sizeof Columns / sizeof Columns[0];

std::string BreakablePath(const std::string& Text) {
    return Breakable(Text, true);
}

// A time in two pieces that never break inside: the date, and the clock.
std::string PageTime(const std::string& Time) {
    if (Time.size() <= 10) {
        return Html(Time);
    }
    return "<span class=\"whole\">" + Html(Time.substr(0, 10)) + "</span> <span class=\"whole\">" +
           Html(Time.substr(11)) + "</span>";
}

std::string Cell(const char* Class, int Column, const std::string& Content) {
    return std::string("<td class=\"") + Class + "\" data-label=\"" + Columns[Column] + "\">" + Content +
           "</td>";
}

std::string PageRowHtml(const PageRow& Row) {
    return std::string("<tr class=\"report ") + KindClass(Row.Found) + "\" title=\"" + Html(Row.Source) +
           "\">" + Cell("pc", 0, BreakablePath(PcOf(Row.Source))) +
           Cell("verdict", 1, KindMark(Row.Found) + std::string(VerdictName(Row.Found))) +
           Cell("reason", 2, Breakable(Row.Reason)) + Cell("written", 3, PageTime(Row.Written)) +
           Cell("kelvask", 4, Breakable(Row.Kelvask)) + Cell("library", 5, BreakablePath(Row.Library)) +
           Cell("driver", 6, Breakable(Row.DriverVersion)) + Cell("serial", 7, Breakable(Row.SerialNumber)) +
           Cell("warnings", 8, Breakable(Row.Warnings)) + "</tr>\n";
}

void WritePage(VerdictOutput& Output) {
    std::sort(Output.Rows.begin(), Output.Rows.end(), [](const PageRow& A, const PageRow& B) {
        return std::pair(FactsOf(A.Found).PageOrder, A.Position) <
               std::pair(FactsOf(B.Found).PageOrder, B.Position);
    });
    const std::size_t Succeeded = Output.Counts[static_cast<std::size_t>(Verdict::Success)];
    std::string Page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        // No script, no fetch: the page shows what it holds and nothing else.
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src "
        "'unsafe-inline'\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>Kelvask verdicts</title>\n<style>" +
        std::string(PageStyle) +
        "</style>\n</head>\n<body>\n<h1>Kelvask verdicts</h1>\n<p class=\"made\">Made " +
        PageTime(TimeText(Now())) + " from " + BreakablePath(Joined(Output.Paths, ", ")) + ".</p>\n<p>" +
        std::to_string(Output.Reports) + (Output.Reports == 1 ? " report: " : " reports: ") +
        std::to_string(Succeeded) + " succeeded, " + std::to_string(Output.Reports - Succeeded) +
        " did not.</p>\n<ul class=\"counts\">\n";
    for (int Index = 0; Index < VerdictCount; ++Index) {
        const auto Found = static_cast<Verdict>(Index);
        if (const std::size_t Count = Output.Counts[static_cast<std::size_t>(Index)]; Count > 0) {
            Page += std::string("<li><a class=\"") + KindClass(Found) + "\" href=\"#" + VerdictName(Found) +
                    "\">" + VerdictName(Found) + ": " + std::to_string(Count) + "</a></li>\n";
        }
    }
    Page += "</ul>\n<table>\n<thead><tr>";
    for (const char* Column : Columns) {
        Page += std::string("<th>") + Column + "</th>";
    }
    Page += "</tr></thead>\n";
    // One group a verdict, headed by what to do about it.
    for (std::size_t First = 0; First < Output.Rows.size();) {
        const Verdict Found = Output.Rows[First].Found;
        const VerdictFacts& Facts = FactsOf(Found);
        Page += std::string("<tbody id=\"") + Facts.Name + "\">\n<tr class=\"group\"><th colspan=\"" +
                std::to_string(ColumnCount) + "\"><b>" + Facts.Name + ": " +
                std::to_string(Output.Counts[static_cast<std::size_t>(Found)]) +
                "</b> What to do: " + Html(Facts.Advice) + "</th></tr>\n";
        for (; First < Output.Rows.size() && Output.Rows[First].Found == Found; ++First) {
            Page += PageRowHtml(Output.Rows[First]);
            // Written as it grows: a room of thousands need not be held twice.
            if (Page.size() > 65536) {
                WriteOutput(Page);
                Page.clear();
            }
        }
        Page += "</tbody>\n";
    }
    Page += "</table>\n</body>\n</html>\n";
    WriteOutput(Page);
}

}  // namespace

std::string Readable(const std::string& Text) {
    return IsUtf8(Text) ? Text : AnsiCodePageToUtf8(Text);
}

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

std::string PcOf(const std::string& Source) {
    if (Source.size() <= 4) {
        return Source;
    }
    std::string Ending = Source.substr(Source.size() - 4);
    std::transform(Ending.begin(), Ending.end(), Ending.begin(),
                   [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; });
    if (Ending != ".txt") {
        return Source;  // a folder, or a file that is no report by its name
    }
    const std::size_t Slash = Source.find_last_of("/\\");
    const std::size_t Start = Slash == std::string::npos ? 0 : Slash + 1;
    return Source.substr(Start, Source.size() - 4 - Start);
}

void BeginOutput(VerdictOutput& Output) {
    if (Output.Format == OutputFormat::Csv) {
        // A byte-order mark: Excel then reads the file as UTF-8. New
        // columns go at the end, where no script reads by position.
        WriteOutput("\xEF\xBB\xBF");
        WriteCsvRow({"source", "verdict", "reason", "build", "driver_version", "serial_number", "open_status",
                     "led_enable_status", "led_colour_status", "close_status", "warnings", "pc", "written",
                     "kelvask_version", "library"});
    }
}

void WriteVerdict(VerdictOutput& Output, const std::string& Source, const std::optional<LocalTime>& Written,
                  const ReportFacts& Facts) {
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
            WriteOutput(Printable(Source) + ": " + VerdictName(Facts.Found) +
                        (Details.empty() ? "" : " (" + Printable(Joined(Details, "; ")) + ")") + "\n");
            break;
        }
        case OutputFormat::Json:
            WriteJsonLine(Source, When, Facts);
            break;
        case OutputFormat::Csv:
            WriteCsvRow({CsvCell(Source), CsvCell(VerdictName(Facts.Found)), CsvCell(Facts.Reason),
                         CsvCell(Facts.Build.value_or("")), CsvCell(DriverVersionOf(Facts)),
                         CsvCell(SerialNumberOf(Facts)), CsvCall(Facts.Open), CsvCall(Facts.LedEnable),
                         CsvCall(Facts.LedColour), CsvCall(Facts.Close),
                         CsvCell(Joined(Facts.Warnings, "; ")), CsvCell(PcOf(Source)), CsvCell(When),
                         CsvCell(Facts.KelvaskVersion.value_or("")), CsvCell(Facts.Library.value_or(""))});
            break;
        case OutputFormat::Html: {
            std::string Kelvask = Facts.KelvaskVersion.value_or("");
            if (Facts.Build) {
                Kelvask += ", " + *Facts.Build;
            }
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
    if (Output.Format != OutputFormat::Text) {
        return;
    }
    for (int Index = 0; Index < VerdictCount; ++Index) {
        const auto Found = static_cast<Verdict>(Index);
        if (Found != Verdict::Success && Output.Counts[static_cast<std::size_t>(Index)] > 0) {
            WriteOutput(std::string("what to do about ") + VerdictName(Found) + ": " + FactsOf(Found).Advice +
                        "\n");
        }
    }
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
