/*
 * Lets an operator correct one attendance record held in memory. Each TimeControl ties a time to
 * its byte offset in the record and to its two list ids, so ShowTime and TakeTime serve all nine
 * times. The caller sets the public members first, OnInitDialog then fills the controls from them,
 * and the form's values go back into m_record only through OnOK and OnAuto. Both start with
 * ExchangeFromForm, the step that can refuse the input, so a mistyped number leaves the record as
 * it was.
 */
#include "attendance/onduty/ui/edit_onduty_dialog.h"

#include "attendance/onduty/ui/edit_onduty_labels.h"
#include "attendance/onduty/onduty_form_rules.h"
#include "platform/message_box.h"
#include "platform/typed_number.h"
#include "platform/utf16_field.h"
#include "resources/string_table.h"
#include "resources/window_labels.h"
#include "widgets/icon_button.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>
#include <iterator>

namespace vigil {

const CEditOnduty::TimeControl CEditOnduty::kOnDuty{offsetof(DutyDayRecord, clockIn), 1168, 1180};
const CEditOnduty::TimeControl CEditOnduty::kOffDuty{offsetof(DutyDayRecord, clockOut), 1183, 1184};
// Going out and returning are entries 4 and 5 of punch, counted from 0, hence the offsets of four
// and five int16_t values.
const CEditOnduty::TimeControl CEditOnduty::kGoingOut{offsetof(DutyDayRecord, punch) + 4 * sizeof(int16_t), 1173, 1196};
const CEditOnduty::TimeControl CEditOnduty::kReturning{offsetof(DutyDayRecord, punch) + 5 * sizeof(int16_t), 1198,
                                                       1200};
const CEditOnduty::TimeControl CEditOnduty::kOvertimeOn{offsetof(DutyDayRecord, overtimeIn), 1170, 1182};
const CEditOnduty::TimeControl CEditOnduty::kOvertimeOff{offsetof(DutyDayRecord, overtimeOut), 1192, 1194};
const CEditOnduty::TimeControl CEditOnduty::kLate{offsetof(DutyDayRecord, late), 1187, 1188};
const CEditOnduty::TimeControl CEditOnduty::kEarlyLeave{offsetof(DutyDayRecord, earlyLeave), 1189, 1190};
const CEditOnduty::TimeControl CEditOnduty::kOvertime{offsetof(DutyDayRecord, overtime), 1185, 1186};

namespace {

constexpr int kOkIcon = 1032;
constexpr int kExitIcon = 1050;
constexpr int kAutoIcon = 1075;

// An entry's index equals the number it shows, so a selection serves directly as the hour or
// minute without parsing any text.
wxChoice* NumberList(wxWindow* parent, int id, int count) {
  auto* list = new wxChoice(parent, id);
  for (int n = 0; n < count; ++n) list->Append(wxString::Format("%02d", n));
  return list;
}

// On bad input hours keeps its old value and the focus moves to the field to be corrected.
bool ReadHours(wxTextCtrl* edit, float& hours) {
  // Hours of leave: never below 0, and finite as the float they are stored in.
  const auto value = ReadTypedFloat(edit->GetValue(), false);
  if (!value) {
    AfxMessageBox("Please enter a number.", MB_OK | MB_ICONWARNING);
    edit->SetFocus();
    return false;
  }
  hours = *value;
  return true;
}

}  // namespace

// Builds the controls and disables the times that may not be changed. It fills in no record
// values, because the caller sets m_record and the other members only after construction.
CEditOnduty::CEditOnduty(const LeaveSettings& leave, bool canEditPunches, int serverDutyType)
    : wxDialog(nullptr, IDD, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_RAISED),
      m_nServerDutyType(serverDutyType) {
  auto* address = new wxTextCtrl(this, IDC_ADDRESS, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_READONLY);

  auto* grid = new wxFlexGridSizer(2, wxSize(10, 5));
  grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_ONDUTY_CARD)), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(address);
  // The times in the form's order; their labels follow IDS_ONDUTY_TIME_FIRST.
  const TimeControl* const times[] = {&kOnDuty,     &kGoingOut,    &kReturning, &kOffDuty,  &kOvertimeOn,
                                      &kOvertimeOff, &kLate,        &kEarlyLeave, &kOvertime};
  // The row number also picks the label: row 3, off duty, takes IDS_ONDUTY_TIME_FIRST + 3.
  // Reordering the array therefore means reordering the label strings too.
  for (uint32_t row = 0; row < std::size(times); ++row) {
    auto* pair = new wxBoxSizer(wxHORIZONTAL);
    pair->Add(NumberList(this, times[row]->hourId, kOnDutyHours));
    pair->Add(new wxStaticText(this, wxID_ANY, ":"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 3);
    pair->Add(NumberList(this, times[row]->minuteId, 60));
    grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_ONDUTY_TIME_FIRST + row)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(pair);
  }

  m_leaveType1 = new wxChoice(this, IDC_LEAVE_TYPE1);
  m_leaveType2 = new wxChoice(this, IDC_LEAVE_TYPE2);
  // Names are added in type order, so a list index is the leave type itself; OnInitDialog and
  // TakeLeaveEntry both depend on this.
  for (int type = 0; type < kOnDutyLeaveTypes; ++type) {
    const wxString name = LoadU16Field(leave.names[type]);
    m_leaveType1->Append(name);
    m_leaveType2->Append(name);
  }
  m_leaveHours1 = new wxTextCtrl(this, IDC_LEAVE_HOURS1, wxString(), wxDefaultPosition, FromDIP(wxSize(60, -1)));
  m_leaveHours2 = new wxTextCtrl(this, IDC_LEAVE_HOURS2, wxString(), wxDefaultPosition, FromDIP(wxSize(60, -1)));
  const auto addLeave = [this, grid](uint32_t label, wxChoice* type, wxTextCtrl* hours) {
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(type, 0, wxRIGHT, 6);
    line->Add(hours, 0, wxRIGHT, 4);
    line->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_ONDUTY_HOURS)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(label)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(line);
  };
  addLeave(IDS_ONDUTY_LEAVE1, m_leaveType1, m_leaveHours1);
  addLeave(IDS_ONDUTY_LEAVE2, m_leaveType2, m_leaveHours2);
  m_locked = new wxCheckBox(this, IDC_LOCKED, LoadResString(IDS_ONDUTY_LOCKED));
  // Fills the label column, so that the check box lands in the second column under the other
  // controls.
  grid->AddSpacer(0);
  grid->Add(m_locked);

  auto* ok = widgets::NewIconButton(this, wxID_OK, LoadResString(IDS_LABEL_OK), kOkIcon, LoadResString(IDS_OK_TIP));
  auto* autoButton =
      widgets::NewIconButton(this, IDC_AUTO, LoadResString(IDS_ONDUTY_AUTO), kAutoIcon, LoadResString(IDS_AUTO_TIP));
  auto* exitButton = widgets::NewIconButton(this, wxID_CANCEL, LoadResString(IDS_LABEL_EXIT), kExitIcon);
  widgets::ClickOnEscape(*this, wxID_CANCEL);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(ok, 0, wxRIGHT, 6);
  buttons->Add(autoButton, 0, wxRIGHT, 6);
  buttons->Add(exitButton);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(grid, 0, wxALL, 10);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(top);

  // A disabled list keeps its selection, so TakePunches may still read it: TakeTime finds the
  // selection unchanged and leaves the stored time alone.
  if (!canEditPunches)
    for (const TimeControl* time : {&kOnDuty, &kOffDuty, &kOvertimeOn, &kOvertimeOff, &kGoingOut, &kReturning})
      for (int id : {time->hourId, time->minuteId}) FindWindow(id)->Disable();
  if (m_nServerDutyType == 0)
    for (const TimeControl* time : {&kOvertimeOn, &kOvertimeOff, &kGoingOut, &kReturning})
      for (int id : {time->hourId, time->minuteId}) FindWindow(id)->Disable();

  Bind(wxEVT_INIT_DIALOG, &CEditOnduty::OnInitDialog, this);
  Bind(wxEVT_BUTTON, &CEditOnduty::OnOK, this, wxID_OK);
  Bind(wxEVT_BUTTON, &CEditOnduty::OnAuto, this, IDC_AUTO);
  Centre();
}

// Copies bytes instead of casting the pointer, which avoids alignment and aliasing trouble. The
// offset must be that of an int16_t field of the record.
int16_t CEditOnduty::TimeAt(size_t offset) const {
  int16_t value;
  std::memcpy(&value, reinterpret_cast<const uint8_t*>(&m_record) + offset, sizeof value);
  return value;
}

void CEditOnduty::SetTimeAt(size_t offset, int16_t value) {
  std::memcpy(reinterpret_cast<uint8_t*>(&m_record) + offset, &value, sizeof value);
}

// Records both selections for TakeTime to compare with later. For example, 510 minutes select hour
// 8 and minute 30.
void CEditOnduty::ShowTime(const TimeControl& time) {
  const int16_t minutes = TimeAt(time.offset);
  m_shownSelection[time.hourId] = HourSelection(minutes);
  m_shownSelection[time.minuteId] = MinuteSelection(minutes);
  for (const int id : {time.hourId, time.minuteId})
    wxDynamicCast(FindWindow(id), wxChoice)->SetSelection(m_shownSelection[id]);
}

void CEditOnduty::TakeTime(const TimeControl& time) {
  const int hour = wxDynamicCast(FindWindow(time.hourId), wxChoice)->GetSelection();
  const int minute = wxDynamicCast(FindWindow(time.minuteId), wxChoice)->GetSelection();
  // Rebuilding an untouched time could change it: a stored 2880 (48:00) shows no hour and minute
  // 0, which TimeFromSelections would turn into -60.
  if (hour == m_shownSelection[time.hourId] && minute == m_shownSelection[time.minuteId]) return;
  SetTimeAt(time.offset, TimeFromSelections(hour, minute));
}

// Runs once ShowModal brings up the dialog, when the caller's values are in place. ChangeValue
// sets the texts without raising a text event.
void CEditOnduty::OnInitDialog(wxInitDialogEvent&) {
  wxDynamicCast(FindWindow(IDC_ADDRESS), wxTextCtrl)->ChangeValue(wxString::Format("%04d", m_nUserAddress));
  // A stored type beyond the list selects nothing and is kept.
  m_leaveType1->SetSelection(m_record.leaveType1 < kOnDutyLeaveTypes ? m_record.leaveType1 : wxNOT_FOUND);
  m_leaveType2->SetSelection(m_record.leaveType2 < kOnDutyLeaveTypes ? m_record.leaveType2 : wxNOT_FOUND);
  for (const TimeControl* time : {&kOnDuty, &kOffDuty, &kGoingOut, &kReturning, &kOvertimeOn, &kOvertimeOff, &kLate,
                                  &kEarlyLeave, &kOvertime})
    ShowTime(*time);
  m_bLocked = (m_record.flags & kDutyLocked) ? 1 : 0;
  m_locked->SetValue(m_bLocked != 0);
  m_leaveHours1->ChangeValue(wxString::FromCDouble(m_fLeaveHours1));
  m_leaveHours2->ChangeValue(wxString::FromCDouble(m_fLeaveHours2));
}

// Stops at the first bad field, so the operator sees one message at a time. The values go into the
// dialog's own members; m_record is not touched here.
bool CEditOnduty::ExchangeFromForm() {
  if (!ReadHours(m_leaveHours1, m_fLeaveHours1) || !ReadHours(m_leaveHours2, m_fLeaveHours2)) return false;
  m_bLocked = m_locked->GetValue() ? 1 : 0;
  return true;
}

// Shared by OnOK and OnAuto, since the punch times are the input from which Auto has the rest
// recomputed.
void CEditOnduty::TakePunches() {
  TakeTime(kOnDuty);
  TakeTime(kOffDuty);
  if (m_nServerDutyType == 1)
    for (const TimeControl* time : {&kOvertimeOn, &kOvertimeOff, &kGoingOut, &kReturning}) TakeTime(*time);
}

void CEditOnduty::OnOK(wxCommandEvent&) {
  if (!ExchangeFromForm()) return;
  TakePunches();
  TakeTime(kLate);
  TakeTime(kEarlyLeave);
  TakeTime(kOvertime);
  // The hours typed count only if the resulting type carries them: type 5 with 2.5 typed stores
  // 2.5, type 2 stores 0. With nothing selected, the type already stored decides.
  TakeLeaveEntry(m_record.leaveType1, m_record.leaveHours1, m_leaveType1->GetSelection(), m_fLeaveHours1);
  TakeLeaveEntry(m_record.leaveType2, m_record.leaveHours2, m_leaveType2->GetSelection(), m_fLeaveHours2);
  m_record.flags = StoredFlags(m_record.flags, m_bLocked != 0);
  // Tells the caller to write the record as entered, without recomputing it.
  m_bRecalculate = 0;
  EndModal(wxID_OK);
}

void CEditOnduty::OnAuto(wxCommandEvent&) {
  if (!ExchangeFromForm()) return;
  // Tests the check box as it stands now, not the stored flag, so clearing the box first lets Auto
  // go ahead. A refusal keeps the dialog open.
  if (m_bLocked) {
    AfxMessageBox("Data Record Locked !", MB_OK);
    m_record.flags |= kDutyLocked;
    return;
  }
  // Only the punch times are taken. Changes made on the form to the late, early-leave and overtime
  // amounts or to the leave entries are dropped, although the leave hours must still read as
  // numbers.
  TakePunches();
  m_record.flags = StoredFlags(m_record.flags, false);
  m_bRecalculate = 1;
  EndModal(wxID_OK);
}

}  // namespace vigil
