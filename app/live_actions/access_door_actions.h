#pragma once
// What an access event (group V) does at a door whose name begins with '@' (counted in
// the daily counters file; a guest comes in) or '#' (a guest leaves: a guest's card is
// switched off in his record and on every polled controller).
#include "app/live_actions/live_actions_context.h"
#include "eventlog/decode/event_live_actions.h"

namespace vigil {

class CDlgGuest;

// The open guest monitor, or null.
CDlgGuest* FindOpenGuestMonitor();

void CountAndTrackGuests(const LiveActionsContext& context, const LiveEvent& event);

}  // namespace vigil
