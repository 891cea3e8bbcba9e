// A USB DrDAQ that is not there: a driver library with the five entry points
// of the real one, configured through environment variables and keeping a
// journal of every call it receives.
//
//   DRDAQ_SIM_JOURNAL          file that gets one line per call (appended)
//   DRDAQ_SIM_OPEN_STATUS      status of UsbDrDaqOpenUnit (default 0)
//   DRDAQ_SIM_HANDLE           handle the open writes (default 1, may be negative)
//   DRDAQ_SIM_ENABLE_STATUS    status of UsbDrDaqEnableRGBLED
//   DRDAQ_SIM_COLOUR_STATUS    status of every UsbDrDaqSetRGBLED
//   DRDAQ_SIM_CLOSE_STATUS     status of UsbDrDaqCloseUnit
//   DRDAQ_SIM_ITEMS=none       answer no information item
//   DRDAQ_SIM_ITEM_<n>         answer item n with this text, before and after
//                              open; %XX stands for the byte XX, and %00
//                              gives an empty text (Windows keeps no empty
//                              variables)
//   DRDAQ_SIM_UNTERMINATED_ITEM  answer this item with 257 characters, no NUL
//   DRDAQ_SIM_DISTURB_FPU      on load, unmask the x87 exceptions and set
//                              53-bit precision; "pending" also leaves a
//                              division by zero pending
//   DRDAQ_SIM_SLOW_CALL        "load" or an entry point's name: that call
//                              takes DRDAQ_SIM_SLOW_MS milliseconds
//   DRDAQ_SIM_BUSY_FILE        file created when the slow call starts, so a
//                              test knows the call is in progress
//
// Journal lines: t=<monotonic ns> out=<bytes of standard output, -1 when it
// is not a file> fpu=<x87 control word> fsw=<x87 status word> <event>
// <arguments as key=value>. The x87 words read "none" on processors that
// have no x87 unit. Every entry point's line ends with args=<address of its
// first argument>: where the arguments arrived on the stack (or where the
// entry point keeps the register they came in). A caller that agrees with
// the entry point on the calling convention makes the calls of one loop
// from one stack depth, so they find their arguments in one place; one
// that does not (cdecl against stdcall on 32-bit x86) moves the stack by
// the arguments' size with every call.
//
// The entry points are declared here from the driver contract alone, each
// argument as wide as a driver may declare it (the handle a whole register,
// as a driver that takes it as a long would; every number 32 bits), so the
// journal shows what Kelvask really passed, bits the program may have left
// unset included.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "unit_host.h"

namespace {

using Status = std::uint32_t;

constexpr Status PicoOk = 0;
constexpr Status PicoInvalidHandle = 12;
constexpr Status PicoInfoUnavailable = 13;

constexpr std::size_t ValueCapacity = 4096;
constexpr std::size_t UnterminatedLength = 257;
constexpr std::uint32_t ConfigurableItems = 61;  // DRDAQ_SIM_ITEM_0 to _60

std::int32_t OpenedHandle = 0;
bool UnitOpen = false;

// A setting's value, or null when it is not set. Buffer has ValueCapacity
// characters.
const char* Setting(const char* Name, char* Buffer) {
    return ReadEnvironment(Name, Buffer, ValueCapacity) ? Buffer : nullptr;
}

Status StatusSetting(const char* Name) {
    char Buffer[ValueCapacity];
    const char* Value = Setting(Name, Buffer);
    return Value == nullptr ? PicoOk : static_cast<Status>(std::strtoul(Value, nullptr, 0));
}

#if defined(__i386__) || defined(__x86_64__)

int FormatFloatWords(char* Text, std::size_t Capacity) {
    std::uint16_t Control = 0;
    std::uint16_t State = 0;
    asm volatile("fnstcw %0" : "=m"(Control));
    asm volatile("fnstsw %0" : "=m"(State));
    return std::snprintf(Text, Capacity, "fpu=%04x fsw=%04x", Control, State);
}

void DisturbFloatState(bool LeavePending) {
    const std::uint16_t Unmasked = 0x0240;  // 53-bit precision, nothing masked
    asm volatile("fldcw %0" : : "m"(Unmasked));
    if (LeavePending) {
        // A zero divide marked in the status word with nothing masked: the
        // next waiting x87 instruction raises it unless the flags are
        // cleared first.
        std::uint16_t Environment[14] = {};
        asm volatile("fnstenv %0" : "=m"(Environment));
        Environment[2] |= 0x0084;  // ZE and the exception summary
        asm volatile("fldenv %0" : : "m"(Environment));
    }
}

#else

// No x87 unit on this processor: the words do not apply, and there is
// nothing to disturb.
int FormatFloatWords(char* Text, std::size_t Capacity) {
    return std::snprintf(Text, Capacity, "fpu=none fsw=none");
}

void DisturbFloatState(bool) {}

#endif

__attribute__((format(printf, 1, 2))) void Journal(const char* Format, ...) {
    char Path[ValueCapacity];
    if (Setting("DRDAQ_SIM_JOURNAL", Path) == nullptr || Path[0] == '\0') {
        return;
    }
    char Line[1024];
    const std::size_t Room = sizeof Line - 1;  // the line end always fits
    int Length = std::snprintf(Line, Room, "t=%llu out=%lld ",
                               static_cast<unsigned long long>(MonotonicNanoseconds()), ReportBytesSoFar());
    Length += FormatFloatWords(Line + Length, Room - static_cast<std::size_t>(Length));
    Line[Length++] = ' ';
    va_list Arguments;
    va_start(Arguments, Format);
    char* const EventText = Line + Length;
    const std::size_t EventRoom = Room - static_cast<std::size_t>(Length);
    // The analyser loses track of the va_start just above.
    // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized)
    const int Event = std::vsnprintf(EventText, EventRoom, Format, Arguments);
    va_end(Arguments);
    Length += Event;
    if (static_cast<std::size_t>(Length) >= Room) {
        Length = static_cast<int>(Room - 1);
    }
    Line[Length++] = '\n';
    AppendToFile(Path, Line, static_cast<std::size_t>(Length));
}

// The configured slow call takes its time here; the busy file tells a
// test that it has started.
void TakeTimeIfSlow(const char* Call) {
    char Buffer[ValueCapacity];
    const char* Slow = Setting("DRDAQ_SIM_SLOW_CALL", Buffer);
    if (Slow == nullptr || std::strcmp(Slow, Call) != 0) {
        return;
    }
    const auto Milliseconds = static_cast<unsigned>(StatusSetting("DRDAQ_SIM_SLOW_MS"));
    const char* Busy = Setting("DRDAQ_SIM_BUSY_FILE", Buffer);
    if (Busy != nullptr && Busy[0] != '\0') {
        AppendToFile(Busy, Call, std::strlen(Call));
    }
    SleepMilliseconds(Milliseconds);
}

struct InfoItem {
    bool Present;
    std::size_t Length;
    char Text[ValueCapacity];
};

// What a unit reports: the driver's own version before open, the unit's
// details once it is open. Read from the environment at the first
// information call: it does not change during a run.
InfoItem ItemsBeforeOpen[ConfigurableItems];
InfoItem ItemsAfterOpen[ConfigurableItems];
bool ItemsRead = false;

void SetItem(InfoItem& Item, const char* Text, std::size_t Length) {
    Item.Present = true;
    Item.Length = Length;
    std::memcpy(Item.Text, Text, Length);
}

std::size_t PercentDecoded(const char* Text, char* Bytes) {
    std::size_t Length = 0;
    for (const char* At = Text; *At != '\0'; ++At) {
        if (At[0] == '%' && At[1] != '\0' && At[2] != '\0') {
            const char Hex[3] = {At[1], At[2], '\0'};
            Bytes[Length++] = static_cast<char>(std::strtoul(Hex, nullptr, 16));
            At += 2;
        } else {
            Bytes[Length++] = *At;
        }
    }
    return Length;
}

void ReadItems() {
    char Buffer[ValueCapacity];
    const char* Items = Setting("DRDAQ_SIM_ITEMS", Buffer);
    if (Items == nullptr || std::strcmp(Items, "none") != 0) {
        const char* const Defaults[] = {"2.1.0.42",   "2.0",     "1",      "USB DrDAQ",
                                        "CZ123/0456", "11Dec26", "1.0.0.7"};
        SetItem(ItemsBeforeOpen[0], Defaults[0], std::strlen(Defaults[0]));
        for (std::uint32_t Index = 0; Index < sizeof Defaults / sizeof Defaults[0]; ++Index) {
            SetItem(ItemsAfterOpen[Index], Defaults[Index], std::strlen(Defaults[Index]));
        }
    }
    for (std::uint32_t Index = 0; Index < ConfigurableItems; ++Index) {
        char Name[32];
        std::snprintf(Name, sizeof Name, "DRDAQ_SIM_ITEM_%u", static_cast<unsigned>(Index));
        const char* Value = Setting(Name, Buffer);
        if (Value != nullptr) {
            char Bytes[ValueCapacity];
            const std::size_t Length = PercentDecoded(Value, Bytes);
            SetItem(ItemsBeforeOpen[Index], Bytes, Length);
            SetItem(ItemsAfterOpen[Index], Bytes, Length);
        }
    }
    ItemsRead = true;
}

const InfoItem* FindItem(bool Opened, std::uint32_t Info) {
    if (!ItemsRead) {
        ReadItems();
    }
    if (Info >= ConfigurableItems) {
        return nullptr;
    }
    const InfoItem& Item = Opened ? ItemsAfterOpen[Info] : ItemsBeforeOpen[Info];
    return Item.Present ? &Item : nullptr;
}

bool UnterminatedItemIs(std::uint32_t Info) {
    char Buffer[ValueCapacity];
    const char* Value = Setting("DRDAQ_SIM_UNTERMINATED_ITEM", Buffer);
    return Value != nullptr && std::strtoul(Value, nullptr, 0) == Info;
}

}  // namespace

void JournalLibraryLoaded() {
    char Buffer[ValueCapacity];
    const char* Disturb = Setting("DRDAQ_SIM_DISTURB_FPU", Buffer);
    if (Disturb != nullptr && Disturb[0] != '\0') {
        DisturbFloatState(std::strcmp(Disturb, "pending") == 0);
    }
    Journal("load");
    TakeTimeIfSlow("load");
}

void JournalLibraryReleased(const char* Cause) {
    Journal("release by=%s", Cause);
}

#if defined(SIMULATED_UNIT_OMITS_CLOSE)
#define CLOSE_EXPORT
#else
#define CLOSE_EXPORT SIMULATED_UNIT_EXPORT
#endif
#if defined(SIMULATED_UNIT_OMITS_INFO)
#define INFO_EXPORT
#else
#define INFO_EXPORT SIMULATED_UNIT_EXPORT
#endif
#if defined(SIMULATED_UNIT_OMITS_OPEN)
#define OPEN_EXPORT
#else
#define OPEN_EXPORT SIMULATED_UNIT_EXPORT
#endif
#if defined(SIMULATED_UNIT_OMITS_LED)
#define LED_EXPORT
#else
#define LED_EXPORT SIMULATED_UNIT_EXPORT
#endif

extern "C" {

// Always exported, so a library without any of the five is still a library
// with exports of its own.
SIMULATED_UNIT_EXPORT const char* SimulatedUnitVariant() {
    return SIMULATED_UNIT_VARIANT;
}

OPEN_EXPORT Status SIMULATED_UNIT_CALL UsbDrDaqOpenUnit(std::int16_t* Handle) {
    Journal("UsbDrDaqOpenUnit handle=%s args=%p", Handle == nullptr ? "null" : "ptr",
            static_cast<const void*>(&Handle));
    TakeTimeIfSlow("UsbDrDaqOpenUnit");
    const Status Result = StatusSetting("DRDAQ_SIM_OPEN_STATUS");
    char Buffer[ValueCapacity];
    const char* Configured = Setting("DRDAQ_SIM_HANDLE", Buffer);
    const auto Opened =
        static_cast<std::int16_t>(Configured == nullptr ? 1 : std::strtol(Configured, nullptr, 0));
    if (Handle == nullptr) {
        return PicoInvalidHandle;
    }
    if (Result == PicoOk) {
        *Handle = Opened;
        OpenedHandle = Opened;
        UnitOpen = true;
    }
    return Result;
}

INFO_EXPORT Status SIMULATED_UNIT_CALL UsbDrDaqGetUnitInfo(std::intptr_t Handle, char* Text,
                                                           std::int32_t TextLength,
                                                           std::int32_t* RequiredSize, std::uint32_t Info) {
    const unsigned First = Text == nullptr ? 256u : static_cast<unsigned char>(Text[0]);
    char Size[24] = "null";
    if (RequiredSize != nullptr) {
        std::snprintf(Size, sizeof Size, "%ld", static_cast<long>(*RequiredSize));
    }
    Journal("UsbDrDaqGetUnitInfo handle=%lld first=%u length=%ld size=%s info=%lu args=%p",
            static_cast<long long>(Handle), First, static_cast<long>(TextLength), Size,
            static_cast<unsigned long>(Info), static_cast<const void*>(&Handle));
    TakeTimeIfSlow("UsbDrDaqGetUnitInfo");
    const bool Opened = UnitOpen && Handle == OpenedHandle;
    if (Handle != 0 && !Opened) {
        return PicoInvalidHandle;
    }
    if (Text == nullptr || TextLength <= 0) {
        return PicoInfoUnavailable;
    }
    if (UnterminatedItemIs(Info)) {
        // More than the length it was told of, and no NUL: a driver at fault.
        for (std::size_t At = 0; At < UnterminatedLength; ++At) {
            Text[At] = static_cast<char>('A' + At % 26);
        }
        return PicoOk;
    }
    const InfoItem* Item = FindItem(Opened, Info);
    if (Item == nullptr) {
        return PicoInfoUnavailable;
    }
    const std::size_t Room = static_cast<std::size_t>(TextLength) - 1;
    const std::size_t Fits = Item->Length < Room ? Item->Length : Room;
    std::memcpy(Text, Item->Text, Fits);
    Text[Fits] = '\0';
    if (RequiredSize != nullptr) {
        *RequiredSize = static_cast<std::int32_t>(Item->Length + 1);
    }
    return PicoOk;
}

LED_EXPORT Status SIMULATED_UNIT_CALL UsbDrDaqEnableRGBLED(std::intptr_t Handle, std::int32_t Enabled) {
    Journal("UsbDrDaqEnableRGBLED handle=%lld enabled=%ld args=%p", static_cast<long long>(Handle),
            static_cast<long>(Enabled), static_cast<const void*>(&Handle));
    TakeTimeIfSlow("UsbDrDaqEnableRGBLED");
    return StatusSetting("DRDAQ_SIM_ENABLE_STATUS");
}

LED_EXPORT Status SIMULATED_UNIT_CALL UsbDrDaqSetRGBLED(std::intptr_t Handle, std::int32_t Red,
                                                        std::int32_t Green, std::int32_t Blue) {
    Journal("UsbDrDaqSetRGBLED handle=%lld red=%ld green=%ld blue=%ld args=%p",
            static_cast<long long>(Handle), static_cast<long>(Red), static_cast<long>(Green),
            static_cast<long>(Blue), static_cast<const void*>(&Handle));
    TakeTimeIfSlow("UsbDrDaqSetRGBLED");
    return StatusSetting("DRDAQ_SIM_COLOUR_STATUS");
}

CLOSE_EXPORT Status SIMULATED_UNIT_CALL UsbDrDaqCloseUnit(std::intptr_t Handle) {
    Journal("UsbDrDaqCloseUnit handle=%lld args=%p", static_cast<long long>(Handle),
            static_cast<const void*>(&Handle));
    TakeTimeIfSlow("UsbDrDaqCloseUnit");
    UnitOpen = false;
    return StatusSetting("DRDAQ_SIM_CLOSE_STATUS");
}

}  // extern "C"
