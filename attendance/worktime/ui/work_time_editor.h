#pragma once
// The weekly shift editor: a modeless window showing one of the 50 weekly shifts at a
// time (name, flex offset, and for each weekday the on-duty time, the lunch break, the
// off-duty time and the start of overtime) over its own copy of the shifts and their
// names. A shift change takes the form into the shift that was shown, with the day's
// times put in order; Save stores the shifts and names, Save as writes the binary copy
// and Text the "DutyTime" listing. Enter does nothing; Exit and Esc send
// EVT_WORKTIME_CLOSED to the main window, which destroys the editor.
#include "access/common/access_tool_window.h"
#include "attendance/worktime/ui/shift_form.h"
#include "attendance/worktime/weekly_duty_files.h"

#include <wx/dialog.h>

#include <memory>

class wxChoice;

namespace vigil {

wxDECLARE_EVENT(EVT_WORKTIME_CLOSED, wxCommandEvent);

class CWorkTime : public wxDialog {
 public:
  static constexpr int IDD = 1015;
  static constexpr int IDC_SHIFT = 1176;
  static constexpr int IDC_FLEX = 1199;
  static constexpr int IDC_ON_HOUR = 1631;      // + weekday, Sunday 0
  static constexpr int IDC_ON_MINUTE = 1638;
  static constexpr int IDC_BREAK_HOUR = 1851;
  static constexpr int IDC_BREAK_MINUTE = 1859;
  static constexpr int IDC_RETURN_HOUR = 1866;
  static constexpr int IDC_RETURN_MINUTE = 1873;
  static constexpr int IDC_OFF_HOUR = 1645;
  static constexpr int IDC_OFF_MINUTE = 1652;
  static constexpr int IDC_OVERTIME_HOUR = 1659;
  static constexpr int IDC_OVERTIME_MINUTE = 1666;
  static constexpr int IDC_SAVE = 1304;
  static constexpr int IDC_SAVE_AS = 1306;
  static constexpr int IDC_SAVE_TEXT = 1303;
  static constexpr int IDC_LINK_PDF = 2344;  // then FAQ 2345 and VIDEO 2346
  static constexpr uint32_t IDS_TITLE = 10292;

  explicit CWorkTime(AccessToolContext context);

  int CurrentShift() const { return m_nShift; }
  const WeeklyDutyTable& Shifts() const { return m_weeklyDuties; }
  const DutyNames& ShiftNames() const { return m_shiftNames; }

 private:
  enum Field { kOn, kBreak, kReturn, kOff, kOvertime, kFieldCount };

  void ShowShift();
  void TakeShiftFromForm(int shift);
  uint16_t& StoredTime(DutyWeeklyRecord& shift, int weekday, Field field);
  void OnShiftChange(wxCommandEvent& event);
  void OnShiftNameKillFocus(wxFocusEvent& event);
  void OnSave(wxCommandEvent& event);
  void OnSaveAs(wxCommandEvent& event);
  void OnSaveText(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnCloseWindow(wxCloseEvent& event);

  AccessToolContext m_context;
  WeeklyDutyTable m_weeklyDuties{};
  DutyNames m_shiftNames{};
  std::unique_ptr<ShiftBox> m_shiftBox;
  wxChoice* m_flex = nullptr;
  TimeFields m_times[7][kFieldCount];
  int m_nShift = 0;
};

}  // namespace vigil
