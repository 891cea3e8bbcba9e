// Where Pico Technology's products install the DrDAQ driver on Windows: the
// one table of install places. Each entry is a file under
// "<program folder>\Pico Technology\", in the order the products are tried.
// Each build's candidate list (library_candidates_win64.cpp, _win32.cpp)
// gives every entry in both program folders, in the order its bitness
// finds a driver it can load.
#pragma once

#define KELVASK_PICO_FOLDER "\\Pico Technology\\"

// KELVASK_DRIVER_PRODUCTS(Entry) calls Entry once for each product's file.
#define KELVASK_DRIVER_PRODUCTS(Entry) \
    Entry("PicoScope6\\USBDrDAQ.dll") Entry("PicoLog 6\\USBDrDAQ.dll") Entry("SDK\\lib\\usbdrdaq.lib")

// The usage line's example: PicoLog 6's driver, in the build's own program
// folder.
#define KELVASK_USAGE_PRODUCT "PicoLog 6\\usbdrdaq.dll"
