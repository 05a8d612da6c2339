/*
 * Keeps the current show state beside the value last read or written, so that saving touches the
 * profile only when the two differ.
 */
#include "shell/frame/child_show_state.h"

#include "platform/profile.h"

namespace vigil {

int g_childShowCmd = 3;
int g_childShowCmdSaved = 3;

void LoadChildShowState(const Profile& profile) {
  g_childShowCmd = profile.GetProfileInt("Settings", "ShowCmd", g_childShowCmd);
  g_childShowCmdSaved = g_childShowCmd;
}

void SaveChildShowState(Profile& profile) {
  if (g_childShowCmd == g_childShowCmdSaved) return;
  profile.WriteProfileInt("Settings", "ShowCmd", g_childShowCmd);
  g_childShowCmdSaved = g_childShowCmd;
}

}  // namespace vigil
