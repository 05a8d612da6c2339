#pragma once
// The report options dialog: the user-address range, the date and time window, the
// department, door-group and door filters, the kinds of messages shown, the search
// criteria, the attendance filters, the similar-name filter, the I/O point ranges and
// the leave types the statistics report counts. It reads every option from the profile
// when it opens and writes them back only when the confirm button is pressed and every
// number is in range; the Enter key does not close it, any other close saves nothing.
#include "eventlog/report/view_sel_lists.h"
#include "eventlog/report/view_sel_values.h"

#include <wx/dialog.h>

#include <array>
#include <functional>

class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxTextCtrl;

namespace vigil {

namespace widgets {
class DayPicker;
class MinutePicker;
}  // namespace widgets

class CMsgViewSel : public wxDialog {
 public:
  enum ControlId {
    IDC_CARD_START = 1096,
    IDC_CARD_END = 1097,
    IDC_START_DATE = 1534,
    IDC_END_DATE = 1533,
    IDC_START_TIME = 1544,
    IDC_END_TIME = 1537,
    IDC_DEPARTMENT = 1203,
    IDC_DEPARTMENT2 = 1204,
    IDC_DOOR_GROUP = 2217,
    IDC_DOOR_GROUP2 = 2218,
    IDC_FIRST_DOOR = 1215,
    IDC_SEARCH_FORWARD = 1513,
    IDC_SEARCH_BACKWARD = 1515,
    IDC_SIMILAR_STRING = 1930,
    IDC_FIRST_POINT_START = 2188,
    IDC_FIRST_POINT_END = 2191,
    IDC_FIRST_LEAVE_TYPE = 1953,
    IDC_ABNORMAL_RULES = 2069,
    // Window ids stay below 32767, so the confirm button is not a command id.
    IDC_CONFIRM = 3000,
    IDC_LINK_PDF = 2338,
    IDC_LINK_FAQ = 2339,
    IDC_LINK_VIDEO = 2340,
  };

  // `openAbnormalRules` runs the abnormal-message rules dialog; without it that button
  // is disabled.
  CMsgViewSel(wxWindow* parent, Profile& profile, ViewSelLists lists,
              std::function<void()> openAbnormalRules = {});

  // What the confirm button does: takes the controls, normalises and saves them, and
  // ends the dialog with wxID_OK. False (the dialog stays open, nothing saved) when a
  // number is out of range or the profile cannot be written; both are reported.
  bool Confirm();

 private:
  void CreateControls();
  wxSizer* CreateRangeControls();
  wxSizer* CreateFilterControls();
  wxSizer* CreateSwitchControls();
  wxSizer* CreatePointControls();
  wxSizer* CreateLeaveTypeControls();
  wxSizer* CreateLinks();
  // The controls' values; false with the range message when a number is out of range.
  bool TakeControlValues(ViewSelValues& values);

  Profile& m_profile;
  ViewSelLists m_lists;
  std::function<void()> m_openAbnormalRules;
  ViewSelValues m_values;
  wxTextCtrl* m_cardStart = nullptr;
  wxTextCtrl* m_cardEnd = nullptr;
  widgets::DayPicker* m_startDate = nullptr;
  widgets::DayPicker* m_endDate = nullptr;
  widgets::MinutePicker* m_startTime = nullptr;
  widgets::MinutePicker* m_endTime = nullptr;
  wxChoice* m_department = nullptr;
  wxChoice* m_department2 = nullptr;
  wxChoice* m_doorGroup = nullptr;
  wxChoice* m_doorGroup2 = nullptr;
  std::array<wxChoice*, kViewSelDoors> m_doors{};
  std::array<wxCheckBox*, kViewSelSwitches.size()> m_switches{};
  wxRadioButton* m_searchForward = nullptr;
  wxRadioButton* m_searchBackward = nullptr;
  wxTextCtrl* m_similarString = nullptr;
  std::array<wxTextCtrl*, kViewSelPointRanges> m_pointStart{}, m_pointEnd{};
  std::array<wxCheckBox*, kViewSelLeaveTypes> m_leaveTypes{};
};

// Runs the dialog over the profile and the lists of `store`, without a parent window,
// with its button for the abnormal-message rules; true when the options were confirmed
// and saved.
bool RunReportOptionsDialog(Profile& profile, CClientRecordStore& store);

}  // namespace vigil
