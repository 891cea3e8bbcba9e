// The verdicts as one HTML page for a browser: a count of each verdict,
// each leading to its reports, then the reports grouped by verdict,
// failures first, each group headed by what to do. No script, no fetch.
#pragma once

#include "verdict_output.h"

// Sorts the rows and writes the page.
void WritePage(VerdictOutput& Output);
