#include "widgets/icon_button.h"

#include "widgets/bitmap_button.h"

namespace vigil::widgets {

COXBitmapButton* NewIconButton(wxWindow* parent, int id, const wxString& caption, int icon,
                               const wxString& tip) {
  auto* button = new COXBitmapButton(parent, id, caption);
  button->SetIconImage(icon);
  if (!tip.empty()) {
    button->EnableTipControl(true);
    button->SetTipText(tip);
  }
  button->SizeToContent();
  return button;
}

}  // namespace vigil::widgets
