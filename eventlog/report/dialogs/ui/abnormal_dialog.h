#pragma once
// The abnormal-event rules dialog ("異常訊息定義"): the event kinds that count as
// abnormal, the longest interval between a user's entry and exit within the monitored
// period, and four windows with their prompts. OK writes every rule to the profile; an
// interval outside 0 to 1440 minutes is refused and the dialog stays open; Cancel writes
// nothing. The controls carry the dialog's control ids.
#include "eventlog/report/dialogs/abnormal_rules.h"

#include <wx/dialog.h>

#include <array>

class wxCheckBox;
class wxTextCtrl;

namespace vigil {

namespace widgets {
class MinutePicker;
}

class Profile;

class CDlgAbnormal : public wxDialog {
 public:
  CDlgAbnormal(wxWindow* parent, Profile& profile);

  // The rules as the controls show them; false (after the range message) when the
  // interval is not a number from 0 to 1440.
  bool TakeControlValues(AbnormalRules& rules) const;

 private:
  void OnOK(wxCommandEvent& event);

  Profile& m_profile;
  std::array<wxCheckBox*, 7> m_kinds{};  // invalid card ... interval, in the rules' order
  wxTextCtrl* m_interval = nullptr;
  wxTextCtrl* m_intervalPrompt = nullptr;
  widgets::MinutePicker* m_interStart = nullptr;
  widgets::MinutePicker* m_interEnd = nullptr;
  std::array<wxCheckBox*, 4> m_zoneChecks{};
  std::array<widgets::MinutePicker*, 4> m_zoneStart{}, m_zoneEnd{};
  std::array<wxTextCtrl*, 4> m_prompts{};
};

}  // namespace vigil
