#pragma once
// Named events for `vigilserver-sim inject`: the 100-byte records of a card swipe and
// of an alarm as a controller reports them, stamped with a given local time.
#include <ctime>
#include <cstdint>

#include "datastore/records/event_record.h"

namespace vigil::sim {

// Controller event codes of the named events.
inline constexpr uint8_t kCodeNormalPassage = 11;  // a card let through
inline constexpr uint8_t kCodeAlarm = 17;          // an alarm input went off

// A user's card let through at reader 1 of `node`, whose door has the node's number.
EventRecord SwipeEvent(int area, int node, int user, const std::tm& when);
// An alarm reported by `node`.
EventRecord AlarmEvent(int area, int node, const std::tm& when);

}  // namespace vigil::sim
