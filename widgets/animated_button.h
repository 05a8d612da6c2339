#pragma once
// The confirm buttons that show an animation instead of an icon: a bitmap button with
// the clip 1373 beside its caption, played once each time the mouse comes over it.
#include <wx/string.h>

class wxWindow;

namespace vigil::widgets {

class COXBitmapButton;

// The animation clip of the confirm buttons.
constexpr unsigned kConfirmAnimation = 1373;

// Button `id` with `caption` and the confirm animation, sized to both. Without the
// clip (a missing resource folder) it is a plain captioned button.
COXBitmapButton* NewAnimatedButton(wxWindow* parent, int id, const wxString& caption);

}  // namespace vigil::widgets
