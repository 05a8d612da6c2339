#pragma once
// The mails and HTTP notices of a live event: the alarm mail to the account's and the
// profile's recipients, the mailbox mail, the user's own notice and the notice of the
// event key. A mail or notice that fails is reported with the server's reason and the
// others still go out; no box waits for the operator, so the live list goes on.
#include "app/live_actions/live_actions_context.h"
#include "eventlog/decode/event_live_actions.h"

namespace vigil {

void SendEventMails(const LiveActionsContext& context, const LiveEvent& event);
void SendEventNotices(const LiveActionsContext& context, const LiveEvent& event);

}  // namespace vigil
