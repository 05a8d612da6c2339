#pragma once
// Puts the event windows into the client program: the event-log template that the
// application registers at start-up, and the roll-over of the one-day windows at a new
// day. Called once, before the application starts.
namespace vigil {

class EventLiveActions;
struct LiveActionsContext;

void RegisterEventLogWindows();

// The live actions of the program's event lists (over ProgramLiveActionsContext).
EventLiveActions& EventLogLiveActions();
// The program's pieces the live actions work with: the application's store, mail
// account, server link and network table, the desktop's sound, the main window's tray.
LiveActionsContext ProgramLiveActionsContext();

}  // namespace vigil
