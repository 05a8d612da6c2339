/*
 * Runs a dialog over private copies of the shift table and the names, both read from the record
 * store in the constructor. The form holds one shift, m_nShift; TakeShiftFromForm moves the form
 * into the copies before a shift change or a write, and ShowShift fills the form from them.
 * StoredTime gives both directions the same mapping from form field to record member. The store is
 * written in OnSave alone, while the other two writers put the copies into files the operator
 * chooses. Closing goes through PostToolClosed, and the dialog ends itself when that returns
 * false.
 */
#include "attendance/worktime/ui/work_time_editor.h"

#include "attendance/worktime/ui/work_time_labels.h"
#include "attendance/worktime/duty_time_fields.h"
#include "platform/message_box.h"
#include "resources/string_table.h"
#include "resources/window_labels.h"
#include "widgets/enable_while.h"
#include "widgets/icon_button.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace vigil {

wxDEFINE_EVENT(EVT_WORKTIME_CLOSED, wxCommandEvent);

namespace {

constexpr int kSaveIcon = 1065;
constexpr int kSaveAsIcon = 1066;
constexpr int kTextIcon = 1036;
constexpr int kExitIcon = 1050;

}  // namespace

CWorkTime::CWorkTime(AccessToolContext context)
    : wxDialog(nullptr, IDD, LoadResString(IDS_TITLE), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_context(std::move(context)) {
  // OnSaveAs and OnSaveText call chooseFile without testing it, so an empty one is replaced here.
  if (!m_context.chooseFile) m_context.chooseFile = &ChooseFileInDataFolder;
  // The record store reports its own failures; shifts it could not read are shown but
  // not stored back over what it keeps.
  // Each table is read on its own: names that can be read show beside shifts that cannot.
  const bool dutiesLoaded = m_context.store->ReadWeeklyDuties(m_weeklyDuties);
  const bool namesLoaded = m_context.store->ReadDutyNames(m_shiftNames);
  const bool loaded = dutiesLoaded && namesLoaded;

  // Made after the names are read, because the box builds its list from m_shiftNames.
  m_shiftBox = std::make_unique<ShiftBox>(this, IDC_SHIFT, m_shiftNames);
  m_flex = new wxChoice(this, IDC_FLEX);
  // Entries are appended in the order of kFlexOffsets, so a selection index is also an index into
  // that array; TakeShiftFromForm relies on this.
  for (uint16_t offset : kFlexOffsets) m_flex->Append(HoursMinutesText(offset));
  auto* head = new wxBoxSizer(wxHORIZONTAL);
  head->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_WORKTIME_SHIFT)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  head->Add(m_shiftBox->Control(), 0, wxRIGHT, 16);
  head->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_WORKTIME_FLEX)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  head->Add(m_flex);

  // On duty, off duty and overtime take digits only; the lunch fields take any text.
  const int hourIds[kFieldCount] = {IDC_ON_HOUR, IDC_BREAK_HOUR, IDC_RETURN_HOUR, IDC_OFF_HOUR, IDC_OVERTIME_HOUR};
  // Both id arrays and digitsOnly are indexed by Field and must keep the order of that enum, as
  // must the column labels. Each id is the one for Sunday and the weekday is added to it: the
  // on-duty hour of Wednesday is 1631 + 3 = 1634, and Saturday's 1637 ends just below the first
  // minute id, 1638.
  const int minuteIds[kFieldCount] = {IDC_ON_MINUTE, IDC_BREAK_MINUTE, IDC_RETURN_MINUTE, IDC_OFF_MINUTE,
                                      IDC_OVERTIME_MINUTE};
  const bool digitsOnly[kFieldCount] = {true, false, false, true, true};
  // Six columns: the weekday label and the five times. The spacer fills the corner above the
  // weekday labels, so that the headings stand over their times.
  auto* grid = new wxFlexGridSizer(kFieldCount + 1, wxSize(14, 5));
  grid->AddSpacer(0);
  for (uint32_t field = 0; field < 5; ++field)
    grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_WORKTIME_FIELD_FIRST + field)));
  for (int d = 0; d < 7; ++d) {
    grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_LABEL_WEEKDAY_FIRST + uint32_t(d))), 0, wxALIGN_CENTER_VERTICAL);
    for (int f = 0; f < kFieldCount; ++f)
      m_times[d][f] = AddTimeFields(this, grid, hourIds[f] + d, minuteIds[f] + d, digitsOnly[f]);
  }

  wxWindow* save = widgets::NewIconButton(this, IDC_SAVE, LoadResString(IDS_LABEL_SAVE), kSaveIcon);
  wxWindow* saveAs = widgets::NewIconButton(this, IDC_SAVE_AS, LoadResString(IDS_LABEL_SAVE_AS), kSaveAsIcon);
  wxWindow* saveText = widgets::NewIconButton(this, IDC_SAVE_TEXT, LoadResString(IDS_LABEL_TEXT_FILE), kTextIcon);
  wxWindow* exitButton = widgets::NewIconButton(this, wxID_CANCEL, LoadResString(IDS_LABEL_EXIT), kExitIcon);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  for (wxWindow* b : {save, saveAs, saveText}) buttons->Add(b, 0, wxRIGHT, 6);
  buttons->AddStretchSpacer();
  buttons->Add(exitButton);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(head, 0, wxALL, 8);
  top->Add(grid, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
  top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  AddHelpLinks(this, top, m_context.help, IDC_LINK_PDF);
  SetSizerAndFit(top);

  // Enter does nothing; Esc is Exit.
  widgets::ClickOnEscape(*this, wxID_CANCEL);
  SetAffirmativeId(wxID_NONE);

  // The writing buttons follow the operator's right of the moment; saving also needs the
  // shifts read.
  widgets::EnableWhile(*save, [this, loaded] { return loaded && m_context.canWrite(); });
  for (wxWindow* b : {saveAs, saveText}) widgets::EnableWhile(*b, m_context.canWrite);
  if (!m_context.canWrite()) m_shiftBox->SetRenameAllowed(false);

  Bind(wxEVT_COMBOBOX, &CWorkTime::OnShiftChange, this, IDC_SHIFT);
  // Focus events do not propagate to the parent window as command events do, so this handler is
  // bound on the control itself and not on the dialog.
  m_shiftBox->Control()->Bind(wxEVT_KILL_FOCUS, &CWorkTime::OnShiftNameKillFocus, this);
  Bind(wxEVT_BUTTON, &CWorkTime::OnSave, this, IDC_SAVE);
  Bind(wxEVT_BUTTON, &CWorkTime::OnSaveAs, this, IDC_SAVE_AS);
  Bind(wxEVT_BUTTON, &CWorkTime::OnSaveText, this, IDC_SAVE_TEXT);
  Bind(wxEVT_BUTTON, &CWorkTime::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, &CWorkTime::OnCloseWindow, this);

  // Needs every control made above; m_nShift is still 0 here, the shift the new box has selected.
  ShowShift();
  Centre();
}

// Returns a reference into `shift`, so the same call serves to read a time and to assign it. The
// start of overtime lies outside Day, in an array of its own, which is why kOvertime leaves the
// switch and is answered by the last line.
uint16_t& CWorkTime::StoredTime(DutyWeeklyRecord& shift, int weekday, Field field) {
  DutyWeeklyRecord::Day& day = shift.day[weekday];
  switch (field) {
    case kOn: return day.on;
    case kBreak: return day.breakStart;
    case kReturn: return day.breakEnd;
    case kOff: return day.off;
    case kOvertime:
    case kFieldCount: break;
  }
  return shift.ovtOn[weekday];
}

void CWorkTime::ShowShift() {
  DutyWeeklyRecord& shift = m_weeklyDuties[m_nShift];
  m_flex->SetSelection(FlexOffsetIndex(shift.flexible));
  for (int d = 0; d < 7; ++d)
    for (int f = 0; f < kFieldCount; ++f) m_times[d][f].Show(StoredTime(shift, d, Field(f)));
}

void CWorkTime::TakeShiftFromForm(int shift) {
  DutyWeeklyRecord& record = m_weeklyDuties[shift];
  // GetSelection gives -1 when no offset is selected; max turns that into entry 0.
  record.flexible = kFlexOffsets[std::max(m_flex->GetSelection(), 0)];
  for (int d = 0; d < 7; ++d) {
    for (int f = 0; f < kFieldCount; ++f) StoredTime(record, d, Field(f)) = m_times[d][f].Take();
    // Runs once all five times of the day are in the record, since each one is compared with the
    // one before it.
    OrderDayTimes(record, d);
  }
  if (m_context.canWrite()) m_shiftBox->TakeTypedName(m_shiftNames, shift);
}

void CWorkTime::OnShiftChange(wxCommandEvent&) {
  // A typed text is no list entry and gives -1. The box then goes back to the shift shown, and
  // neither the form nor the record changes.
  const int chosen = m_shiftBox->Selection();
  if (chosen == wxNOT_FOUND) {
    m_shiftBox->Select(m_nShift);
    return;
  }
  // The order matters: the form still holds the old shift, so it is taken under the old m_nShift
  // before that changes. It also has to precede Select, which drops a typed name not yet taken.
  // Choosing the same shift again runs the same path and shows its times put in order.
  TakeShiftFromForm(m_nShift);
  m_nShift = chosen;
  m_shiftBox->Select(m_nShift);
  ShowShift();
}

void CWorkTime::OnShiftNameKillFocus(wxFocusEvent& event) {
  // Takes a typed name as soon as the operator leaves the box, and asks for the right anew, as it
  // may have changed since the dialog opened.
  if (m_context.canWrite()) m_shiftBox->TakeTypedName(m_shiftNames, m_nShift);
  // The native control needs to see the focus event too, or its own handling of losing the focus
  // would not run.
  event.Skip();
}

void CWorkTime::OnSave(wxCommandEvent&) {
  TakeShiftFromForm(m_nShift);
  // The shifts and their names are stored each on its own, so that a rename is not lost
  // when the shifts cannot be stored; the record store tells each failure itself.
  m_context.store->WriteWeeklyDuties(m_weeklyDuties);
  m_context.store->WriteDutyNames(m_shiftNames);
}

void CWorkTime::OnSaveAs(wxCommandEvent&) {
  // Taken before the file is chosen, so the edits are in the dialog's copy even when the operator
  // cancels the choice.
  TakeShiftFromForm(m_nShift);
  const wxString path = m_context.chooseFile(this, {true, "*.wrk", "wrk", "Working Time Database(*.wrk)|*.wrk"});
  if (path.empty()) return;
  TextFormError error;
  if (!SaveWeeklyDutyDatabase(m_weeklyDuties, m_shiftNames, path, error))
    AfxMessageBox("Working times not saved.\n" + error.Describe(), MB_OK | MB_ICONERROR);
}

void CWorkTime::OnSaveText(wxCommandEvent&) {
  TakeShiftFromForm(m_nShift);
  // The choice of filter affects only the path: ExportDutyTimeText writes the same comma-separated
  // lines under a .txt and a .csv name.
  const wxString path = m_context.chooseFile(
      this, {true, "DutyTime", "txt", "DutyTime Text File(*.txt)|*.txt|Excel File(*.csv)|*.csv"});
  if (path.empty()) return;
  TextFormError error;
  if (!ExportDutyTimeText(m_weeklyDuties, path, error))
    AfxMessageBox("Working times not exported.\n" + error.Describe(), MB_OK | MB_ICONERROR);
}

void CWorkTime::OnCancel(wxCommandEvent&) {
  // When the close event was posted, its receiver destroys the dialog, so Destroy is called only
  // when there was none to post to.
  if (!PostToolClosed(m_context, EVT_WORKTIME_CLOSED)) Destroy();
}

void CWorkTime::OnCloseWindow(wxCloseEvent& event) {
  // The window's close box is Exit; without a main window the editor goes itself.
  if (!PostToolClosed(m_context, EVT_WORKTIME_CLOSED)) event.Skip();
}

}  // namespace vigil
