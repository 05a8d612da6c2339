#pragma once
// The monthly shift editor: a modeless window showing one of the 50 shifts of one
// month, ten days to a page, over its own copy of the month's shifts and the shift
// names. A change of page, shift, year or month takes the page into the copy first; a
// change of month stores the month being left (with the right to change the shifts) and
// loads the new one. Copy and Paste carry one whole shift between shifts and
// months. Save stores the month and the names, Save as writes the binary copy and Text
// the "MonthDuty%02d.txt" listing. Exit and Esc send EVT_WORKTIME_CLOSED to the main
// window, which destroys the editor.
#include "access/common/access_tool_window.h"
#include "attendance/monthduty/monthly_duty_files.h"
#include "attendance/worktime/ui/shift_form.h"

#include <wx/dialog.h>

#include <memory>

class wxButton;
class wxChoice;

namespace vigil::widgets {
class COXStatic;
}

namespace vigil {

class CDlgMonthDuty : public wxDialog {
 public:
  static constexpr int IDD = 1699;
  static constexpr int IDC_SHIFT = 1176;
  static constexpr int IDC_FLEX = 1199;
  static constexpr int IDC_YEAR = 1165;
  static constexpr int IDC_MONTH = 1163;
  static constexpr int IDC_PREVIOUS_DAYS = 1785;
  static constexpr int IDC_NEXT_DAYS = 1784;
  static constexpr int IDC_COPY = 1786;
  static constexpr int IDC_PASTE = 1787;
  static constexpr int IDC_SAVE_TEXT = 1381;
  static constexpr int IDC_SAVE_AS = 1000;
  static constexpr int kRows = 10;
  enum Field { kOn, kBreak, kReturn, kOff, kOvertime, kFieldCount };
  // Control ids of each page row: its label, then hour and minute of each field.
  static const int kRowLabelIds[kRows];
  static int HourId(int row, Field field);
  static int MinuteId(int row, Field field) { return HourId(row, field) + 1; }
  static constexpr uint32_t IDS_TITLE = 10292;

  explicit CDlgMonthDuty(AccessToolContext context);

  int Month() const { return m_nMonth; }
  int Year() const { return m_nYear; }
  int FirstDay() const { return m_nFirstDay; }
  int CurrentShift() const { return m_nShift; }
  const MonthlyDutyTable& Shifts() const { return m_monthlyDuties; }
  const DutyNames& ShiftNames() const { return m_shiftNames; }
  widgets::COXStatic* RowLabel(int row) const { return m_labels[row]; }

 private:
  void LoadMonth();
  void ShowDays();
  void TakeDaysFromForm(int shift);
  static uint16_t& StoredTime(DutyMonthlyRecord& shift, int day, Field field);
  int MonthLength() const;
  void SetMonthAndYear(int month, int year);
  void OnNextDays(wxCommandEvent& event);
  void OnPreviousDays(wxCommandEvent& event);
  void OnShiftChange(wxCommandEvent& event);
  void OnShiftNameKillFocus(wxFocusEvent& event);
  void OnYearChange(wxCommandEvent& event);
  void OnMonthChange(wxCommandEvent& event);
  void OnCopyBuffer(wxCommandEvent& event);
  void OnPasteBuffer(wxCommandEvent& event);
  void OnSave(wxCommandEvent& event);
  void OnSaveAs(wxCommandEvent& event);
  void OnSaveText(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnCloseWindow(wxCloseEvent& event);

  AccessToolContext m_context;
  MonthlyDutyTable m_monthlyDuties{};
  DutyMonthlyRecord m_copyBuffer{};
  DutyNames m_shiftNames{};
  // The shown month and the names were read; otherwise they are not stored back.
  bool m_monthLoaded = false;
  bool m_namesLoaded = false;
  wxChoice* m_year = nullptr;
  wxChoice* m_month = nullptr;
  wxChoice* m_flex = nullptr;
  std::unique_ptr<ShiftBox> m_shiftBox;
  wxWindow* m_save = nullptr;
  wxButton* m_previous = nullptr;
  wxButton* m_next = nullptr;
  widgets::COXStatic* m_labels[kRows] = {};
  TimeFields m_times[kRows][kFieldCount];
  int m_nMonth = 1;
  int m_nYear = 2000;
  int m_nFirstWeekday = 0;
  int m_nFirstDay = 0;
  int m_nShift = 0;
};

}  // namespace vigil
