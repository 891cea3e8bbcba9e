#include <filesystem>

#include "wine_target.h"

#include "../wine_launcher/launcher_status.h"
#include "wine_environment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <vector>

namespace {

const std::string WindowsBuild = KELVASK_WINDOWS_BUILD_DIR;
const std::string WinePrefix = WINE_PREFIX_DIR;

// What each Windows build must say of itself and where it must look: the
// places the user's guide promises for its bitness, in the guide's order
// (the program's own table is not copied here), and the usage line's path.
struct WindowsFlavour {
    const char* BuiltFor;
    const char* GuideHeading;
    const char* UsagePath;
};

const WindowsFlavour Win64{
    "Win64 x86_64",
    "64-bit Windows program",
    "C:\\Program Files\\Pico Technology\\PicoLog 6\\usbdrdaq.dll",
};

const WindowsFlavour Win32{
    "Win32 x86",
    "32-bit Windows program",
    "C:\\Program Files (x86)\\Pico Technology\\PicoLog 6\\usbdrdaq.dll",
};

const WindowsFlavour& Flavour = WINDOWS_BITS == 64 ? Win64 : Win32;

// The places the user's guide lists for this build: the lines indented by
// four spaces after the heading that names its bitness, up to the next
// paragraph, each up to a run of spaces that starts a remark.
std::vector<std::string> PromisedCandidates() {
    std::ifstream Guide(std::string(KELVASK_SOURCE_DIR) + "/docs/user-guide.txt");
    std::vector<std::string> Places;
    std::string Line;
    bool InList = false;
    while (std::getline(Guide, Line)) {
        if (Line.starts_with(Flavour.GuideHeading)) {
            InList = true;
        } else if (InList && Line.starts_with("    ") && Line[4] != ' ') {
            Places.push_back(Line.substr(4, Line.find("  ", 4) - 4));
        } else if (InList && !Line.empty() && !Line.starts_with("    ")) {
            break;
        }
    }
    EXPECT_FALSE(Places.empty()) << "docs/user-guide.txt lists no places under \"" << Flavour.GuideHeading
                                 << "\"";
    return Places;
}

// Why this machine cannot run the build under test; empty when it can: the
// list of platforms' one rule, as the build read it.
std::string WhyItCannotRun() {
    return WHY_IT_CANNOT_RUN;
}

// The prefix's ANSI code page, as its registry records it.
int AnsiCodePage() {
    std::ifstream Registry(WinePrefix + "/system.reg");
    const std::string Text{std::istreambuf_iterator<char>(Registry), std::istreambuf_iterator<char>()};
    std::smatch Found;
    if (!std::regex_search(Text, Found, std::regex("\"ACP\"=\"([0-9]+)\""))) {
        ADD_FAILURE() << WinePrefix << "/system.reg names no ANSI code page (ACP)";
        return 0;
    }
    return std::stoi(Found[1]);
}

// Wine's own table from UTF-16 to a single-byte code page, best-fit
// look-alikes included: the one every ANSI function of the prefix uses.
// Its file (c_<code page>.nls) holds a header of HeaderSize words, then a
// word giving the distance in words from there to the table of 65536 bytes.
class WideToAnsiTable {
public:
    explicit WideToAnsiTable(int CodePage) {
        const std::string Path = "/usr/share/wine/nls/c_" + std::to_string(CodePage) + ".nls";
        std::ifstream File(Path, std::ios::binary);
        const std::vector<unsigned char> Bytes{std::istreambuf_iterator<char>(File),
                                               std::istreambuf_iterator<char>()};
        const auto Word = [&](std::size_t Index) {
            return Index * 2 + 1 < Bytes.size()
                       ? std::size_t{Bytes[Index * 2]} | std::size_t{Bytes[Index * 2 + 1]} << 8
                       : std::size_t{0};
        };
        const std::size_t HeaderSize = Word(0);
        const std::size_t Table = (HeaderSize + Word(HeaderSize) + 1) * 2;
        if (Word(2) != 1 || Table + 65536 > Bytes.size()) {
            ADD_FAILURE() << Path << " is missing or not a single-byte code page's table";
            return;
        }
        Bytes_.assign(Bytes.begin() + static_cast<std::ptrdiff_t>(Table),
                      Bytes.begin() + static_cast<std::ptrdiff_t>(Table + 65536));
    }

    // UTF-8 in, the code page's bytes out. Wine takes its command line from
    // UTF-8 (LC_ALL=C.UTF-8); a character beyond the 16-bit plane arrives
    // as a surrogate pair, each half of which the table maps.
    std::string Convert(const std::string& Utf8) const {
        std::string Out;
        for (std::size_t I = 0; I < Utf8.size();) {
            const auto Lead = static_cast<unsigned char>(Utf8[I]);
            const std::size_t Length = Lead < 0x80 ? 1 : Lead < 0xE0 ? 2 : Lead < 0xF0 ? 3 : 4;
            std::uint32_t Code = Length == 1 ? Lead : Lead & (0x3Fu >> (Length - 1));
            for (std::size_t K = 1; K < Length && I + K < Utf8.size(); ++K) {
                Code = Code << 6 | (static_cast<unsigned char>(Utf8[I + K]) & 0x3Fu);
            }
            I += Length;
            if (Code >= 0x10000) {
                Out += Map(0xD800 + ((Code - 0x10000) >> 10));
                Out += Map(0xDC00 + ((Code - 0x10000) & 0x3FF));
            } else {
                Out += Map(Code);
            }
        }
        return Out;
    }

private:
    char Map(std::uint32_t Code) const { return Bytes_.empty() ? '?' : static_cast<char>(Bytes_[Code]); }
    std::vector<unsigned char> Bytes_;
};

std::string Quoted(const std::string& Argument) {
    if (!Argument.empty() && Argument.find_first_of(" \t") == std::string::npos) {
        return Argument;
    }
    return "\"" + Argument + "\"";
}

// Skips the whole program, with the reason, where the build cannot run
// here (CTest reads exit status 77 as skipped); otherwise makes the prefix
// ready once, before any case is timed. Run through scripts/wine-prefix
// (as CTest runs the suites), the prefix is ready already and Wine's
// server held for the whole program.
class WinePrefixEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        const std::string Reason = WhyItCannotRun();
        if (!Reason.empty()) {
            std::printf("Skipped: %s\n", Reason.c_str());
            std::fflush(stdout);
            std::exit(77);
        }
        const char* Held = std::getenv("WINEPREFIX");
        if (Held == nullptr || WinePrefix != Held) {
            ReadiedHere = true;
            ASSERT_EQ(RunChildProcess(WinePrefixScript()), 0)
                << "scripts/wine-prefix failed for " << WinePrefix;
        }
        ASSERT_TRUE(std::filesystem::exists(WindowsBuild + "/Kelvask.exe"))
            << WindowsBuild << "/Kelvask.exe is missing: build it with cmake --preset " KELVASK_PRESET
            << " && cmake --build --preset " KELVASK_PRESET;
    }

    // A prefix readied here is left as scripts/wine-prefix leaves one: its
    // server gone, and the server's folder under /tmp with it. (No X
    // server: the program's own may be gone by now.)
    void TearDown() override {
        if (ReadiedHere) {
            ChildProcess Done = WinePrefixScript();
            Done.Environment["DISPLAY"] = "";
            RunChildProcess(Done);
        }
    }

private:
    static ChildProcess WinePrefixScript() {
        ChildProcess Script;
        Script.Command = {std::string(KELVASK_SOURCE_DIR) + "/scripts/wine-prefix", WinePrefix};
        Script.OutputPath = "/dev/null";
        return Script;
    }

    bool ReadiedHere = false;
};

[[maybe_unused]] ::testing::Environment* const Prefix =
    ::testing::AddGlobalTestEnvironment(new WinePrefixEnvironment);

class WineTarget final : public Target {
public:
    std::string BuiltFor() const override { return Flavour.BuiltFor; }
    std::vector<std::string> Candidates() const override { return PromisedCandidates(); }
    std::string UsagePath() const override { return Flavour.UsagePath; }

    std::string LibraryArgument(const std::string& Variant) const override {
        return WindowsPath(SimulatedUnitDll(Variant));
    }

    std::string MissingFileArgument() const override { return "C:\\nonexistent\\kelvask\\USBDrDAQ.dll"; }

    std::string NotALibraryArgument() const override {
        return WindowsPath(std::string(KELVASK_SOURCE_DIR) + "/CMakeLists.txt");
    }

    // FormatMessageA's text for ERROR_PROC_NOT_FOUND in this Wine.
    std::string MissingEntryPointText(const std::string&, const std::string&) const override {
        return "Procedure not found.\r\n";
    }

    std::string LoadedAsByBareName(const std::string& Variant) const override {
        return LibraryArgument(Variant);
    }

    bool TellsReleaseCause() const override { return true; }

    std::string AsReported(const std::string& Argument) const override {
        static const WideToAnsiTable Table(AnsiCodePage());
        return Table.Convert(Argument);
    }

    std::string UnitPath(const std::string& Path) const override { return WindowsPath(Path); }

    // Wine made a process for the launcher or for Kelvask.exe, and it died
    // inside Wine before its first instruction: start.exe, through which
    // `wine` starts a 64-bit launcher, then writes these words and ends
    // with status 1 (tests/packed.py knows them too); the launcher ends
    // with its status for that failure. A busy machine sees either now
    // and then.
    bool FailedToStart(const KelvaskResult& Result) const override {
        return (Result.ExitStatus == 1 &&
                Result.Report.find("Application could not be started, or no application associated with the "
                                   "specified file.") != std::string::npos) ||
               Result.ExitStatus == LauncherStatusWineFailedToStart;
    }

protected:
    ChildProcess Start(const KelvaskRun& Run, const std::string& Scratch) const override {
        std::string Tail;
        for (const std::string& Argument : Run.Arguments) {
            Tail += " " + Quoted(Argument);
        }
        ChildProcess Child;
        Child.Command = {"wine", WindowsBuild + "/tests/wine_launcher/wine_launcher.exe"};
        Child.Environment = WineEnvironment();
        Child.Environment["KELVASK_LAUNCH_COMMAND_LINE"] =
            "\"" + WindowsPath(WindowsBuild + "/Kelvask.exe") + "\"" + Run.CommandTail.value_or(Tail);
        // The current folder is in the DLL search order: it is how the bare
        // name finds a variant.
        Child.WorkingDirectory = !Run.WorkingDirectory.empty() ? Run.WorkingDirectory
                                 : Run.Variant ? WindowsBuild + "/simulated_unit/" + *Run.Variant
                                               : Scratch;
        return Child;
    }
};

}  // namespace

// The scripts' Wine environment (scripts/wine-environment), in this
// prefix.
std::map<std::string, std::string> WineEnvironment() {
    std::map<std::string, std::string> Environment{WINE_ENVIRONMENT};
    Environment["WINEPREFIX"] = WinePrefix;
    return Environment;
}

std::string WindowsPath(const std::string& UnixPath) {
    std::string Path = "Z:" + UnixPath;
    for (char& C : Path) {
        if (C == '/') {
            C = '\\';
        }
    }
    return Path;
}

std::string WindowsBuildFolder() {
    return WindowsBuild;
}

std::string WineDriveC() {
    return WinePrefix + "/drive_c";
}

std::string SimulatedUnitDll(const std::string& Variant) {
    return WindowsBuild + "/simulated_unit/" + Variant + "/USBDrDAQ.dll";
}

std::string OtherBitnessDll() {
    return std::string(OTHER_WINDOWS_BUILD_DIR) + "/simulated_unit/full/USBDrDAQ.dll";
}

const Target& CurrentTarget() {
    static const WineTarget Wine;
    return Wine;
}
