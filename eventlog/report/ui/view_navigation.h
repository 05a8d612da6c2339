#pragma once
// The previous and next commands of an event window: a one-day or daily attendance
// window moves to the neighbouring day, a monthly report to a user chosen in the
// next-user picker. The neighbour always appears in another window, an open one
// brought to the front or a new one; the current list never changes.
namespace vigil {

class CMsgView;

// The view types the commands serve: one day, daily attendance, monthly.
bool CanOpenNeighbour(int viewType);

// Opens the neighbour of `view` `step` (-1 or +1) away.
void OpenNeighbour(CMsgView& view, int step);

}  // namespace vigil
