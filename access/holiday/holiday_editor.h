#pragma once
// The holiday editor: a modeless window with a month calendar of day buttons, over a
// table of holiday flags by month and day (no year). Save stores the access holidays,
// Save as writes a ".hol" copy, Save as text writes "Holiday.txt" from the list last
// loaded or stored, and the attendance buttons read and store the attendance holidays
// of the chosen year (storing them also creates the missing attendance day files of
// those days). Enter does nothing; Exit and Esc send EVT_HOLIDAY_CLOSED to the main
// window, which destroys the editor.
#include "access/common/access_tool_window.h"
#include "access/holiday/holiday_table.h"

#include <wx/dialog.h>

class wxChoice;
class wxToggleButton;

namespace vigil {

wxDECLARE_EVENT(EVT_HOLIDAY_CLOSED, wxCommandEvent);

class CHolidayEdit : public wxDialog {
 public:
  static constexpr int IDD = 1013;
  static constexpr int IDC_YEAR = 1334;
  static constexpr int IDC_MONTH = 1287;
  static constexpr int IDC_FIRST_DAY = 1098;
  static constexpr int kDayCells = 42;
  static constexpr int IDC_SAVE = 1304;
  static constexpr int IDC_SAVE_TEXT = 1302;
  static constexpr int IDC_SAVE_AS = 1306;
  static constexpr int IDC_LOAD_DUTY = 1307;
  static constexpr int IDC_SAVE_DUTY = 1305;
  // The buttons' icons.
  static constexpr int kIconSave = 1065, kIconSaveAs = 1066, kIconTextFile = 1036, kIconLoadDuty = 1071,
                       kIconSaveDuty = 1073, kIconExit = 1050;
  static constexpr uint32_t IDS_TITLE = 10293;
  static constexpr int kYears = 10;
  static constexpr int kCurrentYearIndex = 7;

  explicit CHolidayEdit(AccessToolContext context);

  int Year() const { return m_years[size_t(m_nYearIndex)]; }
  int Month() const { return m_nMonth; }
  const HolidayTable& Table() const { return m_holidayTable; }
  wxToggleButton* DayCell(int cell) const { return m_days[size_t(cell)]; }

  // Lays the shown month out on the day cells, and takes their states back.
  void ShowMonth();
  void ReadMonthFromForm();

 private:
  // The first cell and the number of days of the shown month.
  void MonthCells(int& first, int& days) const;
  void BuildListFromTable();
  void Colour(wxToggleButton& cell);
  void OnYearChange(wxCommandEvent& event);
  void OnMonthChange(wxCommandEvent& event);
  void OnDayToggled(wxCommandEvent& event);
  void OnSave(wxCommandEvent& event);
  void OnSaveAs(wxCommandEvent& event);
  void OnSaveText(wxCommandEvent& event);
  void OnSaveDutyHolidays(wxCommandEvent& event);
  void OnLoadDutyHolidays(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnCloseWindow(wxCloseEvent& event);

  AccessToolContext m_context;
  HolidayTable m_holidayTable{};
  HolidayList m_holidayList{};
  int m_nYearIndex = kCurrentYearIndex;
  std::array<int, kYears> m_years{};
  int m_nMonth = 1;
  wxChoice* m_year = nullptr;
  wxChoice* m_month = nullptr;
  std::array<wxToggleButton*, kDayCells> m_days{};
};

}  // namespace vigil
