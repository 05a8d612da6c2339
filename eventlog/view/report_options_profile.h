#pragma once
// Reads and writes the report options of an event document in the profile section
// "Settings".
#include "eventlog/view/report_options.h"

namespace vigil {

class Profile;

// Fills `options` with the stored values (the defaults of ReportOptions where a key is
// missing). `CardEnd` below `CardStart` is raised to it.
void LoadReportOptions(const Profile& profile, ReportOptions& options);
// Writes the row filters of `options` back under the keys they are read from (the
// abnormal-event rules stay the rules dialog's own); false when a key was not written.
bool SaveReportOptions(Profile& profile, const ReportOptions& options);

}  // namespace vigil
