// Kelvask.exe in a console window of its own, as a double-click in Explorer
// starts it: Wine on an X server of the test's own (Xvfb), the window's text
// read through the console's own functions, the screen photographed, and a
// key typed into the window with xdotool as a person would press it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <thread>

#include "../case_names.h"
#include "common_checks.h"
#include "expected_report.h"
#include "wine_target.h"

namespace {

using namespace std::chrono_literals;

const Target& T = CurrentTarget();

const char Prompt[] = "\r\nPress any key to close this window.\r\n";

// An X server for the whole program: Xvfb on the first free display, which
// it names itself.
class XServer final : public ::testing::Environment {
public:
    void SetUp() override {
        int Pipe[2];
        ASSERT_EQ(pipe(Pipe), 0);
        Server = fork();
        if (Server == 0) {
            close(Pipe[0]);
            const std::string Descriptor = std::to_string(Pipe[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", Descriptor.c_str(), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(Pipe[1]);
        std::string Display;
        char Character = 0;
        while (read(Pipe[0], &Character, 1) == 1 && Character != '\n') {
            Display += Character;
        }
        close(Pipe[0]);
        ASSERT_FALSE(Display.empty()) << "Xvfb did not start (Debian: xvfb)";
        setenv("DISPLAY", (":" + Display).c_str(), 1);
    }

    void TearDown() override {
        if (Server > 0) {
            kill(Server, SIGTERM);
            waitpid(Server, nullptr, 0);
        }
    }

private:
    pid_t Server = -1;
};

[[maybe_unused]] ::testing::Environment* const X = ::testing::AddGlobalTestEnvironment(new XServer);

// What a console window of Columns columns shows of Bytes written from its
// top, as console_text reads it: a line longer than the window goes on in
// the next row, and a row loses its trailing blanks.
std::string WindowText(const std::string& Bytes, std::size_t Columns) {
    std::string Text;
    std::istringstream Lines(Bytes);
    for (std::string Line; std::getline(Lines, Line);) {
        if (!Line.empty() && Line.back() == '\r') {
            Line.pop_back();
        }
        do {
            std::string Row = Line.substr(0, Columns);
            Row.erase(Row.find_last_not_of(' ') + 1);
            Text += Row + "\n";
            Line = Line.size() > Columns ? Line.substr(Columns) : "";
        } while (!Line.empty());
    }
    return Text;
}

std::string Output(const ChildProcess& Child, const std::string& Path) {
    ChildProcess Run = Child;
    Run.OutputPath = Path;
    RunChildProcess(Run);
    return ReadWholeFile(Path);
}

class OwnWindow : public ::testing::Test {
protected:
    void SetUp() override {
        Scratch = MakeScratchFolder();
        Program = Scratch + "/Kelvask/Kelvask.exe";
        std::filesystem::create_directories(Scratch + "/Kelvask");
        std::filesystem::copy_file(WindowsBuildFolder() + "/Kelvask.exe", Program);
        WaitForWine();
    }

    void TearDown() override {
        if (Started > 0 && !WaitForChildProcess(Started, 0ms)) {
            // A Kelvask still waiting for its key would hold the prefix.
            WineServer("-k");
            WaitForChildProcess(Started, 30s);
        }
        WaitForWine();
        std::filesystem::remove_all(Scratch);
    }

    static void WineServer(const char* Option) {
        ChildProcess Server;
        Server.Command = {"wineserver", Option};
        Server.Environment = WineEnvironment();
        Server.OutputPath = "/dev/null";
        RunChildProcess(Server);
    }

    // Every Wine process of the prefix has ended, its windows with them.
    static void WaitForWine() { WineServer("-w"); }

    // The folder a user unzipped Kelvask into, with the simulated unit as
    // the driver beside it: the program's own folder is where Windows first
    // looks for a bare DLL name. (No release holds a driver there.)
    void PutDriverBesideTheProgram() const {
        std::filesystem::copy_file(SimulatedUnitDll("full"), Scratch + "/Kelvask/USBDrDAQ.dll");
    }

    // Double-clicks Kelvask.exe: `start /unix` starts a file as Explorer
    // does, in its own folder and a console window of its own.
    void DoubleClick() {
        ChildProcess Child = T.Prepare({}, Scratch);
        Child.Command = {"wine", "start", "/wait", "/unix", Program};
        Child.OutputPath = Scratch + "/start-output";
        Started = StartChildProcess(Child);
        ASSERT_GT(Started, 0);
    }

    // Starts Kelvask.exe in a window of its own, through the launcher, with
    // its standard input as Input says.
    void StartWithInput(const std::string& Input) {
        ChildProcess Child = T.Prepare({}, Scratch);
        Child.Environment["KELVASK_LAUNCH_COMMAND_LINE"] = "\"" + WindowsPath(Program) + "\"";
        Child.Environment["KELVASK_LAUNCH_CONSOLE"] = Input;
        Child.WorkingDirectory = Scratch;
        Child.OutputPath = Scratch + "/launcher-output";
        Started = StartChildProcess(Child);
        ASSERT_GT(Started, 0);
    }

    // The window's text now, as console_text reads it; its first line is
    // the window's width.
    std::string WindowNow(std::size_t& Columns) const {
        ChildProcess Reader;
        Reader.Command = {"wine", WindowsBuildFolder() + "/tests/wine_launcher/console_text.exe"};
        Reader.Environment = WineEnvironment();
        const std::string Text = Output(Reader, Scratch + "/window-text");
        const std::size_t FirstLine = Text.find('\n');
        if (FirstLine == std::string::npos || !Text.starts_with("columns: ")) {
            return "";
        }
        Columns = std::stoul(Text.substr(9, FirstLine - 9));
        return Text.substr(FirstLine + 1);
    }

    // Whether the program runs: a process of this machine whose first
    // argument is its Windows path, as Wine names its processes.
    bool ProgramRuns() const {
        const std::string Name = WindowsPath(Program);
        for (const auto& Entry : std::filesystem::directory_iterator("/proc")) {
            const std::string Arguments = ReadWholeFile(Entry.path().string() + "/cmdline");
            if (Arguments.compare(0, Name.size() + 1, Name + '\0') == 0) {
                return true;
            }
        }
        return false;
    }

    // Reads the window until it shows Bytes, at most for Limit; true when
    // it does. Nothing reads the console before the program has run a
    // moment with its window on the screen: a Wine program that attaches to
    // the window's console while Kelvask is still starting can keep Kelvask
    // from starting at all.
    bool WindowShows(const std::string& Bytes, std::chrono::milliseconds Limit) const {
        const auto Deadline = std::chrono::steady_clock::now() + Limit;
        if (KelvaskWindows().empty() || !ProgramRuns()) {
            while ((KelvaskWindows().empty() || !ProgramRuns()) &&
                   std::chrono::steady_clock::now() < Deadline) {
                std::this_thread::sleep_for(250ms);
            }
            // The process is there before it has taken its console.
            std::this_thread::sleep_for(1s);
        }
        std::string Seen;
        std::string Expected;
        for (;;) {
            std::size_t Columns = 80;
            Seen = WindowNow(Columns);
            Expected = WindowText(Bytes, Columns);
            if (Seen == Expected || std::chrono::steady_clock::now() >= Deadline) {
                break;
            }
            std::this_thread::sleep_for(250ms);
        }
        EXPECT_EQ(Seen, Expected) << "the window's text; " << State();
        return Seen == Expected;
    }

    // What a failed wait saw of the run, for its message.
    std::string State() const {
        const std::optional<int> Ended = WaitForChildProcess(Started, 0ms);
        return "windows: [" + KelvaskWindows() + "], program runs: " + (ProgramRuns() ? "yes" : "no") +
               ", start: " + (Ended ? "ended with status " + std::to_string(*Ended) : "runs") +
               ", journal: [" + ReadWholeFile(JournalPath(Scratch)).substr(0, 300) + "]";
    }

    // The whole screen as a picture, kept beside the test program for
    // whoever wants to look.
    void Photograph(const std::string& Name) const {
        ChildProcess Import;
        Import.Command = {"import", "-window", "root",
                          std::string(CONSOLE_WINDOW_SCREENSHOTS) + "/console-window-" + Name + ".png"};
        Import.OutputPath = "/dev/null";
        EXPECT_EQ(RunChildProcess(Import), 0) << "import (Debian: imagemagick) failed";
    }

    // The X windows whose name is the program's path.
    std::string KelvaskWindows() const {
        ChildProcess Search;
        Search.Command = {"xdotool", "search", "--name", "Kelvask.exe"};
        return Output(Search, Scratch + "/windows");
    }

    // Gives the window the keyboard and presses the space bar, as a person
    // would after clicking into it.
    void PressKey() const {
        const std::string Windows = KelvaskWindows();
        ASSERT_FALSE(Windows.empty()) << "no window shows Kelvask.exe";
        const std::string Window = Windows.substr(0, Windows.find('\n'));
        for (const std::vector<std::string>& Command :
             {std::vector<std::string>{"xdotool", "windowfocus", "--sync", Window},
              std::vector<std::string>{"xdotool", "key", "space"}}) {
            ChildProcess Step;
            Step.Command = Command;
            Step.OutputPath = "/dev/null";
            ASSERT_EQ(RunChildProcess(Step), 0) << Command[1];
        }
    }

    std::string Scratch;
    std::string Program;
    pid_t Started = -1;
};

// The whole report and the prompt stay in the window until a key is
// pressed, with the unit closed and the driver unloaded before the prompt;
// then Kelvask ends with status 0 and its window closes.
TEST_F(OwnWindow, DoubleClickedKeepsTheReportUntilAKeyIsPressed) {
    PutDriverBesideTheProgram();
    DoubleClick();
    const std::string Shown = Banner(T) + LoadingLine(T, "USBDrDAQ.dll") + SuccessfulExercise() + Prompt;
    ASSERT_TRUE(WindowShows(Shown, 60s));
    Photograph(std::to_string(WINDOWS_BITS) + "-bit-waiting");

    // A program that did not wait for the key would end within this second;
    // one that waits is still there, its window unchanged.
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(WaitForChildProcess(Started, 0ms)) << "Kelvask ended without a key press";
    EXPECT_TRUE(WindowShows(Shown, 0ms)) << "the window changed while waiting";
    EXPECT_EQ(EventNames(ReadJournal(JournalPath(Scratch))), FullSequence());

    PressKey();
    EXPECT_EQ(WaitForChildProcess(Started, 30s), std::optional<int>(0));
    WaitForWine();
    Photograph(std::to_string(WINDOWS_BITS) + "-bit-after-key");
    EXPECT_EQ(KelvaskWindows(), "") << "the window is still open";
}

// A run that ends early (no driver anywhere) waits for the key all the same,
// after its last line.
TEST_F(OwnWindow, RunThatFindsNoDriverWaitsAfterItsLastLine) {
    DoubleClick();
    const std::string Shown =
        Banner(T) + DefaultWalk(T, T.Candidates().size() - 1) + LoadFailureBlock(T) + Prompt;
    ASSERT_TRUE(WindowShows(Shown, 60s));
    // A program that did not wait for the key would end within this second.
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(WaitForChildProcess(Started, 0ms)) << "Kelvask ended without a key press";
    PressKey();
    EXPECT_EQ(WaitForChildProcess(Started, 30s), std::optional<int>(0));
}

// The documents tell what a double-click shows with the prompt's own words:
// those the window showed above.
TEST(Documents, QuoteThePromptOfAWindowOfItsOwn) {
    const std::string PromptLine = std::string(Prompt).substr(2, std::string(Prompt).size() - 4);
    for (const char* Name : {"README.md", "docs/user-guide.txt"}) {
        EXPECT_NE(ReadWholeFile(std::string(KELVASK_SOURCE_DIR) + "/" + Name).find(PromptLine),
                  std::string::npos)
            << Name << " does not quote \"" << PromptLine << "\"";
    }
}

// A window of its own where no key can come (its input at its end or
// closed) or nobody can see it to press one (started hidden, as schedulers
// and deployment tools start programs, or on a window station that reaches
// no screen, as a task that runs whether the user is logged on or not):
// Kelvask ends at once after the report, with status 0.
struct InputCase {
    const char* Name;
    const char* Input;
};

void PrintTo(const InputCase& Case, std::ostream* Stream) {
    *Stream << Case.Name;
}

class OwnWindowNobodyAnswers : public OwnWindow, public ::testing::WithParamInterface<InputCase> {};

TEST_P(OwnWindowNobodyAnswers, EndsByItself) {
    PutDriverBesideTheProgram();
    StartWithInput(GetParam().Input);
    EXPECT_EQ(WaitForChildProcess(Started, 60s), std::optional<int>(0));
    EXPECT_EQ(EventNames(ReadJournal(JournalPath(Scratch))), FullSequence());
}

INSTANTIATE_TEST_SUITE_P(Input, OwnWindowNobodyAnswers,
                         ::testing::Values(InputCase{"InputAtItsEnd", "own-input-empty"},
                                           InputCase{"InputClosed", "own-input-closed"},
                                           InputCase{"StartedHidden", "own-hidden"},
                                           InputCase{"OnAWindowStationNobodySees", "own-unseen-station"}),
                         CaseName());

// The same start as the unattended ones, but shown: the window waits.
TEST_F(OwnWindow, StartedShownWaitsForAKey) {
    PutDriverBesideTheProgram();
    StartWithInput("own");
    const auto Deadline = std::chrono::steady_clock::now() + 60s;
    while (EventNames(ReadJournal(JournalPath(Scratch))) != FullSequence() &&
           std::chrono::steady_clock::now() < Deadline) {
        std::this_thread::sleep_for(250ms);
    }
    ASSERT_EQ(EventNames(ReadJournal(JournalPath(Scratch))), FullSequence());
    // The run is over; a program that did not wait for the key would end
    // within these two seconds.
    std::this_thread::sleep_for(2s);
    EXPECT_FALSE(WaitForChildProcess(Started, 0ms)) << "Kelvask ended without a key press";
}

// The wait for a key has a bound, so that a window nobody attends still
// closes: Kelvask's wait, with a bound of three seconds instead of its own.
TEST_F(OwnWindow, WaitForAKeyEndsAfterItsBound) {
    ChildProcess Child = T.Prepare({}, Scratch);
    Child.Environment["KELVASK_LAUNCH_COMMAND_LINE"] =
        "\"" + WindowsPath(WindowsBuildFolder() + "/tests/wine_launcher/key_wait.exe") + "\" 3000";
    Child.Environment["KELVASK_LAUNCH_CONSOLE"] = "own";
    Child.OutputPath = Scratch + "/launcher-output";
    const auto Start = std::chrono::steady_clock::now();
    Started = StartChildProcess(Child);
    ASSERT_GT(Started, 0);
    EXPECT_EQ(WaitForChildProcess(Started, 60s), std::optional<int>(0));
    EXPECT_GE(std::chrono::steady_clock::now() - Start, 3s) << "it did not wait for the key";
}

}  // namespace
