#pragma once
// The punch-export parameters as the parameters dialog keeps them in the profile
// section "Settings": read with the dialog's defaults, and saved with the dialog's rules
// (the immediate export wins over the scheduled one, a monthly file over a fixed name,
// the end of the period never lies before its start, "ATT_CHK_ZONERANGE" follows the
// field kinds).
#include "attendance/export/att_parameter_file.h"

namespace vigil {

class Profile;

// Every key with the dialog's default when absent.
AttParameters LoadAttParameters(const Profile& profile);

// Applies the dialog's rules to `params` (which then holds what was saved) and writes
// every key. False when the profile could not be saved (the profile reports it).
bool SaveAttParameters(Profile& profile, AttParameters& params);

// The rules alone.
void ApplyAttParameterRules(AttParameters& params);

}  // namespace vigil
