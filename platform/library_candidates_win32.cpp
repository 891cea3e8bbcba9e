// Where a 32-bit driver lives: on 64-bit Windows, 32-bit software installs
// under "Program Files (x86)", so that folder comes first for each product;
// on 32-bit Windows it installs under "Program Files". The products are
// tried in the same order as by the 64-bit build.
#include "driver_products_windows.h"
#include "platform_services.h"

namespace {

#define KELVASK_BOTH_PROGRAM_FOLDERS(File) \
    "C:\\Program Files (x86)" KELVASK_PICO_FOLDER File, "C:\\Program Files" KELVASK_PICO_FOLDER File,

const char* const Candidates[] = {"USBDrDAQ.dll", KELVASK_DRIVER_PRODUCTS(KELVASK_BOTH_PROGRAM_FOLDERS)};

}  // namespace

// Most lab PCs are 64-bit Windows: there the 32-bit PicoLog 6 installs here.
const std::span<const char* const> LibraryCandidates{Candidates};
const char UsageLibraryPath[] = "C:\\Program Files (x86)" KELVASK_PICO_FOLDER KELVASK_USAGE_PRODUCT;
