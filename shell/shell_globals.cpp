/*
 * Defines the shell's shared settings with the defaults that hold until LoadAlarmSettings takes
 * its four from the profile.
 */
#include "shell/shell_globals.h"

#include "platform/profile.h"

namespace vigil {

int g_alarmConfirm = 0;
int g_errorConfirm = 0;
int g_autoHiding = 0;
int g_waitHiding = 30;
int g_autoLogoutTicks = 150;
int g_autoPopup = 1;
int g_abaNum = 0;
int g_mainMinimized = 0;
int g_loggedOutByMinimize = 0;

int LoadAlarmSettings() {
  const Profile& profile = AppProfile();
  g_alarmConfirm = profile.GetProfileInt("Settings", "AlarmConfirm", 0);
  g_errorConfirm = profile.GetProfileInt("Settings", "ErrorConfirm", 0);
  g_autoHiding = profile.GetProfileInt("Settings", "AutoHiding", 0);
  g_waitHiding = profile.GetProfileInt("Settings", "WaitHiding", 30);
  // Computed after the read above, so a profile without the key gives 5 x 30 = 150 ticks.
  g_autoLogoutTicks = 5 * g_waitHiding;
  return 1;
}

}  // namespace vigil
