// The steps of a run, in the order main takes them.
#pragma once

#include "app/dupscan.h"

namespace twinsift {

// Fixed file names; dups_found false.
void StartUp(ProgramState& state);
void ShowBanner();
void ReportMissingUserFile(const ProgramState& state);
// Creates the report with its title line, runs the five checks in their
// fixed order and closes the report.
void RunChecks(ProgramState& state);
void ShowSummary(const ProgramState& state);

}  // namespace twinsift
