#pragma once
// Reads the report options of an event document from the profile section "Settings".
#include "eventlog/view/report_options.h"

namespace vigil {

class Profile;

// Fills `options` with the stored values (the defaults of ReportOptions where a key is
// missing). `CardEnd` below `CardStart` is raised to it.
void LoadReportOptions(const Profile& profile, ReportOptions& options);

}  // namespace vigil
