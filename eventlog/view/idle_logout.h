#pragma once
// The two idle behaviours that every tick of every single-day event list runs for the
// whole client: restoring the minimised main window when a new event arrives
// ("AUTOPOPUP") and the automatic logout after a time without mouse movement
// ("AutoHiding", "WaitHiding"). They work on the shell's globals (shell_globals.h), on
// the UI thread only.
namespace vigil {

// What a tick asks of the main window, in this order.
struct MainWindowActions {
  bool restore = false;
  bool minimise = false;
};

// The mouse position of this tick: a position other than the last seen one (shared by
// all lists, initially 0, 0) restarts the countdown unless the main window is minimised.
void IdleMouseCheck(int x, int y);

// Restarts the automatic-logout countdown (5 ticks a second of "WaitHiding").
void RestartLogoutCountdown();

// The end of a tick: what to do with the main window. `newEvent`: this tick showed a new
// event. A restore asks for a login again, a minimise logs the operator out (the shell's
// handling of the window does both); g_mainMinimized follows the actions.
MainWindowActions IdleTickEnd(bool newEvent);

// Forgets the last seen mouse position (tests).
void ResetIdleMouse();

}  // namespace vigil
