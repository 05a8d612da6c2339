/*
 * Keeps a window's corner inside a rectangle and finds a monitor's work area.
 */
#include "access/user/editor/ui/place_within.h"

#include <wx/display.h>

#include <algorithm>

namespace vigil {

wxPoint PlaceWithin(const wxPoint& wanted, const wxSize& size, const wxRect& bounds) {
  // The left edge wins for a window wider than the bounds. Bounds 0 to 99, width 30, wanted 90: x
  // is 70.
  const int x = std::max(bounds.GetLeft(), std::min(wanted.x, bounds.GetRight() + 1 - size.x));
  const int y = std::max(bounds.GetTop(), std::min(wanted.y, bounds.GetBottom() + 1 - size.y));
  return {x, y};
}

wxRect WorkAreaOf(const wxWindow* window) {
  const int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
  return wxDisplay(unsigned(index == wxNOT_FOUND ? 0 : index)).GetClientArea();
}

}  // namespace vigil
