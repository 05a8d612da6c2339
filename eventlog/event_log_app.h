#pragma once
// Puts the event windows into the client program: the event-log template that the
// application registers at start-up, and the roll-over of the one-day windows at a new
// day. Called once, before the application starts.
namespace vigil {

void RegisterEventLogWindows();

}  // namespace vigil
