// Checks that several groups of end-to-end cases make alike.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "target.h"

// A run in which the bare candidate name finds Variant, with unit settings.
KelvaskRun WithVariant(const std::string& Variant, std::map<std::string, std::string> Unit = {});

// The ordered events of a run in which the open succeeds.
std::vector<std::string> FullSequence();

// Runs the program with Argument, which must not load: one attempt shown,
// then the failure block, no driver call, exit status 0. Run may add a
// reachable variant or unit settings.
void ExpectOnlyAttemptFails(const Target& T, const std::string& Argument, KelvaskRun Run = {});
