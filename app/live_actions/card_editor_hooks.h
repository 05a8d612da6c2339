#pragma once
// The card editor's part in a live event, when its window is open and not locked: a
// presented card (group B) is looked up and, with auto-load on at door 1, given to the
// current user before the editor moves to the next one; a user's event (groups Y, S, V)
// moves the editor to that user.
#include "app/live_actions/live_actions_context.h"
#include "eventlog/decode/event_live_actions.h"

namespace vigil {

class CCardEdit;

// The open card editor, or null.
CCardEdit* FindOpenCardEditor();

void MoveCardEditor(CCardEdit& editor, const LiveActionsContext& context, const LiveEvent& event);

}  // namespace vigil
