#pragma once
// Whether floor-plan windows open maximised (3) or normal (1): one state for all of
// them, read from "Settings"/"ShowCmd" at start-up and written at exit when it changed.
namespace vigil {

class Profile;

extern int g_childShowCmd;
extern int g_childShowCmdSaved;

void LoadChildShowState(const Profile& profile);
void SaveChildShowState(Profile& profile);

}  // namespace vigil
