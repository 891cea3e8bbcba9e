/*
 * Turns a saved report's bytes into UTF-8 lines plus warnings. DecodeReport picks one decoding in
 * a fixed order: a UTF-8 mark, a UTF-16 mark, UTF-16 betrayed by a zero byte among its first two,
 * well-formed UTF-8 as it stands, and otherwise the PC's ANSI code page. RepairUtf8 and
 * Utf16ToUtf8 add each malformed piece to one shared Replaced tally, which becomes a single
 * warning. The text is then cut at its first NUL and split at LF, and every trailing CR is taken
 * off each line.
 */
#include "report_decoding.h"

#include <cstdint>
#include <optional>

#include "verdict_files.h"

namespace {

constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16LittleMark = "\xFF\xFE";
constexpr std::string_view Utf16BigMark = "\xFE\xFF";
constexpr char32_t Replacement = 0xFFFD;

// The length of the well-formed UTF-8 sequence at Bytes[At], or 0.
std::size_t Utf8SequenceAt(std::string_view Bytes, std::size_t At) {
    // Byte does no bounds check. The callers' loops keep At below the size, and the bytes after
    // the lead are read only once the length check has passed.
    const auto Byte = [&](std::size_t I) { return static_cast<unsigned char>(Bytes[I]); };
    const unsigned char Lead = Byte(At);
    if (Lead < 0x80) {
        return 1;
    }
    std::size_t Length = 0;
    unsigned char Low = 0x80;
    unsigned char High = 0xBF;
    // Leads 0xC0 and 0xC1 could only start overlong two-byte forms. They fall through to 0, as do
    // 0xF5 and up (past U+10FFFF) and any continuation byte standing as a lead.
    if (Lead >= 0xC2 && Lead <= 0xDF) {
        Length = 2;
    } else if (Lead >= 0xE0 && Lead <= 0xEF) {
        Length = 3;
        Low = Lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        High = Lead == 0xED ? 0x9F : 0xBF;  // no surrogates
    } else if (Lead >= 0xF0 && Lead <= 0xF4) {
        Length = 4;
        // After 0xF0 the second byte must be at least 0x90, which rules out overlong forms. After
        // 0xF4 it must be at most 0x8F, which keeps the code point at or below U+10FFFF.
        Low = Lead == 0xF0 ? 0x90 : 0x80;
        High = Lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // Only the second byte has a range that depends on the lead. For example, E0 9F 80 fails here
    // because 9F is below A0, so it is overlong.
    if (At + Length > Bytes.size() || Byte(At + 1) < Low || Byte(At + 1) > High) {
        return 0;
    }
    for (std::size_t I = 2; I < Length; ++I) {
        if (Byte(At + I) < 0x80 || Byte(At + I) > 0xBF) {
            return 0;
        }
    }
    return Length;
}

// UTF-8 with each byte that is no part of a well-formed sequence replaced.
std::string RepairUtf8(std::string_view Bytes, std::size_t& Replaced) {
    std::string Out;
    Out.reserve(Bytes.size());
    // Replacement is per byte, so a cut sequence F0 9F 80 at the end gives three U+FFFD. F0 fails
    // the length check, and 9F and 80 are not leads.
    for (std::size_t At = 0; At < Bytes.size();) {
        const std::size_t Length = Utf8SequenceAt(Bytes, At);
        if (Length == 0) {
            AppendUtf8(Out, Replacement);
            ++Replaced;
            ++At;
        } else {
            Out.append(Bytes.substr(At, Length));
            At += Length;
        }
    }
    return Out;
}

std::string Utf16ToUtf8(std::string_view Bytes, bool BigEndian, std::size_t& Replaced) {
    std::string Out;
    Out.reserve(Bytes.size() / 2);
    const auto Unit = [&](std::size_t I) {
        const auto First = static_cast<unsigned char>(Bytes[I]);
        const auto Second = static_cast<unsigned char>(Bytes[I + 1]);
        return static_cast<char32_t>(BigEndian ? (First << 8 | Second) : (Second << 8 | First));
    };
    const std::size_t Units = Bytes.size() / 2;
    for (std::size_t I = 0; I < Units; ++I) {
        const char32_t Code = Unit(I * 2);
        // A high surrogate joins the next unit only when that unit is a low one. For example, D83D
        // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (Code >= 0xD800 && Code <= 0xDBFF && I + 1 < Units) {
            const char32_t Low = Unit((I + 1) * 2);
            if (Low >= 0xDC00 && Low <= 0xDFFF) {
                AppendUtf8(Out, 0x10000 + ((Code - 0xD800) << 10) + (Low - 0xDC00));
                ++I;
                continue;
            }
        }
        // A lone high or low surrogate is replaced and counted instead of being encoded.
        if (Code >= 0xD800 && Code <= 0xDFFF) {
            AppendUtf8(Out, Replacement);
            ++Replaced;
        } else {
            AppendUtf8(Out, Code);
        }
    }
    if (Bytes.size() % 2 != 0) {
        ++Replaced;  // half a character at the end
    }
    return Out;
}

// Every report begins with ASCII text, so UTF-16 saved without a mark
// shows itself by a zero byte beside the first letter; no ASCII or UTF-8
// report has one there.
std::optional<bool> Utf16WithoutMark(std::string_view Bytes) {
    // Both bytes zero, or both nonzero, shows no UTF-16. "A\0" gives false (little-endian) and
    // "\0A" gives true (big-endian).
    if (Bytes.size() < 2 || (Bytes[0] == '\0') == (Bytes[1] == '\0')) {
        return std::nullopt;
    }
    return Bytes[0] == '\0';
}

std::string Counted(std::size_t Count, const char* One, const char* Many) {
    return std::to_string(Count) + " " + (Count == 1 ? One : Many);
}

}  // namespace

void AppendUtf8(std::string& Out, char32_t Code) {
    if (Code < 0x80) {
        Out += static_cast<char>(Code);
    } else if (Code < 0x800) {
        Out += static_cast<char>(0xC0 | (Code >> 6));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        Out += static_cast<char>(0xE0 | (Code >> 12));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
        // For 0x1F600 this gives F0 9F 98 80.
        Out += static_cast<char>(0xF0 | (Code >> 18));
        Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    }
}

bool IsUtf8(std::string_view Bytes) {
    for (std::size_t At = 0; At < Bytes.size();) {
        const std::size_t Length = Utf8SequenceAt(Bytes, At);
        if (Length == 0) {
            return false;
        }
        At += Length;
    }
    return true;
}

DecodedReport DecodeReport(std::string_view Bytes) {
    DecodedReport Report;
    std::string Text;
    std::size_t Replaced = 0;
    // A mark takes priority over the content. Text after a UTF-8 mark is repaired, never handed to
    // the code page.
    if (Bytes.starts_with(Utf8Mark)) {
        Text = RepairUtf8(Bytes.substr(Utf8Mark.size()), Replaced);
    } else if (Bytes.starts_with(Utf16LittleMark) || Bytes.starts_with(Utf16BigMark)) {
        Text = Utf16ToUtf8(Bytes.substr(2), Bytes.starts_with(Utf16BigMark), Replaced);
    } else if (const std::optional<bool> BigEndian = Utf16WithoutMark(Bytes)) {
        Text = Utf16ToUtf8(Bytes, *BigEndian, Replaced);
    } else if (IsUtf8(Bytes)) {
        Text = Bytes;
    } else {
        // Reached only when some bytes are not well-formed UTF-8, so a plain ASCII report never
        // gets this warning.
        Text = AnsiCodePageToUtf8(Bytes);
        Report.Warnings.push_back("not UTF-8: read as " + AnsiCodePageName());
    }
    if (Replaced > 0) {
        Report.Warnings.push_back(Counted(Replaced, "malformed character", "malformed characters") +
                                  " shown as U+FFFD");
    }
    // Kelvask never writes a NUL: what follows one (a file cut by a crash
    // and filled up with zeros, say) is no part of the report.
    if (const std::size_t Nul = Text.find('\0'); Nul != std::string::npos) {
        // Nul + 1 is a position in the decoded UTF-8 text, counted from 1.
        Report.NulFrom = Nul + 1;
        Report.Warnings.push_back("NUL characters from character " + std::to_string(Nul + 1) +
                                  " on: read up to there");
        Text.resize(Nul);
    }
    std::size_t Start = 0;
    // A last line with no LF returns early and leaves EndsWithLineEnd false. For example,
    // "a\r\r\nb" gives the lines "a" and "b".
    while (Start < Text.size()) {
        const std::size_t End = Text.find('\n', Start);
        if (End == std::string::npos) {
            Report.Lines.push_back(Text.substr(Start));
            return Report;
        }
        std::string Line = Text.substr(Start, End - Start);
        while (Line.ends_with('\r')) {
            Line.pop_back();
        }
        Report.Lines.push_back(std::move(Line));
        Start = End + 1;
    }
    // Empty text gives no lines and false. Text ending in LF gives true.
    Report.EndsWithLineEnd = !Text.empty();
    return Report;
}
