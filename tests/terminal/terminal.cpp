/*
 * Drives a real tmux terminal for one test run and also predicts, without a terminal, what a
 * screen should show, so the two can be compared. ScreenOf draws bytes into a grid of cells;
 * Screen captures tmux's pane; both end in Tidied, so an expected screen and a captured one are
 * shaped alike. TerminalRun starts a detached session on its own socket running the status keeper,
 * which waits for the go file that Go writes and later writes the status file that Ended and
 * WaitForEnd read. Every tmux command goes through Tmux.
 */
#include "terminal.h"

#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Lines without trailing blanks, and no empty lines at the end.
std::string Tidied(const std::vector<std::string>& Lines) {
    std::vector<std::string> Kept;
    for (std::string Line : Lines) {
        // An all-blank line gives npos, and npos + 1 wraps to 0, so the whole line is erased.
        Line.erase(Line.find_last_not_of(' ') + 1);
        Kept.push_back(Line);
    }
    // A report ending in LF leaves an empty last line in ScreenOf; it is dropped here, as a
    // capture would.
    while (!Kept.empty() && Kept.back().empty()) {
        Kept.pop_back();
    }
    std::string Screen;
    for (const std::string& Line : Kept) {
        Screen += Line + "\n";
    }
    return Screen;
}

// One byte below 0x80, two below 0x800, otherwise three, so code points up to 0xFFFF. Example:
// 0xE9 gives C3 A9, and 0x20AC gives E2 82 AC.
std::string Utf8(unsigned Code) {
    std::string Text;
    if (Code < 0x80) {
        Text.push_back(static_cast<char>(Code));
    } else if (Code < 0x800) {
        Text.push_back(static_cast<char>(0xC0 | (Code >> 6)));
        Text.push_back(static_cast<char>(0x80 | (Code & 0x3F)));
    } else {
        Text.push_back(static_cast<char>(0xE0 | (Code >> 12)));
        Text.push_back(static_cast<char>(0x80 | ((Code >> 6) & 0x3F)));
        Text.push_back(static_cast<char>(0x80 | (Code & 0x3F)));
    }
    return Text;
}

}  // namespace

std::string ScreenOf(const std::string& Bytes, std::string (*Glyph)(unsigned char)) {
    // One cell per column, each holding a whole glyph, so a multi-byte UTF-8 glyph still takes one
    // column.
    std::vector<std::vector<std::string>> Cells(1);
    std::size_t Column = 0;
    for (const char Character : Bytes) {
        const auto Byte = static_cast<unsigned char>(Character);
        if (Byte == '\r') {
            Column = 0;
        } else if (Byte == '\n') {
            Cells.emplace_back();
            Column = 0;
        } else if (Byte == '\t') {
            // Column 3 goes to 8, and column 8 goes to 16.
            Column = (Column / 8 + 1) * 8;
        } else {
            std::vector<std::string>& Line = Cells.back();
            // Writing past the line's end pads with spaces, as after a TAB on an empty line.
            if (Line.size() <= Column) {
                Line.resize(Column + 1, " ");
            }
            Line[Column++] = Glyph != nullptr ? Glyph(Byte) : std::string(1, Character);
        }
    }
    std::vector<std::string> Lines;
    for (const auto& Line : Cells) {
        std::string Text;
        for (const std::string& Cell : Line) {
            Text += Cell;
        }
        Lines.push_back(Text);
    }
    return Tidied(Lines);
}

std::string Windows1252Glyph(unsigned char Byte) {
    static const unsigned From80To9F[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                            0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    // Bytes 0x80 to 0x9F go through the table; every other byte is drawn as the code point of the
    // same value.
    return Utf8(Byte >= 0x80 && Byte <= 0x9F ? From80To9F[Byte - 0x80] : Byte);
}

TerminalRun::TerminalRun(const ChildProcess& Child, const std::string& ScratchFolder)
    : Scratch(ScratchFolder), Socket(ScratchFolder + "/tmux.socket") {
    // The session's size is the one the expected screens assume, so the longest report line does
    // not wrap.
    std::vector<std::string> Command{"new-session",           "-d", "-x",
                                     std::to_string(Columns), "-y", std::to_string(Rows)};
    if (!Child.WorkingDirectory.empty()) {
        Command.insert(Command.end(), {"-c", Child.WorkingDirectory});
    }
    // env unsets and sets the child's variables, then runs the status keeper with the go and
    // status files, and the keeper runs the child's command.
    Command.push_back("/usr/bin/env");
    for (const std::string& Name : Child.Unset) {
        Command.insert(Command.end(), {"-u", Name});
    }
    for (const auto& [Name, Value] : Child.Environment) {
        Command.push_back(Name + "=" + Value);
    }
    Command.insert(Command.end(), {STATUS_KEEPER, Scratch + "/go", Scratch + "/status"});
    Command.insert(Command.end(), Child.Command.begin(), Child.Command.end());
    Tmux(Command);
    // The last screen stays readable after the program has ended, with no
    // line of tmux's own added to it.
    Tmux({"set-option", "-g", "remain-on-exit", "on"});
    Tmux({"set-option", "-g", "remain-on-exit-format", ""});
}

TerminalRun::~TerminalRun() {
    Tmux({"kill-server"});
}

void TerminalRun::RecordRawOutput(const std::string& Path) {
    // -O pipes only what the pane outputs; cat appends, so the file grows as output arrives.
    Tmux({"pipe-pane", "-O", "cat >> '" + Path + "'"});
}

void TerminalRun::Go() {
    // An empty file is enough: the status keeper only waits for it to exist.
    WriteWholeFile(Scratch + "/go", "");
}

std::string TerminalRun::Screen() const {
    std::istringstream Captured(Tmux({"capture-pane", "-p"}));
    std::vector<std::string> Lines;
    for (std::string Line; std::getline(Captured, Line);) {
        Lines.push_back(Line);
    }
    return Tidied(Lines);
}

std::string TerminalRun::WaitForScreen(const std::string& Expected, milliseconds Limit) const {
    const auto Until = Clock::now() + Limit;
    std::string Seen = Screen();
    // The screen is read at least once even when Limit is zero, and the last one is returned so a
    // failed EXPECT_EQ shows it.
    while (Seen != Expected && Clock::now() < Until) {
        std::this_thread::sleep_for(milliseconds(20));
        Seen = Screen();
    }
    return Seen;
}

std::optional<std::string> TerminalRun::Ended() const {
    const std::string Status = Scratch + "/status";
    if (!std::filesystem::exists(Status)) {
        return std::nullopt;
    }
    return ReadWholeFile(Status);
}

std::optional<std::string> TerminalRun::WaitForEnd(milliseconds Limit) const {
    // WaitForFile's result is not needed: Ended gives nothing when the status file is still
    // missing.
    WaitForFile(Scratch + "/status", Limit);
    return Ended();
}

void TerminalRun::Type(const std::string& Keys) {
    Tmux({"send-keys", Keys});
}

void TerminalRun::HangUp() {
    Tmux({"kill-server"});
}

std::string TerminalRun::Tmux(std::vector<std::string> Arguments) const {
    ChildProcess Call;
    // UTF-8 whatever the locale, so the screen reads as a UTF-8 terminal
    // shows it.
    Call.Command = {"tmux", "-u", "-S", Socket};
    Call.Command.insert(Call.Command.end(), Arguments.begin(), Arguments.end());
    Call.OutputPath = Scratch + "/tmux.out";
    RunChildProcess(Call);
    return ReadWholeFile(Call.OutputPath);
}

bool WaitForFile(const std::string& File, milliseconds Limit) {
    const auto Until = Clock::now() + Limit;
    // The file is checked before the deadline, so a file already present returns true even with a
    // zero Limit.
    while (!std::filesystem::exists(File)) {
        if (Clock::now() >= Until) {
            return false;
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
    return true;
}
