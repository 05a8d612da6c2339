#pragma once
// Fonts sized by their character height: the em, the font's own size, in pixels as
// drawn, whatever resolution the desktop lays text out with (its text scaling). A font
// asked for by a pixel size (wxFontInfo(wxSize)) is sized by the height of its line
// instead, which holds a smaller em.
#include <wx/font.h>

namespace vigil::widgets {

// A font whose em is `pixels` pixels high.
wxFontInfo CharacterHeightFont(double pixels);
// The em of `font` in pixels, as CharacterHeightFont counts them.
double CharacterHeightPixels(const wxFont& font);

}  // namespace vigil::widgets
