#pragma once
// Process-wide settings and flags of the shell, read and written on the UI thread only.
namespace vigil {

extern int g_alarmConfirm;       // "Settings"/"AlarmConfirm": alarm events ask for confirmation
extern int g_errorConfirm;       // "Settings"/"ErrorConfirm": error events ask for confirmation
extern int g_autoHiding;         // "Settings"/"AutoHiding": minimise after the idle time
extern int g_waitHiding;         // "Settings"/"WaitHiding": idle seconds before that
extern int g_autoLogoutTicks;    // countdown in 200 ms ticks, 5 x g_waitHiding when reset
extern int g_autoPopup;          // "Settings"/"AUTOPOPUP": restore the window on a new event
extern int g_abaNum;             // "Settings"/"ABA_NUM": text form of card numbers
extern int g_mainMinimized;      // the main window was minimised, which logged out
extern int g_loggedOutByMinimize;  // a minimise logged a logged-in operator out

// Reads the alarm-confirmation and automatic-logout settings; always 1.
int LoadAlarmSettings();

}  // namespace vigil
