// Writing in the ANSI code page to a console whose code page may not be
// readable or settable: the text always goes out whole, and the console's
// code page ends as it began.
#include "platform/code_page_switch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_names.h"

namespace {

constexpr unsigned Ansi = 1252;

// A console with its code page and what it can be asked; each call is kept
// with the code page in force at that moment.
struct FakeConsole {
    unsigned CodePage = 437;
    bool CanRead = true;
    bool CanSet = true;
    std::string Written;
    std::vector<unsigned> CodePageOfEachWrite;
    int SetCalls = 0;
};

FakeConsole Console;

unsigned Read() {
    return Console.CanRead ? Console.CodePage : 0;
}

bool Set(unsigned CodePage) {
    ++Console.SetCalls;
    if (!Console.CanSet) {
        return false;
    }
    Console.CodePage = CodePage;
    return true;
}

void Write(const char* Bytes, std::size_t Count) {
    Console.Written.append(Bytes, Count);
    Console.CodePageOfEachWrite.push_back(Console.CodePage);
}

struct CodePageCase {
    const char* Name;
    unsigned Initial;
    bool CanRead;
    bool CanSet;
    unsigned WrittenIn;  // the code page in force while the text went out
    int SetCalls;
};

void PrintTo(const CodePageCase& Case, std::ostream* Stream) {
    *Stream << Case.Name;
}

class WriteInCodePageOf : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(WriteInCodePageOf, WritesWholeAndLeavesTheConsoleAsItWas) {
    const CodePageCase& Case = GetParam();
    Console = FakeConsole{};
    Console.CodePage = Case.Initial;
    Console.CanRead = Case.CanRead;
    Console.CanSet = Case.CanSet;
    const std::string Text = "   9 caf\xE9\r\n";

    WriteInCodePage({Read, Set, Write}, Ansi, Text.data(), Text.size());

    EXPECT_EQ(Console.Written, Text);
    EXPECT_EQ(Console.CodePageOfEachWrite, std::vector<unsigned>{Case.WrittenIn});
    EXPECT_EQ(Console.CodePage, Case.Initial);
    EXPECT_EQ(Console.SetCalls, Case.SetCalls);
}

INSTANTIATE_TEST_SUITE_P(
    Consoles, WriteInCodePageOf,
    ::testing::Values(CodePageCase{"OemConsoleIsSwitchedAndRestored", 437, true, true, Ansi, 2},
                      CodePageCase{"OtherCodePageIsRestored", 850, true, true, Ansi, 2},
                      CodePageCase{"AlreadyAnsiIsLeftAlone", Ansi, true, true, Ansi, 0},
                      CodePageCase{"UnreadableCodePageIsNotChanged", 437, false, true, 437, 0},
                      CodePageCase{"RefusedCodePageStillWritesTheText", 437, true, false, 437, 1}),
    CaseName());

}  // namespace
