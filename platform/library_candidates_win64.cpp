// Where 64-bit Windows keeps the driver: each product's install folder under
// "Program Files" (where 64-bit software installs), then under
// "Program Files (x86)".
#include "driver_products_windows.h"
#include "platform_services.h"

namespace {

const char* const Candidates[] = {KELVASK_DRIVER_CANDIDATES("C:\\Program Files", "C:\\Program Files (x86)")};

}  // namespace

const std::span<const char* const> LibraryCandidates{Candidates};
const char UsageLibraryPath[] = KELVASK_USAGE_PATH("C:\\Program Files");
