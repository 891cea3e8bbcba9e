#include "verdict_page.h"

#include <algorithm>
#include <utility>

namespace {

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

// How each kind of verdict looks: its style class (a colour) and the mark
// before its name, so that the kinds differ without colour too.
struct KindLook {
    const char* Class;
    const char* Mark;
};

const KindLook& LookOf(Verdict Found) {
    static constexpr KindLook Looks[] = {
        {"success", "\u2714 "},  // VerdictKind::Success: a check mark
        {"fault", "\u2718 "},    // VerdictKind::SetUpFault: a cross
        {"nothing", "? "},       // VerdictKind::TellsNothing
    };
    return Looks[static_cast<std::size_t>(FactsOf(Found).Kind)];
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

// The columns in order: each one's heading, which labels its line on a
// card, and its style class.
struct Column {
    const char* Label;
    const char* Class;
};
constexpr Column Columns[] = {{"PC", "pc"},
                              {"Verdict", "verdict"},
                              {"Reason", "reason"},
                              {"Written", "written"},
                              {"Kelvask", "kelvask"},
                              {"Library", "library"},
                              {"Driver version", "driver"},
                              {"Serial number", "serial"},
                              {"Warnings", "warnings"}};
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

std::string PageRowHtml(const PageRow& Row) {
    // The cells' contents, in the order of Columns.
    const std::string Cells[ColumnCount] = {
        BreakablePath(PcOf(Row.Source)), LookOf(Row.Found).Mark + std::string(VerdictName(Row.Found)),
        Breakable(Row.Reason),           PageTime(Row.Written),
        Breakable(Row.Kelvask),          BreakablePath(Row.Library),
        Breakable(Row.DriverVersion),    Breakable(Row.SerialNumber),
        Breakable(Row.Warnings)};
    std::string Out = std::string("<tr class=\"report ") + LookOf(Row.Found).Class + "\" title=\"" +
                      Html(Row.Source) + "\">";
    for (int Index = 0; Index < ColumnCount; ++Index) {
        Out += std::string("<td class=\"") + Columns[Index].Class + "\" data-label=\"" +
               Columns[Index].Label + "\">" + Cells[Index] + "</td>";
    }
    return Out + "</tr>\n";
}

}  // namespace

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
            Page += std::string("<li><a class=\"") + LookOf(Found).Class + "\" href=\"#" +
                    VerdictName(Found) + "\">" + VerdictName(Found) + ": " + std::to_string(Count) +
                    "</a></li>\n";
        }
    }
    Page += "</ul>\n<table>\n<thead><tr>";
    for (const Column& Heading : Columns) {
        Page += std::string("<th>") + Heading.Label + "</th>";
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
