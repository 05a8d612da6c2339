#pragma once
// Puts the event windows into the client program: the event-log template that the
// application registers at start-up, and the roll-over of the one-day windows at a new
// day. Called once, before the application starts.
#include "eventlog/ui/event_view_context.h"

namespace vigil {

class EventLiveActions;

void RegisterEventLogWindows();

// What the event windows take from the program: its store and look-ups, its live
// actions, report mode and server link (the duty type asked at each use), the
// operator's rights, the user editor, the picture window and the record editor.
EventViewContext ProgramEventViewContext();

// The live actions of the program's event lists, over the application's store, mail
// account, server link and network table, the desktop's sound and the main window's
// tray.
EventLiveActions& EventLogLiveActions();

// The double click on a user's event row: selects `address` in the user and card
// editor, opening it through the main window's command when it is closed (not when the
// operator may not run that command); an open editor whose lock box is ticked keeps
// its user.
void ShowUserInCardEditor(int address);

}  // namespace vigil
