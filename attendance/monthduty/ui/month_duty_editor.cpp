/*
 * Edits one month of shifts, ten days at a time. m_monthlyDuties holds the whole month for all
 * shifts, and the controls are a window on it, placed by m_nShift and m_nFirstDay. Handlers that
 * move the window first call TakeDaysFromForm, while those two members still describe what is on
 * screen, then change them and call ShowDays. Edits therefore gather in memory; the record store
 * is written by OnSave and when the operator leaves a month. The two file exports write the tables
 * in memory, stored or not.
 */
#include "attendance/monthduty/ui/month_duty_editor.h"

#include "attendance/worktime/ui/work_time_labels.h"
#include "datastore/calendar.h"
#include "attendance/monthduty/month_duty_pages.h"
#include "attendance/worktime/duty_time_fields.h"
#include "attendance/worktime/ui/work_time_editor.h"
#include "platform/message_box.h"
#include "resources/string_table.h"
#include "resources/window_labels.h"
#include "widgets/enable_while.h"
#include "widgets/icon_button.h"
#include "widgets/colour_static.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datetime.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace vigil {

namespace {

const char* const kWeekdayLabels[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
// The overtime hour ids do not follow from the row label ids as the other fields do, so they are
// listed by row.
const int kOvertimeHourIds[CDlgMonthDuty::kRows] = {1837, 1727, 1738, 1749, 1760, 1771, 1782, 1804, 1815, 1826};
const wxColour kSundayColour(200, 0, 0);
const wxColour kSaturdayColour(0, 200, 0);
constexpr int kCopyIcon = 1701;
constexpr int kPasteIcon = 1702;
constexpr int kSaveIcon = 1032;
constexpr int kSaveAsIcon = 1066;
constexpr int kTextIcon = 1036;
constexpr int kExitIcon = 1050;

// Weekday 0 (Sunday) to 6 of day 1 of the month.
int FirstWeekdayOf(int year, int month) {
  int day = 1;
  // DayOfWeek counts Sunday as 1; subtracting 1 makes the result an index into kWeekdayLabels.
  return CCalendar::DayOfWeek(month, day, year) - 1;
}

}  // namespace

const int CDlgMonthDuty::kRowLabelIds[kRows] = {1718, 1729, 1740, 1751, 1762, 1773, 1795, 1806, 1817, 1828};

int CDlgMonthDuty::HourId(int row, Field field) {
  if (field == kOvertime) return kOvertimeHourIds[row];
  // Hour ids are two apart, starting after the row's label: label 1718 gives 1719, 1721, 1723 and
  // 1725 for field values 0 to 3.
  return kRowLabelIds[row] + 1 + 2 * int(field);
}

CDlgMonthDuty::CDlgMonthDuty(AccessToolContext context)
    : wxDialog(nullptr, IDD, LoadResString(IDS_TITLE), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_context(std::move(context)) {
  // A caller may supply its own file chooser; otherwise the standard one is used.
  if (!m_context.chooseFile) m_context.chooseFile = &ChooseFileInDataFolder;
  const wxDateTime today = wxDateTime::Now();
  m_nYear = today.GetYear();
  m_nMonth = int(today.GetMonth()) + 1;
  m_nFirstWeekday = FirstWeekdayOf(m_nYear, m_nMonth);
  // Both results are kept because a table that could not be read must not be saved over the stored
  // one.
  m_monthLoaded = m_context.store->ReadMonthlyDuties(m_monthlyDuties, m_nMonth);
  m_namesLoaded = m_context.store->ReadDutyNames(m_shiftNames);

  m_year = new wxChoice(this, IDC_YEAR);
  for (int y = m_nYear - 1; y <= m_nYear + 1; ++y) m_year->Append(wxString::Format("%04d", y));
  // The list holds last year, this year and next year, so position 1 is the current year.
  m_year->SetSelection(1);
  m_month = new wxChoice(this, IDC_MONTH);
  for (int m = 1; m <= 12; ++m) m_month->Append(wxString::Format("%2d", m));
  m_month->SetSelection(m_nMonth - 1);
  m_flex = new wxChoice(this, IDC_FLEX);
  // List positions match the indexes of kFlexOffsets; TakeDaysFromForm relies on this to turn the
  // selection back into an offset.
  for (uint16_t offset : kFlexOffsets) m_flex->Append(HoursMinutesText(offset));
  m_shiftBox = std::make_unique<ShiftBox>(this, IDC_SHIFT, m_shiftNames);

  auto* head = new wxBoxSizer(wxHORIZONTAL);
  const auto addLabelled = [this, head](uint32_t label, wxWindow* control) {
    head->Add(new wxStaticText(this, wxID_ANY, LoadResString(label)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    head->Add(control, 0, wxRIGHT, 12);
  };
  addLabelled(IDS_LABEL_YEAR, m_year);
  addLabelled(IDS_LABEL_MONTH, m_month);
  addLabelled(IDS_WORKTIME_SHIFT, m_shiftBox->Control());
  addLabelled(IDS_WORKTIME_FLEX, m_flex);

  auto* grid = new wxFlexGridSizer(kFieldCount + 1, wxSize(14, 5));
  // The empty cell stands above the column of day labels.
  grid->AddSpacer(0);
  for (uint32_t field = 0; field < 5; ++field)
    grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_WORKTIME_FIELD_FIRST + field)));
  for (int r = 0; r < kRows; ++r) {
    // Italic day labels coloured by weekday; sized for the widest weekday.
    m_labels[r] = new widgets::COXStatic;
    m_labels[r]->Create("00-WED", widgets::SS_LEFT, wxRect(), this, kRowLabelIds[r]);
    wxFont italic = m_labels[r]->GetFont();
    italic.SetStyle(wxFONTSTYLE_ITALIC);
    m_labels[r]->CreateTextFont(&italic, false);
    m_labels[r]->SetInitialSize();
    grid->Add(m_labels[r], 0, wxALIGN_CENTER_VERTICAL);
    for (int f = 0; f < kFieldCount; ++f)
      m_times[r][f] = AddTimeFields(this, grid, HourId(r, Field(f)), MinuteId(r, Field(f)), false);
  }

  m_previous = new wxButton(this, IDC_PREVIOUS_DAYS, "<<");
  m_next = new wxButton(this, IDC_NEXT_DAYS, ">>");
  wxWindow* copy = widgets::NewIconButton(this, IDC_COPY, LoadResString(IDS_LABEL_COPY), kCopyIcon,
                                          LoadResString(IDS_WORKTIME_COPY_TIP));
  wxWindow* paste = widgets::NewIconButton(this, IDC_PASTE, LoadResString(IDS_LABEL_PASTE), kPasteIcon,
                                           LoadResString(IDS_WORKTIME_PASTE_TIP));
  m_save = widgets::NewIconButton(this, wxID_OK, LoadResString(IDS_LABEL_SAVE), kSaveIcon);
  wxWindow* saveAs = widgets::NewIconButton(this, IDC_SAVE_AS, LoadResString(IDS_LABEL_SAVE_AS), kSaveAsIcon);
  wxWindow* saveText = widgets::NewIconButton(this, IDC_SAVE_TEXT, LoadResString(IDS_LABEL_TEXT_FILE), kTextIcon);
  wxWindow* exitButton = widgets::NewIconButton(this, wxID_CANCEL, LoadResString(IDS_LABEL_EXIT), kExitIcon);
  auto* paging = new wxBoxSizer(wxHORIZONTAL);
  for (wxWindow* b : {static_cast<wxWindow*>(m_previous), static_cast<wxWindow*>(m_next), copy, paste})
    paging->Add(b, 0, wxRIGHT, 6);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  for (wxWindow* b : {m_save, saveAs, saveText}) buttons->Add(b, 0, wxRIGHT, 6);
  buttons->AddStretchSpacer();
  buttons->Add(exitButton);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(head, 0, wxALL, 8);
  top->Add(grid, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
  top->Add(paging, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
  top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizerAndFit(top);
  widgets::ClickOnEscape(*this, wxID_CANCEL);

  // The writing buttons follow the operator's right of the moment; saving also needs the
  // month and the shift names read.
  widgets::EnableWhile(*m_save, [this] { return m_context.canWrite() && m_monthLoaded && m_namesLoaded; });
  // Writing files needs the operator's right but not a successful read of the tables.
  for (wxWindow* b : {saveAs, saveText}) widgets::EnableWhile(*b, m_context.canWrite);
  // This is decided once, at opening; the places that take a typed name ask for the right again.
  if (!m_context.canWrite()) m_shiftBox->SetRenameAllowed(false);

  Bind(wxEVT_BUTTON, &CDlgMonthDuty::OnPasteBuffer, this, IDC_PASTE);
  Bind(wxEVT_BUTTON, &CDlgMonthDuty::OnCopyBuffer, this, IDC_COPY);
  Bind(wxEVT_COMBOBOX, &CDlgMonthDuty::OnShiftChange, this, IDC_SHIFT);
  // Focus events do not travel up to the parent window, so this handler is bound to the control
  // itself.
  m_shiftBox->Control()->Bind(wxEVT_KILL_FOCUS, &CDlgMonthDuty::OnShiftNameKillFocus, this);
  Bind(wxEVT_BUTTON, &CDlgMonthDuty::OnNextDays, this, IDC_NEXT_DAYS);
  Bind(wxEVT_BUTTON, &CDlgMonthDuty::OnPreviousDays, this, IDC_PREVIOUS_DAYS);
  Bind(wxEVT_CHOICE, &CDlgMonthDuty::OnYearChange, this, IDC_YEAR);
  Bind(wxEVT_CHOICE, &CDlgMonthDuty::OnMonthChange, this, IDC_MONTH);
  Bind(wxEVT_BUTTON, &CDlgMonthDuty::OnSave, this, wxID_OK);
  Bind(wxEVT_BUTTON, &CDlgMonthDuty::OnSaveAs, this, IDC_SAVE_AS);
  Bind(wxEVT_BUTTON, &CDlgMonthDuty::OnSaveText, this, IDC_SAVE_TEXT);
  Bind(wxEVT_BUTTON, &CDlgMonthDuty::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, &CDlgMonthDuty::OnCloseWindow, this);

  m_nFirstDay = 0;
  ShowDays();
  // Until something is copied, pasting gives shift 0 as it was when the dialog opened.
  m_copyBuffer = m_monthlyDuties[0];
  Centre();
}

int CDlgMonthDuty::MonthLength() const {
  // Local copies keep this const method from passing its members to the calendar call.
  int month = m_nMonth, year = m_nYear;
  return CCalendar::DaysInMonth(month, year);
}

// Maps a form field to its place in the record. Returning a reference lets ShowDays read and
// TakeDaysFromForm write through the same mapping, so the two cannot disagree. kOvertime, and
// kFieldCount, which is no real field, fall through to ovtOn.
uint16_t& CDlgMonthDuty::StoredTime(DutyMonthlyRecord& shift, int day, Field field) {
  DutyMonthlyRecord::Day& times = shift.day[day];
  switch (field) {
    case kOn: return times.on;
    case kBreak: return times.breakStart;
    case kReturn: return times.breakEnd;
    case kOff: return times.off;
    case kOvertime:
    case kFieldCount: break;
  }
  return times.ovtOn;
}

void CDlgMonthDuty::ShowDays() {
  // Only the first page is handled here; on later pages the paging handlers set the buttons.
  if (m_nFirstDay == 0) {
    m_previous->Disable();
    m_next->Enable();
  }
  m_flex->SetSelection(FlexOffsetIndex(m_monthlyDuties[m_nShift].flexible));
  for (int r = 0; r < kRows; ++r) {
    const int day = m_nFirstDay + r;
    for (int f = 0; f < kFieldCount; ++f) m_times[r][f].Show(StoredTime(m_monthlyDuties[m_nShift], day, Field(f)));
    // With the 1st on a Wednesday m_nFirstWeekday is 3, so day index 4 gives (4 + 3) % 7 = 0,
    // shown as "05-SUN" in the Sunday colour.
    const int weekday = (day + m_nFirstWeekday) % 7;
    m_labels[r]->SetLabel(wxString::Format("%02d-%s", day + 1, kWeekdayLabels[weekday]));
    m_labels[r]->SetForegroundColor(weekday == 0 ? kSundayColour : weekday == 6 ? kSaturdayColour : *wxBLACK, true);
  }
}

// Copies the visible page, the flex offset and the typed name into memory for `shift`. Call it
// before changing m_nFirstDay, or the times land on the wrong days. Days outside the page are left
// alone.
void CDlgMonthDuty::TakeDaysFromForm(int shift) {
  DutyMonthlyRecord& record = m_monthlyDuties[shift];
  // Without a selection the index is -1; it is raised to 0, so the first offset is taken.
  record.flexible = kFlexOffsets[std::max(m_flex->GetSelection(), 0)];
  for (int r = 0; r < kRows; ++r)
    for (int f = 0; f < kFieldCount; ++f) StoredTime(record, m_nFirstDay + r, Field(f)) = m_times[r][f].Take();
  if (m_context.canWrite()) m_shiftBox->TakeTypedName(m_shiftNames, shift);
}

void CDlgMonthDuty::OnNextDays(wxCommandEvent&) {
  m_previous->Enable();
  const int length = MonthLength();
  // On the last page there is nowhere to go, so the handler returns before taking the form or
  // redrawing it.
  if (IsLastPage(m_nFirstDay, length)) return;
  TakeDaysFromForm(m_nShift);
  m_nFirstDay = NextPageFirstDay(m_nFirstDay, length);
  // In a 30-day month the third step lands on 20, where 20 + 10 reaches the month's end, and the
  // button goes off.
  if (IsLastPage(m_nFirstDay, length)) m_next->Disable();
  ShowDays();
}

void CDlgMonthDuty::OnPreviousDays(wxCommandEvent&) {
  m_next->Enable();
  TakeDaysFromForm(m_nShift);
  // Steps back need not retrace the steps forward: from 20 the pages start at 13, 6 and 0.
  // ShowDays disables the button at 0.
  m_nFirstDay = PreviousPageFirstDay(m_nFirstDay);
  ShowDays();
}

void CDlgMonthDuty::OnShiftChange(wxCommandEvent&) {
  // m_nShift is still the shift being left, so its edits go there and not to the newly chosen one.
  TakeDaysFromForm(m_nShift);
  const int chosen = m_shiftBox->Selection();
  // Without a listed choice the editor stays on its shift, and the box is set back to it below.
  // The page of days is kept.
  if (chosen != wxNOT_FOUND) m_nShift = chosen;
  m_shiftBox->Select(m_nShift);
  ShowDays();
}

void CDlgMonthDuty::OnShiftNameKillFocus(wxFocusEvent& event) {
  if (m_context.canWrite()) m_shiftBox->TakeTypedName(m_shiftNames, m_nShift);
  // Skipping the event lets the control do its own focus handling.
  event.Skip();
}

// Moves to the first page of the given month without touching the tables or the day fields; the
// caller redraws with ShowDays.
void CDlgMonthDuty::SetMonthAndYear(int month, int year) {
  m_nMonth = month;
  m_nYear = year;
  m_nFirstWeekday = FirstWeekdayOf(m_nYear, m_nMonth);
  m_nFirstDay = 0;
  // The month before may have been left on its last page, where this button is disabled.
  m_next->Enable();
}

void CDlgMonthDuty::OnYearChange(wxCommandEvent&) {
  TakeDaysFromForm(m_nShift);
  long year = m_nYear;
  m_year->GetStringSelection().ToLong(&year);
  // The monthly tables have no year: only the weekdays change.
  SetMonthAndYear(m_nMonth, int(year));
  ShowDays();
}

void CDlgMonthDuty::OnMonthChange(wxCommandEvent&) {
  // The choice already shows the new month, but m_nMonth is still the old one, so the edits belong
  // to the tables in memory. They must be taken and stored before the read below replaces those
  // tables.
  TakeDaysFromForm(m_nShift);
  // The month being left is stored, when the operator may change the shifts and the
  // month was read (an operator below the tool's level never changes stored shifts); if
  // it cannot be stored the editor stays on it with the edits.
  if (m_context.canWrite() && m_monthLoaded && !m_context.store->WriteMonthlyDuties(m_monthlyDuties, m_nMonth)) {
    m_month->SetSelection(m_nMonth - 1);
    return;
  }
  SetMonthAndYear(m_month->GetSelection() + 1, m_nYear);
  m_monthLoaded = m_context.store->ReadMonthlyDuties(m_monthlyDuties, m_nMonth);
  // The new month may fail to load although the old one did not, or the reverse, so the button is
  // set afresh.
  m_save->Enable(m_context.canWrite() && m_monthLoaded && m_namesLoaded);
  ShowDays();
}

void CDlgMonthDuty::OnCopyBuffer(wxCommandEvent&) {
  TakeDaysFromForm(m_nShift);
  // The copy holds the flex offset and all days of the shift, not just the visible page, but not
  // its name. A change of month leaves the buffer alone, so a shift can be carried into another
  // month.
  m_copyBuffer = m_monthlyDuties[m_nShift];
}

void CDlgMonthDuty::OnPasteBuffer(wxCommandEvent&) {
  // The form is not taken first, since the paste replaces the whole shift, including unsaved times
  // on screen.
  m_monthlyDuties[m_nShift] = m_copyBuffer;
  ShowDays();
}

void CDlgMonthDuty::OnSave(wxCommandEvent&) {
  // Edits on the visible page are not yet in the tables. The names are stored only after the month
  // was, and the dialog stays open either way.
  TakeDaysFromForm(m_nShift);
  // The record store reports its own failures.
  if (m_context.store->WriteMonthlyDuties(m_monthlyDuties, m_nMonth)) m_context.store->WriteDutyNames(m_shiftNames);
}

void CDlgMonthDuty::OnSaveAs(wxCommandEvent&) {
  TakeDaysFromForm(m_nShift);
  // Month 5 gives "wrk05", the extension SaveMonthlyDutyDatabase also puts on the table file.
  const wxString extension = wxString::Format("wrk%02d", m_nMonth);
  // The tables are written under the chosen name with the month's extension, whatever
  // extension was typed: the question before replacing names that file.
  const wxString path = m_context.chooseFile(
      this, {true, "*." + extension, extension, wxString::Format("Working Time Database(*.%s)|*.%s", extension, extension),
             false, widgets::TypedExtension::kReplaced});
  // An empty path means that no file was chosen; the edits taken above stay in memory.
  if (path.empty()) return;
  TextFormError error;
  if (!SaveMonthlyDutyDatabase(m_monthlyDuties, m_shiftNames, path, m_nMonth, error))
    AfxMessageBox("Month duty tables not saved.\n" + error.Describe(), MB_OK | MB_ICONERROR);
}

void CDlgMonthDuty::OnSaveText(wxCommandEvent&) {
  // The text export also includes edits that are not in the record store.
  TakeDaysFromForm(m_nShift);
  const wxString path = m_context.chooseFile(
      this, {true, wxString::Format("MonthDuty%02d.txt", m_nMonth), "txt", "Month Duty Text File(*.txt)|*.txt"});
  if (path.empty()) return;
  TextFormError error;
  if (!ExportMonthDutyText(m_monthlyDuties, m_shiftNames, path, error))
    AfxMessageBox("Month duty tables not exported.\n" + error.Describe(), MB_OK | MB_ICONERROR);
}

void CDlgMonthDuty::OnCancel(wxCommandEvent&) {
  // Closing stores nothing. The dialog destroys itself only if PostToolClosed returns false.
  if (!PostToolClosed(m_context, EVT_WORKTIME_CLOSED)) Destroy();
}

void CDlgMonthDuty::OnCloseWindow(wxCloseEvent& event) {
  // When skipped, the event reaches wxDialog's default handling, which turns it into a Cancel
  // command and so leads to OnCancel.
  if (!PostToolClosed(m_context, EVT_WORKTIME_CLOSED)) event.Skip();
}

}  // namespace vigil
