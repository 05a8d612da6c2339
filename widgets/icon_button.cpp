/*
 * Sets the icon before sizing so that the measured content includes it; an empty tip leaves the
 * button's tooltip settings as constructed.
 */
#include "widgets/icon_button.h"

namespace vigil::widgets {

COXBitmapButton* NewIconButton(wxWindow* parent, wxWindowID id, const wxString& caption, int iconId,
                               const wxString& tip) {
  auto* button = new COXBitmapButton(parent, id, caption);
  button->SetIconImage(iconId);
  if (!tip.empty()) {
    button->SetTipText(tip);
    button->EnableTipControl(true);
  }
  button->SizeToContent();
  return button;
}

}  // namespace vigil::widgets
