/*
 * Edits holiday flags, kept by month and day without a year, on a calendar of toggle buttons.
 * ShowMonth copies the table's flags to the buttons, ReadMonthFromForm takes the shown month's
 * ticks back, and BuildListFromTable does that and then turns the table into m_holidayList, the
 * form the store and the files take. Ticks therefore live only in the buttons until one of those
 * two runs. The chosen year sets the weekday positions and the year of the attendance calls.
 */
#include "access/holiday/holiday_editor.h"

#include "access/holiday/holiday_labels.h"
#include "access/holiday/holiday_files.h"
#include "datastore/calendar.h"
#include "eventlog/report/duty_day_file.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "resources/string_table.h"
#include "resources/window_labels.h"
#include "widgets/enable_while.h"
#include "widgets/bitmap_button.h"
#include "widgets/icon_button.h"

#include <cstring>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/datetime.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

namespace vigil {

wxDEFINE_EVENT(EVT_HOLIDAY_CLOSED, wxCommandEvent);

namespace {
// A ticked day is green, any other day grey.
const wxColour kHolidayColour(0, 255, 0);
const wxColour kWorkdayColour(125, 125, 125);
constexpr int kFirstYearBack = 7;

}  // namespace

CHolidayEdit::CHolidayEdit(AccessToolContext context)
    : wxDialog(nullptr, IDD, LoadResString(IDS_TITLE), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_context(std::move(context)) {
  if (!m_context.chooseFile) m_context.chooseFile = &ChooseFileInDataFolder;

  const wxDateTime today = wxDateTime::Today();
  m_year = new wxChoice(this, IDC_YEAR);
  for (int k = 0; k < kYears; ++k) {
    // Row k of the choice and m_years[k] hold the same year. In 2024 the list starts at 2017, and
    // index 7 is 2024.
    m_years[size_t(k)] = today.GetYear() - kFirstYearBack + k;
    m_year->Append(wxString::Format("%04d", m_years[size_t(k)]));
  }
  m_month = new wxChoice(this, IDC_MONTH);
  for (int month = 1; month <= kHolidayMonths; ++month) m_month->Append(wxString::Format("%2d", month));
  // wxDateTime counts months from 0 and m_nMonth from 1, so June is 5 there and 6 here.
  m_nMonth = int(today.GetMonth()) + 1;

  auto* header = new wxBoxSizer(wxHORIZONTAL);
  header->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_LABEL_YEAR)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  header->Add(m_year, 0, wxRIGHT, 16);
  header->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_LABEL_MONTH)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  header->Add(m_month);

  auto* grid = new wxGridSizer(7, wxSize(4, 4));
  // The weekday captions have consecutive string ids, which must follow the order of the columns.
  for (uint32_t day = 0; day < 7; ++day)
    grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_HOLIDAY_WEEKDAY_FIRST + day)), 0, wxALIGN_CENTER);
  // The cells are made once and reused for each month. Their ids run on from IDC_FIRST_DAY, so one
  // ranged Bind serves them all and the array index gives the position in the grid.
  for (int i = 0; i < kDayCells; ++i) {
    m_days[size_t(i)] = new wxToggleButton(this, IDC_FIRST_DAY + i, "  ", wxDefaultPosition, wxSize(44, 34));
    grid->Add(m_days[size_t(i)], 0, wxEXPAND);
  }

  using widgets::NewIconButton;
  auto* save = NewIconButton(this, IDC_SAVE, LoadResString(IDS_LABEL_SAVE), kIconSave);
  auto* saveAs = NewIconButton(this, IDC_SAVE_AS, LoadResString(IDS_LABEL_SAVE_AS), kIconSaveAs);
  auto* saveText = NewIconButton(this, IDC_SAVE_TEXT, LoadResString(IDS_LABEL_TEXT_FILE), kIconTextFile);
  auto* loadDuty = NewIconButton(this, IDC_LOAD_DUTY, LoadResString(IDS_HOLIDAY_LOAD_DUTY), kIconLoadDuty);
  auto* saveDuty = NewIconButton(this, IDC_SAVE_DUTY, LoadResString(IDS_HOLIDAY_SAVE_DUTY), kIconSaveDuty);
  auto* exitButton = NewIconButton(this, wxID_CANCEL, LoadResString(IDS_LABEL_EXIT), kIconExit);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  for (wxWindow* b : {save, saveAs, saveText, loadDuty, saveDuty}) buttons->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
  buttons->AddStretchSpacer();
  buttons->Add(exitButton, 0, wxEXPAND);

  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(header, 0, wxBOTTOM, 10);
  left->Add(grid, 0);
  auto* body = new wxBoxSizer(wxHORIZONTAL);
  body->Add(left, 0, wxALL, 8);
  body->Add(buttons, 0, wxEXPAND | wxALL, 8);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(body, 1, wxEXPAND);
  AddHelpLinks(this, top, m_context.help);
  SetSizerAndFit(top);

  // Enter does nothing; Esc is Exit.
  SetEscapeId(wxID_NONE);
  SetAffirmativeId(wxID_NONE);
  widgets::ClickOnEscape(*this, wxID_CANCEL);

  // The record store reports its own failures. Access holidays that could not be read
  // are never replaced by the empty grid shown for them, nor written out as the list
  // loaded: Save and Save as text stay disabled.
  const bool accessRead = m_context.store->ReadHolidays(m_holidayList);
  // After a failed read this still gives the grid a table to show.
  m_holidayTable = HolidayTableOfList(m_holidayList);
  // Setting a selection from code sends no choice event, so the grid is filled by the ShowMonth
  // call at the end.
  m_year->SetSelection(m_nYearIndex);
  m_month->SetSelection(m_nMonth - 1);

  // Only the access holidays need the tool's level; the attendance buttons stay enabled.
  // Save and the text listing also need the access holidays to have been read: what
  // was not read is never stored.
  widgets::EnableWhile(*saveAs, m_context.canWrite);
  // accessRead is copied into the test and stays fixed while the window lives: loading attendance
  // holidays later does not enable these two buttons.
  for (wxWindow* b : {save, saveText})
    widgets::EnableWhile(*b, [this, accessRead] { return accessRead && m_context.canWrite(); });

  Bind(wxEVT_CHOICE, &CHolidayEdit::OnYearChange, this, IDC_YEAR);
  Bind(wxEVT_CHOICE, &CHolidayEdit::OnMonthChange, this, IDC_MONTH);
  Bind(wxEVT_TOGGLEBUTTON, &CHolidayEdit::OnDayToggled, this, IDC_FIRST_DAY, IDC_FIRST_DAY + kDayCells - 1);
  Bind(wxEVT_BUTTON, &CHolidayEdit::OnSave, this, IDC_SAVE);
  Bind(wxEVT_BUTTON, &CHolidayEdit::OnSaveAs, this, IDC_SAVE_AS);
  Bind(wxEVT_BUTTON, &CHolidayEdit::OnSaveText, this, IDC_SAVE_TEXT);
  Bind(wxEVT_BUTTON, &CHolidayEdit::OnLoadDutyHolidays, this, IDC_LOAD_DUTY);
  Bind(wxEVT_BUTTON, &CHolidayEdit::OnSaveDutyHolidays, this, IDC_SAVE_DUTY);
  Bind(wxEVT_BUTTON, &CHolidayEdit::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, &CHolidayEdit::OnCloseWindow, this);

  // Needs the cells, the table, the year and the month, so it comes after all of them are set.
  ShowMonth();
  Centre();
}

void CHolidayEdit::MonthCells(int& first, int& days) const {
  int month = m_nMonth, day = 1, year = Year();
  // The result is the number of blank cells before day 1. A DayOfWeek of 4 gives 3, so day 1
  // stands in cell 3, counted from 0.
  first = CCalendar::DayOfWeek(month, day, year) - 1;
  // February's length depends on the chosen year.
  days = CCalendar::DaysInMonth(month, year);
}

// SetValue sends no toggle event, so ShowMonth has to call this itself; a click gets here through
// OnDayToggled.
void CHolidayEdit::Colour(wxToggleButton& cell) {
  cell.SetBackgroundColour(cell.GetValue() ? kHolidayColour : kWorkdayColour);
  cell.SetForegroundColour(cell.GetValue() ? *wxBLACK : *wxWHITE);
  cell.Refresh();
}

void CHolidayEdit::ShowMonth() {
  int first = 0, days = 0;
  MonthCells(first, days);
  for (int i = 0; i < kDayCells; ++i) {
    wxToggleButton& cell = *m_days[size_t(i)];
    // With first = 3 and 30 days, cell 2 gives day 0 and is hidden, cell 3 gives day 1, cell 32
    // gives day 30, and cell 33 gives 31 and is hidden.
    const int day = i - first + 1;
    const bool inMonth = day >= 1 && day <= days;
    cell.Enable(inMonth);
    cell.Show(inMonth);
    // A hidden cell keeps its old label and tick, so cells must only be read within the range
    // MonthCells gives.
    if (!inMonth) continue;
    cell.SetLabel(wxString::Format("%2d", day));
    cell.SetValue(m_holidayTable[size_t(m_nMonth - 1)][size_t(day - 1)]);
    Colour(cell);
  }
  Layout();
}

// Month and year must still be those the grid was drawn for, or the ticks land on the wrong days.
void CHolidayEdit::ReadMonthFromForm() {
  int first = 0, days = 0;
  MonthCells(first, days);
  // Days the month lacks keep their flags: with a 28-day February shown, the flag of the 29th is
  // not touched. The cell index is unchecked; a 31-day month with first = 6 reaches cell 36, so
  // there must be at least 37 cells.
  for (int day = 1; day <= days; ++day)
    m_holidayTable[size_t(m_nMonth - 1)][size_t(day - 1)] = m_days[size_t(first + day - 1)]->GetValue();
}

void CHolidayEdit::BuildListFromTable() {
  // Without this step the ticks of the month on screen would be missing from the list.
  ReadMonthFromForm();
  BuildHolidayList(m_holidayTable, m_holidayList);
}

void CHolidayEdit::OnYearChange(wxCommandEvent&) {
  // The table has no year: the days only move to their weekdays, and ticks that no
  // month change or store took are replaced by the table's flags.
  m_nYearIndex = m_year->GetSelection();
  ShowMonth();
}

void CHolidayEdit::OnMonthChange(wxCommandEvent&) {
  // Must come before m_nMonth changes; otherwise June's ticks would be written over July's flags.
  ReadMonthFromForm();
  m_nMonth = m_month->GetSelection() + 1;
  ShowMonth();
}

void CHolidayEdit::OnDayToggled(wxCommandEvent& event) {
  // Only the colour follows a click; the table takes the tick later.
  if (auto* cell = wxDynamicCast(event.GetEventObject(), wxToggleButton)) Colour(*cell);
}

void CHolidayEdit::OnSave(wxCommandEvent&) {
  BuildListFromTable();
  m_context.store->WriteHolidays(m_holidayList);
}

void CHolidayEdit::OnSaveAs(wxCommandEvent&) {
  const wxString path = m_context.chooseFile(this, {true, "*.hol", "hol", "Holiday Database(*.hol)|*.hol"});
  if (path.empty()) return;
  // Done only once a path is chosen, so a cancelled dialog leaves m_holidayList, which the text
  // export writes, as it was.
  BuildListFromTable();
  TextFormError error;
  if (!SaveHolidayDatabase(m_holidayList, path, error))
    AfxMessageBox("Holidays not saved.\n" + error.Describe(), MB_OK | MB_ICONERROR);
}

void CHolidayEdit::OnSaveText(wxCommandEvent&) {
  const wxString path = m_context.chooseFile(this, {true, "Holiday.txt", "txt", "Holiday TextFile(*.txt)|*.txt"});
  if (path.empty()) return;
  // The list last loaded or stored; ticks not stored since are not in it.
  TextFormError error;
  if (!ExportHolidayText(m_holidayList, path, error))
    AfxMessageBox("Holidays not exported.\n" + error.Describe(), MB_OK | MB_ICONERROR);
}

void CHolidayEdit::OnSaveDutyHolidays(wxCommandEvent&) {
  // The attendance holidays come from the same grid and list as the access holidays.
  BuildListFromTable();
  const wxString folder = AppProfile().GetProfileString("Files", "Server");
  TextFormError error;
  // Without a folder the day files are not attempted, since there is nowhere to put them.
  if (folder.empty()) {
    AfxMessageBox("No attendance folder is set (\"Files\"/\"Server\"); the attendance day files were not created.",
                  MB_OK | MB_ICONERROR);
  } else if (!EnsureHolidayDutyFiles(m_holidayList, Year(), folder, DutyDayRecordCount(m_context.store->m_nMaxUsers),
                                     error)) {
    AfxMessageBox("Attendance day file not created.\n" + error.Describe(), MB_OK | MB_ICONERROR);
  }
  // Runs whatever became of the day files: a missing folder or a failed file is told above but
  // does not keep the holidays from being stored for the chosen year.
  m_context.store->WriteHolidayDuty(m_holidayList, Year());
}

void CHolidayEdit::OnLoadDutyHolidays(wxCommandEvent&) {
  // A read that fails (told by the record store) leaves the list and the grid as they
  // were.
  HolidayList read{};
  if (!m_context.store->ReadHolidayDuty(read, Year())) return;
  // HolidayList is a plain array, which cannot be assigned, so its bytes are copied.
  std::memcpy(m_holidayList, read, sizeof m_holidayList);
  // The loaded days replace the grid's flags in all months, along with ticks not yet stored. A
  // later Save would store them as access holidays.
  m_holidayTable = HolidayTableOfList(m_holidayList);
  ShowMonth();
}

// Not skipping the event keeps wxDialog from hiding the window itself; it stays until the receiver
// of the event acts.
void CHolidayEdit::OnCancel(wxCommandEvent&) { PostToolClosed(m_context, EVT_HOLIDAY_CLOSED); }

void CHolidayEdit::OnCloseWindow(wxCloseEvent& event) {
  // The window's close box is Exit; without a main window the editor goes itself.
  if (!PostToolClosed(m_context, EVT_HOLIDAY_CLOSED)) event.Skip();
}

}  // namespace vigil
