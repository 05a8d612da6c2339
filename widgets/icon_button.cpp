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

void ClickOnEscape(wxWindow& dialog, wxWindowID id) {
  dialog.Bind(wxEVT_CHAR_HOOK, [&dialog, id](wxKeyEvent& event) {
    wxWindow* button = dialog.FindWindow(id);
    if (event.GetKeyCode() != WXK_ESCAPE || !button || !button->IsEnabled()) {
      event.Skip();
      return;
    }
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
  });
}

}  // namespace vigil::widgets
