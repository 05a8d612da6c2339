#pragma once
// Push buttons whose picture comes from the desktop's icon theme, for the dialogs whose
// buttons carry a picture beside the caption (save, copy, exit and the like).
#include <wx/artprov.h>
#include <wx/button.h>

namespace vigil::widgets {

// A push button with `label` and the theme's picture `art` at button size; a theme
// without that picture leaves the caption alone.
wxButton* NewArtButton(wxWindow* parent, int id, const wxString& label, const wxArtID& art);

}  // namespace vigil::widgets
