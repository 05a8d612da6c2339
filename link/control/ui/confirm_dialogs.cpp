/*
 * Builds and runs the modal acknowledgement boxes for alarm and error events. The base class lays
 * out a picture above one confirm button, and each derived class gives the button its own image
 * and then fixes the window size. ConfirmEvent asks ConfirmationsFor which boxes are due and runs
 * them in turn.
 */
#include "link/control/ui/confirm_dialogs.h"

#include <wx/sizer.h>
#include <wx/statbmp.h>

#include "widgets/bitmap_button.h"
#include "widgets/icon_resources.h"

namespace vigil {

namespace {

constexpr int kPictureSize = 96;

}  // namespace

// Leaves the window unsized, because the button's size is known only once a derived constructor
// has set its image.
ConfirmationDialog::ConfirmationDialog(wxWindow* parent, int templateId, const wxString& picture)
    : wxDialog(parent, templateId, wxString()) {
  auto* image = new wxStaticBitmap(
      this, wxID_ANY, widgets::LoadIconResource(picture, wxSize(kPictureSize, kPictureSize)));
  m_confirm = new widgets::COXBitmapButton(this, IDC_CONFIRM, wxString());
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(image, 0, wxALIGN_CENTER | wxALL, 16);
  top->Add(m_confirm, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxBOTTOM, 16);
  SetSizer(top);
  // Confirm ends the dialog; closing the window, or Escape, ends it as Cancel.
  m_confirm->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(IDC_CONFIRM); });
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE)
      Close();
    else
      event.Skip();
  });
}

DlgConfirmAlarm::DlgConfirmAlarm(wxWindow* parent)
    : ConfirmationDialog(parent, IDD, wxString::Format("%d", int(IDB_PICTURE))) {
  // The order matters: image, button size, window size, then centring, which needs the final size.
  m_confirm->SetAviImage(IDR_ANIMATION, wxString(), true);
  m_confirm->SizeToContent();
  GetSizer()->SetSizeHints(this);
  CentreOnScreen();
}

DlgConfirmError::DlgConfirmError(wxWindow* parent)
    : ConfirmationDialog(parent, IDD, wxString::Format("%d", int(IDB_PICTURE))) {
  m_confirm->SetIconImage(IDI_CONFIRM);
  m_confirm->SizeToContent();
  GetSizer()->SetSizeHints(this);
  CentreOnScreen();
}

// Any result other than the confirm button's id counts as Closed.
ConfirmationAnswer RunConfirmation(ConfirmationDialog& dialog) {
  return dialog.ShowModal() == ConfirmationDialog::IDC_CONFIRM ? ConfirmationAnswer::Confirmed
                                                               : ConfirmationAnswer::Closed;
}

// Each dialog lives only for its own turn of the loop, so the next appears after the previous one
// is answered. Two kinds asked for give two answers.
std::vector<ConfirmationAnswer> ConfirmEvent(bool isAlarm, bool isError,
                                             const ConfirmationSettings& settings) {
  std::vector<ConfirmationAnswer> answers;
  for (ConfirmationKind kind : ConfirmationsFor(isAlarm, isError, settings)) {
    if (kind == ConfirmationKind::Alarm) {
      DlgConfirmAlarm dialog;
      answers.push_back(RunConfirmation(dialog));
    } else {
      DlgConfirmError dialog;
      answers.push_back(RunConfirmation(dialog));
    }
  }
  return answers;
}

}  // namespace vigil
