#pragma once
// The bitmap buttons of the dialogs: a caption beside an icon of the icon folder
// (icon_resources.h), with a tooltip where the dialog gives one.
#include "widgets/bitmap_button.h"

namespace vigil::widgets {

// A button with `caption` and icon `iconId`, sized to them; with a `tip`, that tooltip.
COXBitmapButton* NewIconButton(wxWindow* parent, wxWindowID id, const wxString& caption, int iconId,
                               const wxString& tip = wxString());

}  // namespace vigil::widgets
