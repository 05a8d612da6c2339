// Session events: callbacks per event and messages to an event target.
#include "events.h"

#include "frame.h"

namespace vigil::smtp {

void FireEvent(SmtpSession& s, uint32_t event, uint32_t error) {
  // Copies first: a callback may change the session's events.
  const EventState e = s.events;
  if (!(e.mask & event)) return;
  error = ToErrorCode(error);
  int slot = 0;
  while (slot < 8 && !(event & (1U << slot))) ++slot;
  if (slot == 8) return;
  if (error != 0) SetError(error);
  if (e.callbacks[slot]) e.callbacks[slot](s.handle, event, error, e.params[slot]);
  if (e.target && e.target->lpfnDeliver) {
    const intptr_t lParam = static_cast<intptr_t>((event & 0xFFFF) | ((error & 0xFFFF) << 16));
    e.target->lpfnDeliver(e.target, e.message, s.handle, lParam);
  }
}

}  // namespace vigil::smtp

using namespace vigil::smtp;

extern "C" {

int32_t SmtpRegisterEvent(HCLIENT hClient, uint32_t nEventId, SMTPEVENTPROC lpEventProc,
                          uintptr_t dwParam) try {
  auto s = FindSession(hClient, true);
  if (!s) return SMTP_ERROR;
  for (int bit = 0; bit < 8; ++bit) {
    if (!(nEventId & (1U << bit))) continue;
    s->events.mask |= nEventId & 0xFF;
    s->events.callbacks[bit] = lpEventProc;
    s->events.params[bit] = dwParam;
  }
  return 0;
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpDisableEvents(HCLIENT hClient) try {
  auto s = FindSession(hClient, true);
  if (!s) return SMTP_ERROR;
  s->events = EventState{};
  return 0;
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpEnableEventsEx(HCLIENT hClient, SMTPEVENTTARGET* hEventWnd, uint32_t uEventMsg,
                           uint32_t uEventMask) try {
  if (!hEventWnd) return SmtpDisableEvents(hClient);
  auto s = FindSession(hClient, true);
  if (!s) return SMTP_ERROR;
  if (!hEventWnd->lpfnDeliver || uEventMsg < SMTP_EVENT_MESSAGE_BASE) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return SMTP_ERROR;
  }
  s->events.target = hEventWnd;
  s->events.message = uEventMsg;
  s->events.mask = uEventMask;
  return 0;
} SMTP_EXPORT_CATCH(-1)

int32_t SmtpEnableEvents(HCLIENT hClient, SMTPEVENTTARGET* hEventWnd, uint32_t uEventMsg) try {
  return SmtpEnableEventsEx(hClient, hEventWnd, uEventMsg, 0xFFFFFFFFU);
} SMTP_EXPORT_CATCH(-1)

// Sessions deliver their events on the thread that raises them, so there are no queued
// socket notifications to hold back: freezing has no effect, as for any session
// without a notification window.
int32_t SmtpFreezeEvents(HCLIENT hClient, int32_t /*bFreeze*/) try {
  auto s = FindSession(hClient, true);
  return s ? 0 : SMTP_ERROR;
} SMTP_EXPORT_CATCH(-1)

}  // extern "C"
