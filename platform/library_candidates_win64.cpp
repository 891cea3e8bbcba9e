// Where 64-bit Windows keeps the driver: the install folders of PicoScope 6,
// PicoLog 6 and the SDK, in both program folders.
#include "platform_services.h"

namespace {

const char* const Candidates[] = {
    "USBDrDAQ.dll",
    "C:\\Program Files\\Pico Technology\\PicoScope6\\USBDrDAQ.dll",
    "C:\\Program Files (x86)\\Pico Technology\\PicoScope6\\USBDrDAQ.dll",
    "C:\\Program Files\\Pico Technology\\PicoLog 6\\USBDrDAQ.dll",
    "C:\\Program Files (x86)\\Pico Technology\\PicoLog 6\\USBDrDAQ.dll",
    "C:\\Program Files\\Pico Technology\\SDK\\lib\\usbdrdaq.lib",
    "C:\\Program Files (x86)\\Pico Technology\\SDK\\lib\\usbdrdaq.lib",
};

}  // namespace

const std::span<const char* const> LibraryCandidates{Candidates};
const char UsageLibraryPath[] = "C:\\Program Files\\Pico Technology\\PicoLog 6\\usbdrdaq.dll";
