#include "eventlog/report/dialogs/ui/ok_cancel_buttons.h"

#include "widgets/bitmap_button.h"

#include <wx/sizer.h>

namespace vigil {

wxSizer* NewOkCancelButtons(wxWindow* dialog) {
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  struct Spec {
    int id;
    const char* caption;
    int icon;
  };
  for (const Spec& spec : {Spec{wxID_OK, "OK", 1032}, Spec{wxID_CANCEL, "Cancel", 1050}}) {
    auto* button = new widgets::COXBitmapButton(dialog, spec.id, spec.caption);
    button->SetIconImage(spec.icon);
    button->SizeToContent();
    buttons->Add(button, 0, wxRIGHT, 8);
  }
  return buttons;
}

}  // namespace vigil
