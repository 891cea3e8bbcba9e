// Where a 32-bit driver lives: on 64-bit Windows, 32-bit software installs
// under "Program Files (x86)", so those places come first; on 32-bit
// Windows it installs under "Program Files". The products are tried in the
// same order as by the 64-bit build.
#include "platform_services.h"

namespace {

const char* const Candidates[] = {
    "USBDrDAQ.dll",
    "C:\\Program Files (x86)\\Pico Technology\\PicoScope6\\USBDrDAQ.dll",
    "C:\\Program Files\\Pico Technology\\PicoScope6\\USBDrDAQ.dll",
    "C:\\Program Files (x86)\\Pico Technology\\PicoLog 6\\USBDrDAQ.dll",
    "C:\\Program Files\\Pico Technology\\PicoLog 6\\USBDrDAQ.dll",
    "C:\\Program Files (x86)\\Pico Technology\\SDK\\lib\\usbdrdaq.lib",
    "C:\\Program Files\\Pico Technology\\SDK\\lib\\usbdrdaq.lib",
};

}  // namespace

// Most lab PCs are 64-bit Windows: there the 32-bit PicoLog 6 installs here.
const std::span<const char* const> LibraryCandidates{Candidates};
const char UsageLibraryPath[] = "C:\\Program Files (x86)\\Pico Technology\\PicoLog 6\\usbdrdaq.dll";
