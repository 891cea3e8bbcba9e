// A saved report's bytes as lines of UTF-8 text, whatever saved it: Kelvask's
// own bytes (ASCII, with a unit's or a path's text in UTF-8 or in the PC's
// ANSI code page), UTF-8 with a byte-order mark, or UTF-16 with one
// (Windows PowerShell's > and Out-File) or without, with CR LF or LF line
// ends, or CR CR LF (a CR LF written again through a text-mode stream).
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct DecodedReport {
    std::vector<std::string> Lines;  // UTF-8, without their line ends
    bool EndsWithLineEnd = false;    // false: the last line was cut
    std::size_t NulFrom = 0;         // the first NUL's character, from 1; 0: none
    std::vector<std::string> Warnings;
};

DecodedReport DecodeReport(std::string_view Bytes);

// Whether the bytes are well-formed UTF-8.
bool IsUtf8(std::string_view Bytes);

// Appends a Unicode code point as UTF-8.
void AppendUtf8(std::string& Out, char32_t Code);
