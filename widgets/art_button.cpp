/*
 * Builds a push button and gives it a themed picture only when the art provider returns a valid
 * one.
 */
#include "widgets/art_button.h"

namespace vigil::widgets {

wxButton* NewArtButton(wxWindow* parent, int id, const wxString& label, const wxArtID& art) {
  auto* button = new wxButton(parent, id, label);
  const wxBitmapBundle picture = wxArtProvider::GetBitmapBundle(art, wxART_BUTTON);
  if (picture.IsOk()) button->SetBitmap(picture);
  return button;
}

}  // namespace vigil::widgets
