// Writing to a console in a code page other than the console's own, and
// leaving the console as it was found. The Windows console output uses it
// with the system's calls; the rule itself needs no system, so it is tested
// anywhere.
#pragma once

#include <cstddef>

struct ConsoleCodePage {
    // The console's output code page; 0 when it cannot be read.
    unsigned (*Read)();
    // False when the console refuses the code page.
    bool (*Set)(unsigned CodePage);
    void (*Write)(const char* Bytes, std::size_t Count);
};

// Writes Bytes whole with the console set to Wanted. A code page that cannot
// be read is not changed, since it could not be put back; one that was
// changed is always put back. Whatever the console refuses, the text still
// goes out.
void WriteInCodePage(const ConsoleCodePage& Console, unsigned Wanted, const char* Bytes, std::size_t Count);
