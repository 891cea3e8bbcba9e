// The one record of the run. Every phase reads and updates it; it is never
// copied.
#pragma once

#include "driver/usb_drdaq.h"
#include "platform/platform_services.h"

// Entry points bound by name from the loaded library; null when not found.
// Valid until the library is unloaded.
struct DriverEntryPoints {
    UsbDrDaqCloseUnitFunction UsbDrDaqCloseUnit = nullptr;
    UsbDrDaqGetUnitInfoFunction UsbDrDaqGetUnitInfo = nullptr;
    UsbDrDaqOpenUnitFunction UsbDrDaqOpenUnit = nullptr;
    UsbDrDaqEnableRGBLEDFunction UsbDrDaqEnableRGBLED = nullptr;
    UsbDrDaqSetRGBLEDFunction UsbDrDaqSetRGBLED = nullptr;
};

struct RunState {
    // Every field has its starting value below; cppcheck misreads the field
    // that shares its type's name.
    // cppcheck-suppress uninitMemberVar
    RunState() = default;
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    // 8-bit text, as the report shows it: a candidate or the first argument,
    // both kept for the whole process.
    const char* LibraryPath = "";
    LoadedLibrary LibraryHandle = nullptr;
    ::DeviceHandle DeviceHandle = 0;  // written only by UsbDrDaqOpenUnit
    ::DriverEntryPoints DriverEntryPoints;
};
