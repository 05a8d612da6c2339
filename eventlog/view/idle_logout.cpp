/*
 * Decides at each tick whether the main window is to be restored or minimised. Mouse movement
 * refills a countdown held in the shell's globals, and the end of each tick takes one from it.
 */
#include "eventlog/view/idle_logout.h"

#include "shell/shell_globals.h"

namespace vigil {

namespace {

int g_lastMouseX = 0;
int g_lastMouseY = 0;

}  // namespace

void IdleMouseCheck(int x, int y) {
  if (x == g_lastMouseX && y == g_lastMouseY) return;
  g_lastMouseX = x;
  g_lastMouseY = y;
  if (g_mainMinimized == 0) RestartLogoutCountdown();
}

void RestartLogoutCountdown() { g_autoLogoutTicks = 5 * g_waitHiding; }

MainWindowActions IdleTickEnd(bool newEvent) {
  MainWindowActions action;
  if (g_mainMinimized && g_autoPopup && g_loggedOutByMinimize == 0 && newEvent) {
    action.restore = true;
    g_mainMinimized = 0;
  }
  // Cleared on every tick, so a logout by minimising holds back the restore for one tick only.
  g_loggedOutByMinimize = 0;
  // Zero means that no countdown is running. Going from 1 to 0 asks for the minimise once; nothing
  // more follows until a refill.
  if (g_autoHiding && g_autoLogoutTicks != 0 && --g_autoLogoutTicks == 0) {
    action.minimise = true;
    g_mainMinimized = 1;
  }
  return action;
}

void ResetIdleMouse() { g_lastMouseX = g_lastMouseY = 0; }

}  // namespace vigil
