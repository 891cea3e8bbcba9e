// The USB DrDAQ driver library as Kelvask calls it: five entry points,
// looked up by name at run time, all returning a DriverStatus.
#pragma once

#include <cstdint>

// Result of every entry point. 0 is success; every other value is the
// driver's own code and is only ever shown as an unsigned number.
using DriverStatus = std::uint32_t;

// Identifies an opened unit. The open call writes it; every other entry point
// takes it by value, widened with its sign.
using DeviceHandle = std::int16_t;

// Selects one unit information item.
using InfoIndex = std::uint32_t;

constexpr DriverStatus PICO_OK = 0;
constexpr DriverStatus PICO_NOT_FOUND = 3;

// How wide each argument travels, and why.
//
// Calling conventions differ on what a 16-bit argument leaves in the upper
// half of its register: 32-bit ARM has the caller extend it, but on AArch64
// and on 64-bit Windows those bits are the callee's to ignore, and on x86-64
// Linux only compiler habit fills them. A driver that declares the handle
// 32 bits wide could then read -2 as 65534. Kelvask therefore
// declares the handle as a 32-bit integer and passes it already widened with
// its sign (WidenedHandle). A driver that declares 16 bits reads the low half
// and sees the same value as one that declares 32.
//
// The enable flag (1), the colour values (0, 40, 80) and the text length
// (256) are passed as 32-bit integers for the same reason: every bit the
// driver may read is set by Kelvask. All of them are small and positive, so
// a driver that declares any narrower width reads the same numbers. The
// information index is the 32-bit InfoIndex, and the place for the required
// size is 32 bits wide, so a driver that writes a 16-bit or a 32-bit size
// stays inside it.
using HandleArgument = std::int32_t;

constexpr HandleArgument WidenedHandle(DeviceHandle Handle) {
    return Handle;  // sign-extends: -2 stays -2
}

extern "C" {
using UsbDrDaqOpenUnitFunction = DriverStatus (*)(DeviceHandle* Handle);
using UsbDrDaqGetUnitInfoFunction = DriverStatus (*)(HandleArgument Handle, char* Text,
                                                     std::int32_t TextLength, std::int32_t* RequiredSize,
                                                     InfoIndex Info);
using UsbDrDaqCloseUnitFunction = DriverStatus (*)(HandleArgument Handle);
using UsbDrDaqEnableRGBLEDFunction = DriverStatus (*)(HandleArgument Handle, std::int32_t Enabled);
using UsbDrDaqSetRGBLEDFunction = DriverStatus (*)(HandleArgument Handle, std::int32_t Red,
                                                   std::int32_t Green, std::int32_t Blue);
}
