#pragma once
// Puts the event windows into the client program: the event-log template that the
// application registers at start-up, and the roll-over of the one-day windows at a new
// day. Called once, before the application starts.
namespace vigil {

class EventLiveActions;

void RegisterEventLogWindows();

// The live actions of the program's event lists, over the application's store, mail
// account, server link and network table, the desktop's sound and the main window's
// tray.
EventLiveActions& EventLogLiveActions();

}  // namespace vigil
