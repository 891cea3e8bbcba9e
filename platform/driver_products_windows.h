// Where Pico Technology's products install the DrDAQ driver on Windows: the
// one table of install places. Each entry is a file under
// "<program folder>\Pico Technology\", in the order the products are tried.
// Each build names its candidates with KELVASK_DRIVER_CANDIDATES, giving the
// two program folders in the order its bitness finds a driver it can load
// (library_candidates_win64.cpp, library_candidates_win32.cpp).
#pragma once

#define KELVASK_DRIVER_PRODUCTS(Entry, First, Second)                                                \
    Entry(First, Second, "PicoScope6\\USBDrDAQ.dll") Entry(First, Second, "PicoLog 6\\USBDrDAQ.dll") \
        Entry(First, Second, "SDK\\lib\\usbdrdaq.lib")

#define KELVASK_IN_BOTH_FOLDERS(First, Second, File) \
    First "\\Pico Technology\\" File, Second "\\Pico Technology\\" File,

// The bare name for the system's own search, then each product's file in
// both program folders, First before Second.
#define KELVASK_DRIVER_CANDIDATES(First, Second) \
    "USBDrDAQ.dll", KELVASK_DRIVER_PRODUCTS(KELVASK_IN_BOTH_FOLDERS, First, Second)

// The usage line's example: PicoLog 6's driver, in the given program folder.
#define KELVASK_USAGE_PATH(Folder) Folder "\\Pico Technology\\PicoLog 6\\usbdrdaq.dll"
