#pragma once
// The buttons and pickers of the attendance dialogs as an operator meets them: the icon
// and tip a button shows, the Esc key, the text a date or time picker shows.
#include <wx/string.h>
#include <wx/textctrl.h>
#include <wx/window.h>

namespace vigil::test {

// Button `id` of `window` is a bitmap button showing icon `icon` (the picture of that
// icon file), with the tooltip `tip` (none when empty).
void ExpectIconButton(wxWindow& window, int id, int icon, const wxString& tip = wxString());

// Presses Esc in `window`.
void PressEscape(wxWindow& window);

// The text field of a date or time picker; null for no picker.
wxTextCtrl* PickerText(wxWindow* picker);

}  // namespace vigil::test
