#pragma once
// Placement of the editor windows: a wanted top-left corner moved so that a window of a
// given size stays inside the bounds (a work area): a window that would leave them on
// the right or bottom is moved left or up, one left of or above them goes to their left
// or top edge.
#include <wx/gdicmn.h>

class wxWindow;

namespace vigil {

wxPoint PlaceWithin(const wxPoint& wanted, const wxSize& size, const wxRect& bounds);

// The work area of the monitor of `window` (the primary monitor's without one).
wxRect WorkAreaOf(const wxWindow* window);

}  // namespace vigil
