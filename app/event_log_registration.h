#pragma once
// Puts the event windows into the client program: the event-log template that the
// application registers at start-up, and the roll-over of the one-day windows at a new
// day. Called once, before the application starts.
namespace vigil {

class ViewLiveActions;

void RegisterEventLogWindows();

// The live actions of the program's event lists; the picture window registers its
// capture request here when it opens (and clears it when it closes).
ViewLiveActions& EventLogLiveActions();

}  // namespace vigil
