// Where 64-bit Windows keeps the driver: each product's install folder under
// "Program Files" (where 64-bit software installs), then under
// "Program Files (x86)".
#include "driver_products_windows.h"
#include "platform_services.h"

namespace {

#define KELVASK_BOTH_PROGRAM_FOLDERS(File) \
    "C:\\Program Files" KELVASK_PICO_FOLDER File, "C:\\Program Files (x86)" KELVASK_PICO_FOLDER File,

const char* const Candidates[] = {"USBDrDAQ.dll", KELVASK_DRIVER_PRODUCTS(KELVASK_BOTH_PROGRAM_FOLDERS)};

}  // namespace

const std::span<const char* const> LibraryCandidates{Candidates};
const char UsageLibraryPath[] = "C:\\Program Files" KELVASK_PICO_FOLDER KELVASK_USAGE_PRODUCT;
