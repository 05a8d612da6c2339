#pragma once
// Event delivery of a session: the registered callbacks and the event target.
#include "session.h"

namespace vigil::smtp {

// Delivers `event` with `error` to the session's callback and event target when the
// event is in the session's mask; a non-zero error also becomes the last error.
void FireEvent(SmtpSession& s, uint32_t event, uint32_t error);

}  // namespace vigil::smtp
