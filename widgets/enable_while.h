#pragma once
// A control enabled while a condition holds, the condition read again whenever the
// window updates its controls: for rights and states that other windows change while
// this one is open (a login, a logout, the operation access table).
#include <functional>

class wxWindow;

namespace vigil::widgets {

// Enables `control` when `allowed` holds, at once and at each update of its window.
void EnableWhile(wxWindow& control, std::function<bool()> allowed);

}  // namespace vigil::widgets
