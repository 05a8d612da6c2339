/*
 * Lays the OK and Cancel icon buttons side by side; their stock wx ids let the owning dialog bind
 * and escape by id.
 */
#include "eventlog/report/dialogs/ui/ok_cancel_buttons.h"

#include "widgets/icon_button.h"

#include <wx/sizer.h>

namespace vigil {

wxSizer* NewOkCancelButtons(wxWindow* dialog) {
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(widgets::NewIconButton(dialog, wxID_OK, "OK", 1032), 0, wxRIGHT, 8);
  buttons->Add(widgets::NewIconButton(dialog, wxID_CANCEL, "Cancel", 1050), 0, wxRIGHT, 8);
  return buttons;
}

}  // namespace vigil
