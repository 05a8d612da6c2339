#pragma once
// A car that stayed too long (code 105): the parking over-stay monitor of the event's
// own controller, run modally over the event.
#include "app/live_actions/live_actions_context.h"
#include "eventlog/decode/event_live_actions.h"

namespace vigil {

void ShowParkingOverStay(const LiveActionsContext& context, const LiveEvent& event);

}  // namespace vigil
