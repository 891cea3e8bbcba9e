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
// Calling conventions differ on what a narrow argument leaves in the rest of
// its register: 32-bit ARM has the caller extend a 16-bit one, but on
// AArch64, x86-64 and 64-bit Windows the bits above the declared width are
// the callee's to ignore, and only compiler habit fills them. A driver that
// declares the handle 32 bits wide could then read -2 as 65534, and one that
// declares it as wide as a register (a long on 64-bit Linux) could read it
// as 4294967294. Kelvask therefore passes the handle as a whole register,
// already widened with its sign (WidenedHandle): a driver that declares it
// 16, 32 or 64 bits wide reads the low part of the same register and sees
// the same value. intptr_t is a whole general register on every platform
// Kelvask is built for (32 bits on 32-bit ARM, 64 on the others); the
// handle is the first argument, so it always travels in a register.
//
// The enable flag (1), the colour values (0, 40, 80) and the text length
// (256) are passed as 32-bit integers, the widest the driver may declare
// them: every bit the driver may read is set by Kelvask. All of them are
// small and positive, so a driver that declares any narrower width reads
// the same numbers. The information index is the 32-bit InfoIndex, and the
// place for the required size is 32 bits wide, so a driver that writes a
// 16-bit or a 32-bit size stays inside it.
using HandleArgument = std::intptr_t;

constexpr HandleArgument WidenedHandle(DeviceHandle Handle) {
    return Handle;  // sign-extends: -2 stays -2
}

// The entry points use the platform's standard calling convention for
// exported C functions, which the build names in KELVASK_DRIVER_CALL:
// stdcall on Windows, where a 32-bit driver pops its own arguments and a
// caller that expected to pop them would lose its stack, and the C default
// elsewhere.
extern "C" {
using UsbDrDaqOpenUnitFunction = DriverStatus(KELVASK_DRIVER_CALL*)(DeviceHandle* Handle);
using UsbDrDaqGetUnitInfoFunction = DriverStatus(KELVASK_DRIVER_CALL*)(HandleArgument Handle, char* Text,
                                                                       std::int32_t TextLength,
                                                                       std::int32_t* RequiredSize,
                                                                       InfoIndex Info);
using UsbDrDaqCloseUnitFunction = DriverStatus(KELVASK_DRIVER_CALL*)(HandleArgument Handle);
using UsbDrDaqEnableRGBLEDFunction = DriverStatus(KELVASK_DRIVER_CALL*)(HandleArgument Handle,
                                                                        std::int32_t Enabled);
using UsbDrDaqSetRGBLEDFunction = DriverStatus(KELVASK_DRIVER_CALL*)(HandleArgument Handle, std::int32_t Red,
                                                                     std::int32_t Green, std::int32_t Blue);
}
