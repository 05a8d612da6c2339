#pragma once
// The command buttons of the dialogs that carry an icon beside their caption: a bitmap
// button with the icon, and its tooltip where the button has one, sized to both.
#include <wx/string.h>

class wxWindow;

namespace vigil::widgets {

class COXBitmapButton;

// Button `id` with `caption`, the icon `icon` (see icon_resources.h) and, when `tip` is
// not empty, a tooltip showing it. Without the icon (a missing resource folder) it is a
// plain captioned button.
COXBitmapButton* NewIconButton(wxWindow* parent, int id, const wxString& caption, int icon,
                               const wxString& tip = wxString());

}  // namespace vigil::widgets
