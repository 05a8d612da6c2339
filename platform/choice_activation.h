#pragma once
// The operator's choice of an entry in a drop-down list, seen also when the entry is the
// one already selected: the toolkit reports a choice only when the selection changes.
#include <functional>

class wxChoice;

namespace vigil {

// Calls `chosen` each time the operator picks an entry from the open list of `choice`
// (a click or Enter on an entry, the selected one included), after the selection has
// become that entry. Closing the list with Escape or a click outside it is no choice.
// Where the toolkit's list cannot be reached, only changes of the selection are seen
// (the choice's own event).
void OnEveryChoiceActivation(wxChoice& choice, std::function<void()> chosen);

}  // namespace vigil
