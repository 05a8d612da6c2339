/*
 * Selects one kind's radio button and then raises its click event itself, because SetValue changes
 * the button without sending the event the dialog handles.
 */
#include "card_data_dialog_steps.h"

#include "access/readercard/ui/reader_card_data_dialog.h"

#include <wx/radiobut.h>

namespace vigil::test {

void ChooseCardDataKind(wxDialog& dialog, int kind) {
  auto* radio = wxDynamicCast(dialog.FindWindow(C408HRDWR::IDC_KIND0 + kind), wxRadioButton);
  if (!radio) return;
  radio->SetValue(true);
  wxCommandEvent click(wxEVT_RADIOBUTTON, radio->GetId());
  click.SetEventObject(radio);
  radio->GetEventHandler()->ProcessEvent(click);
}

}  // namespace vigil::test
