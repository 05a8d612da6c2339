#pragma once
// The buttons of the attendance dialogs as an operator meets them: the icon and tip a
// button shows, and the Esc key.
#include <wx/string.h>
#include <wx/window.h>

namespace vigil::test {

// Button `id` of `window` is a bitmap button showing icon `icon` (the picture of that
// icon file), with the tooltip `tip` (none when empty).
void ExpectIconButton(wxWindow& window, int id, int icon, const wxString& tip = wxString());

// Presses Esc in `window`.
void PressEscape(wxWindow& window);

}  // namespace vigil::test
