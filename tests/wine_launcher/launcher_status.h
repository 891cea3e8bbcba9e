// The launcher's own exit statuses, which the tests that start it read.
#pragma once

// CreateProcessW failed with ERROR_INTERNAL_ERROR: Wine made the process,
// and it died inside Wine before the program's first instruction.
constexpr int LauncherStatusWineFailedToStart = 123;
