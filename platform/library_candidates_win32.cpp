// Where a 32-bit driver lives: on 64-bit Windows, 32-bit software installs
// under "Program Files (x86)", so that folder comes first for each product;
// on 32-bit Windows it installs under "Program Files". The products are
// tried in the same order as by the 64-bit build.
#include "driver_products_windows.h"
#include "platform_services.h"

namespace {

const char* const Candidates[] = {KELVASK_DRIVER_CANDIDATES("C:\\Program Files (x86)", "C:\\Program Files")};

}  // namespace

// Most lab PCs are 64-bit Windows: there the 32-bit PicoLog 6 installs here.
const std::span<const char* const> LibraryCandidates{Candidates};
const char UsageLibraryPath[] = KELVASK_USAGE_PATH("C:\\Program Files (x86)");
