// The names of the platform the program was built for, as the build gives
// them.
#include "platform_services.h"

const char TargetOsName[] = KELVASK_TARGET_OS_NAME;
const char TargetCpuName[] = KELVASK_TARGET_CPU_NAME;
