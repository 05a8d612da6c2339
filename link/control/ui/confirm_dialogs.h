#pragma once
// The acknowledgement dialogs of live alarm and error events: a picture and one confirm
// button, no caption text. Each blocks until the operator confirms or closes it.
#include <wx/dialog.h>

#include <vector>

#include "link/control/event_confirmation.h"

namespace vigil {

namespace widgets {
class COXBitmapButton;
}

// What the operator did with a confirmation dialog.
enum class ConfirmationAnswer { Confirmed, Closed };

class ConfirmationDialog : public wxDialog {
 public:
  static constexpr int IDC_CONFIRM = 1;
  widgets::COXBitmapButton* ConfirmButton() const { return m_confirm; }

 protected:
  ConfirmationDialog(wxWindow* parent, int templateId, const wxString& picture);
  widgets::COXBitmapButton* m_confirm = nullptr;
};

class DlgConfirmAlarm : public ConfirmationDialog {
 public:
  enum { IDD = 1692, IDB_PICTURE = 1679, IDR_ANIMATION = 1373 };
  explicit DlgConfirmAlarm(wxWindow* parent = nullptr);
};

class DlgConfirmError : public ConfirmationDialog {
 public:
  enum { IDD = 1693, IDB_PICTURE = 1678, IDI_CONFIRM = 1032 };
  explicit DlgConfirmError(wxWindow* parent = nullptr);
};

// Runs one dialog modally and tells how it ended.
ConfirmationAnswer RunConfirmation(ConfirmationDialog& dialog);

// Shows, one after the other, the dialogs that the event asks for with these settings;
// the answers in the order shown (empty when none was asked for).
std::vector<ConfirmationAnswer> ConfirmEvent(bool isAlarm, bool isError,
                                             const ConfirmationSettings& settings);

}  // namespace vigil
