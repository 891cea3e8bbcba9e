// Kelvask built for Linux: for this machine, started directly, or for
// another processor, started through the emulator its build names.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "target.h"

namespace {

// The words of the command that runs the build's programs here, as the
// list of platforms gives it: none for this machine's own build.
std::vector<std::string> EmulatorCommand() {
    // Splits KELVASK_EMULATOR on whitespace, so "qemu-aarch64 -L /x" gives three words. An empty
    // or blank value gives none, and the executable becomes the first word of the command.
    std::vector<std::string> Words;
    std::istringstream Command{std::string(KELVASK_EMULATOR)};
    for (std::string Word; Command >> Word;) {
        Words.push_back(Word);
    }
    return Words;
}

// The build under test must be there before any case runs.
class BuildEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        // Checked once before the cases run. The message names the preset commands that produce
        // the missing executable.
        ASSERT_TRUE(std::filesystem::exists(KELVASK_EXECUTABLE))
            << KELVASK_EXECUTABLE << " is missing: build it with cmake --preset " KELVASK_PRESET
            << " && cmake --build --preset " KELVASK_PRESET;
    }
};

// Registers the environment during static initialisation, and googletest takes ownership of it.
// The variable exists only so the call runs at namespace scope.
[[maybe_unused]] ::testing::Environment* const Build =
    ::testing::AddGlobalTestEnvironment(new BuildEnvironment);

std::string SimulatedUnitFolder(const std::string& Variant) {
    return std::string(SIMULATED_UNIT_DIR) + "/" + Variant;
}

class NativeTarget final : public Target {
public:
    std::string BuiltFor() const override { return std::string("Linux ") + KELVASK_BUILT_FOR_CPU; }

    std::vector<std::string> Candidates() const override {
        return {"libusbdrdaq.so", "/opt/picoscope/lib/libusbdrdaq.so"};
    }

    std::string UsagePath() const override { return "/opt/picoscope/lib/libusbdrdaq.so"; }

    std::string LibraryArgument(const std::string& Variant) const override {
        return SimulatedUnitFolder(Variant) + "/libusbdrdaq.so";
    }

    std::string MissingFileArgument() const override { return "/nonexistent/kelvask/libusbdrdaq.so"; }

    std::string NotALibraryArgument() const override {
        return std::string(KELVASK_SOURCE_DIR) + "/CMakeLists.txt";
    }

    // Mirrors the loader's "path: undefined symbol: name" message, followed by the report's CRLF
    // line end.
    std::string MissingEntryPointText(const std::string& LoadedAs, const std::string& Name) const override {
        return LoadedAs + ": undefined symbol: " + Name + "\r\n";
    }

    // A bare-name load here resolves through LD_LIBRARY_PATH to the variant's folder, so the
    // loaded path is the same one LibraryArgument gives.
    std::string LoadedAsByBareName(const std::string& Variant) const override {
        return LibraryArgument(Variant);
    }

    bool TellsReleaseCause() const override { return false; }

    std::string AsReported(const std::string& Argument) const override { return Argument; }

    std::string UnitPath(const std::string& Path) const override { return Path; }

protected:
    ChildProcess Start(const KelvaskRun& Run, const std::string& Scratch) const override {
        ChildProcess Child;
        Child.Command = EmulatorCommand();
        Child.Command.push_back(KELVASK_EXECUTABLE);
        Child.Command.insert(Child.Command.end(), Run.Arguments.begin(), Run.Arguments.end());
        // With no working folder requested, the child runs in the per-run scratch folder.
        Child.WorkingDirectory = Run.WorkingDirectory.empty() ? Scratch : Run.WorkingDirectory;
        // With a variant, LD_LIBRARY_PATH points only at its folder, so the bare candidate
        // "libusbdrdaq.so" resolves there. Without one, the variable is removed, so an inherited
        // value cannot make the bare name load.
        if (Run.Variant) {
            Child.Environment["LD_LIBRARY_PATH"] = SimulatedUnitFolder(*Run.Variant);
        } else {
            Child.Unset.push_back("LD_LIBRARY_PATH");
        }
        return Child;
    }
};

}  // namespace

const Target& CurrentTarget() {
    // A function-local static, built on the first call, so every case shares this single target.
    static const NativeTarget Native;
    return Native;
}
