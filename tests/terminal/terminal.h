// A real terminal for one run of the program: a tmux session of its own,
// read as a person would read the screen.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "child_process.h"

using std::chrono::milliseconds;

// What a terminal shows of Bytes written from its top-left corner: CR goes
// to the start of the line, LF down one line, TAB to the next multiple of 8;
// every other byte is one character, drawn as Glyph gives it (UTF-8). Lines
// lose their trailing blanks and the screen its trailing empty lines, as a
// capture of the screen does.
std::string ScreenOf(const std::string& Bytes, std::string (*Glyph)(unsigned char) = nullptr);

// The glyph of a byte in Windows-1252, the ANSI code page of the Wine tests.
std::string Windows1252Glyph(unsigned char Byte);

class TerminalRun {
public:
    static constexpr int Columns = 300;  // the longest report line has 262
    static constexpr int Rows = 60;

    // Opens the terminal with Child's command, environment and folder in it;
    // the program waits for Go. Files go to Scratch.
    TerminalRun(const ChildProcess& Child, const std::string& Scratch);
    ~TerminalRun();
    TerminalRun(const TerminalRun&) = delete;
    TerminalRun& operator=(const TerminalRun&) = delete;

    // Keeps every byte the program sends to the terminal in Path.
    void RecordRawOutput(const std::string& Path);
    void Go();

    // The screen now, as ScreenOf shapes it.
    std::string Screen() const;
    // Polls the screen until it equals Expected; the last screen seen.
    std::string WaitForScreen(const std::string& Expected, milliseconds Limit) const;

    // "exit N" or "signal N" once the program has ended; nothing before.
    std::optional<std::string> Ended() const;
    std::optional<std::string> WaitForEnd(milliseconds Limit) const;

    // Keys as tmux send-keys names them ("C-c").
    void Type(const std::string& Keys);
    // Closes the terminal under the running program, as closing its window
    // would.
    void HangUp();

private:
    std::string Tmux(std::vector<std::string> Arguments) const;

    std::string Scratch;
    std::string Socket;
};

// Polls until File exists; false when Limit passes first.
bool WaitForFile(const std::string& File, milliseconds Limit);
