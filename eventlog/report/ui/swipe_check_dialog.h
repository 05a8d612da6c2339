#pragma once
// The swipe check dialog of the event view: the kind of list (users without a swipe,
// or the last swipe of each user), the address range, the day, an optional time limit
// and up to four departments of each level. OK saves the settings, writes the day's
// list and opens it; a failure is reported and the dialog stays open.
#include "eventlog/report/swipe_check.h"

#include <wx/dialog.h>

#include <array>
#include <functional>
#include <vector>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioBox;
class wxTextCtrl;

namespace vigil {

namespace widgets {
class MinutePicker;
}  // namespace widgets

// Both the connection and the lookup are required.
struct SwipeCheckSources {
  int dbMode = 0;
  ZOdbcConnection* conn = nullptr;
  EventLookup* lookup = nullptr;
  std::vector<wxString> depNames, dep2Names;  // the 500 names of each level
  wxString userFile;                          // "Files"/"UserCards"
  wxString eventFolder;                       // "Files"/"Server"
  wxString dataFolder;                        // "Files"/"Path": the list goes there
  // The day file the operator chose; empty when cancelled. Null: a file dialog.
  std::function<wxString(wxWindow* parent, const wxString& folder)> chooseDayFile;
  // Shows the written list. Null: the operator's text editor.
  std::function<void(const wxString& path)> showFile;
};

class DlgUserEvent : public wxDialog {
 public:
  static constexpr int IDD = 1728;
  static constexpr int IDC_EVENT_SEL = 2037;  // the kind of list
  static constexpr int IDC_RANGE = 2124;
  static constexpr int IDC_CARD_START = 1096, IDC_CARD_END = 1097;
  static constexpr int IDC_DAY = 2127;
  static constexpr int IDC_CHECK_TIME_LIMIT = 1149;
  // The time picker of the limit time.
  static constexpr int IDC_TIME_LIMIT = 1544;
  static constexpr int IDC_CHECK_DEP = 2110, IDC_CHECK_SUB_DEP = 1154;
  static constexpr std::array<int, 4> kDepIds = {2111, 1204, 1205, 1206};
  static constexpr std::array<int, 4> kSubDepIds = {2119, 2120, 2121, 2122};

  DlgUserEvent(wxWindow* parent, Profile& profile, SwipeCheckSources sources);

  // The settings as the controls show them; false (with the range message) when an
  // address is outside 0 to 14999.
  bool TakeControlValues(SwipeCheckSettings& settings);
  // Takes the day from a chosen day file's name; false when it is not "%04d%02d%02d".
  bool ChooseDay(const wxString& dayFile);

 private:
  void OnChooseDay(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);
  void ShowDay();

  Profile& m_profile;
  SwipeCheckSources m_src;
  SwipeCheckSettings m_settings;
  wxRadioBox* m_kind = nullptr;
  wxCheckBox* m_range = nullptr;
  wxTextCtrl* m_cardStart = nullptr;
  wxTextCtrl* m_cardEnd = nullptr;
  wxButton* m_day = nullptr;
  wxCheckBox* m_timeLimit = nullptr;
  widgets::MinutePicker* m_time = nullptr;
  wxCheckBox* m_checkDep = nullptr;
  wxCheckBox* m_checkSubDep = nullptr;
  std::array<wxChoice*, 4> m_dep{}, m_subDep{};
};

}  // namespace vigil
