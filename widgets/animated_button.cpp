/*
 * Builds a captioned button with the confirm animation and fits its size to both; the parent
 * window owns it.
 */
#include "widgets/animated_button.h"

#include "widgets/bitmap_button.h"

namespace vigil::widgets {

COXBitmapButton* NewAnimatedButton(wxWindow* parent, int id, const wxString& caption) {
  auto* button = new COXBitmapButton(parent, id, caption);
  button->SetAviImage(kConfirmAnimation);
  button->SizeToContent();
  return button;
}

}  // namespace vigil::widgets
