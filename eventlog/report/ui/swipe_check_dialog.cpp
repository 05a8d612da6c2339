/*
 * Builds the swipe check dialog from the settings stored in the profile and turns its controls
 * back into settings when OK is pressed. The day is the exception: it lives in the settings and is
 * only shown as a button label, so choosing a day file changes the settings at once, while the
 * other controls are read on OK. From there the path is read, save to the profile, write the list,
 * show it. The file dialog and the text editor are defaults that the caller's sources can replace.
 */
#include "eventlog/report/ui/swipe_check_dialog.h"

#include "eventlog/ui/msg_doc.h"
#include "eventlog/report/ui/swipe_check_strings.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/system_error.h"
#include "platform/typed_number.h"
#include "resources/string_table.h"
#include "widgets/minute_picker.h"
#include "widgets/shell_open.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datetime.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace vigil {

namespace {

constexpr uint32_t kFirstDepartmentTitle = 10275;   // "部門 1"
constexpr uint32_t kSecondDepartmentTitle = 10369;  // "部門 2"

// Cancelling gives an empty string, which OnChooseDay takes as "keep the present day".
wxString ChooseWithDialog(wxWindow* parent, const wxString& folder) {
  wxFileDialog dialog(parent, wxFileSelectorPromptStr, folder, "*.msg", "Message Records(*.msg)|*.msg",
                      wxFD_OPEN);
  return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

// The list is a text for the operator's text editor. An editor that cannot start is
// told with the system's text of its error, captioned with the command line tried.
void ShowInTextEditor(const wxString& path) {
  int error = 0;
  if (!widgets::OpenInTextEditor(path, &error)) ShowSystemErrorMessage(error, widgets::TextEditorCommandLine(path));
}

// A stored selection outside the list, such as 3 with only two names, leaves the choice blank
// instead of passing a bad index to SetSelection.
wxChoice* DepartmentChoice(wxWindow* parent, int id, const std::vector<wxString>& names, int selected) {
  wxArrayString items;
  for (const wxString& name : names) items.Add(name);
  auto* choice = new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, items);
  if (selected >= 0 && size_t(selected) < names.size()) choice->SetSelection(selected);
  return choice;
}

// A check box followed by the four department choices of one level.
wxSizer* DepartmentRow(wxWindow* parent, int checkId, const std::array<int, 4>& choiceIds, wxCheckBox*& check,
                       std::array<wxChoice*, 4>& choices, const wxString& title, int checked,
                       const std::vector<wxString>& names, const std::array<int, 4>& selected) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // The check box and the choices go back through the reference parameters, so the dialog's
  // members point at the controls made here. Their parent window owns them.
  check = new wxCheckBox(parent, checkId, title);
  check->SetValue(checked != 0);
  row->Add(check, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  for (size_t i = 0; i < choices.size(); ++i) {
    choices[i] = DepartmentChoice(parent, choiceIds[i], names, selected[i]);
    row->Add(choices[i], 1, wxRIGHT, 4);
  }
  return row;
}

// On text that is not a number from 0 to kSwipeCheckLastUser, `value` keeps what it held, and the
// caller shows the message.
bool ReadAddress(wxTextCtrl* edit, int& value) {
  const auto number = ReadTypedInteger(edit->GetValue(), 0, kSwipeCheckLastUser);
  if (!number) return false;
  value = int(*number);
  return true;
}

}  // namespace

// The settings are loaded in the initializer list because nearly every control below takes its
// first value from them.
DlgUserEvent::DlgUserEvent(wxWindow* parent, Profile& profile, SwipeCheckSources sources)
    : wxDialog(parent, IDD, LoadResString(IDS_SWIPECHECK_CAPTION)),
      m_profile(profile),
      m_src(std::move(sources)),
      m_settings(LoadSwipeCheckSettings(profile)) {
  // Filling in the defaults once lets OnChooseDay and OnOK call both functions without testing for
  // null.
  if (!m_src.chooseDayFile) m_src.chooseDayFile = ChooseWithDialog;
  if (!m_src.showFile) m_src.showFile = ShowInTextEditor;
  auto* top = new wxBoxSizer(wxVERTICAL);

  const wxString kinds[] = {LoadResString(IDS_SWIPECHECK_NOT_SWIPED), LoadResString(IDS_SWIPECHECK_LAST_SWIPE)};
  m_kind = new wxRadioBox(this, IDC_EVENT_SEL, LoadResString(IDS_SWIPECHECK_KIND), wxDefaultPosition,
                          wxDefaultSize, 2, kinds, 1);
  // The entries stand in the order of EventSel, since the selection index is stored as it is. A
  // stored value other than 1 shows the first entry.
  m_kind->SetSelection(m_settings.EventSel == 1 ? 1 : 0);
  top->Add(m_kind, 0, wxEXPAND | wxALL, 8);

  auto* range = new wxBoxSizer(wxHORIZONTAL);
  m_range = new wxCheckBox(this, IDC_RANGE, LoadResString(IDS_SWIPECHECK_RANGE));
  m_range->SetValue(m_settings.ChkRange != 0);
  // The box only shows the stored state. The operator cannot change it, so OK writes the same
  // state back.
  m_range->Disable();
  m_cardStart = new wxTextCtrl(this, IDC_CARD_START, wxString::Format("%d", m_settings.CardStart));
  m_cardEnd = new wxTextCtrl(this, IDC_CARD_END, wxString::Format("%d", m_settings.CardEnd));
  range->Add(m_range, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  range->Add(m_cardStart, 1);
  range->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_SWIPECHECK_TO)), 0,
             wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
  range->Add(m_cardEnd, 1);
  top->Add(range, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

  auto* day = new wxBoxSizer(wxHORIZONTAL);
  day->Add(new wxStaticText(this, wxID_ANY, LoadResString(IDS_SWIPECHECK_DAY)), 0,
           wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_day = new wxButton(this, IDC_DAY);
  m_day->Bind(wxEVT_BUTTON, &DlgUserEvent::OnChooseDay, this);
  day->Add(m_day, 1, wxRIGHT, 12);
  m_timeLimit = new wxCheckBox(this, IDC_CHECK_TIME_LIMIT, LoadResString(IDS_SWIPECHECK_TIME_LIMIT));
  m_timeLimit->SetValue(m_settings.ChkTimeLimit != 0);
  // The limit shows "HH:mm" and starts at the current time.
  m_time = new widgets::MinutePicker(this, IDC_TIME_LIMIT);
  const wxDateTime now = wxDateTime::Now();
  // The picker counts minutes from midnight, so 14:35 is 14 * 60 + 35 = 875. The stored hour and
  // minute are not used here.
  m_time->SetMinutes(uint16_t(now.GetHour() * 60 + now.GetMinute()));
  day->Add(m_timeLimit, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  day->Add(m_time, 0);
  top->Add(day, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  // Needs the m_day button to exist already, because it sets that button's label.
  ShowDay();

  top->Add(DepartmentRow(this, IDC_CHECK_DEP, kDepIds, m_checkDep, m_dep, LoadResString(kFirstDepartmentTitle),
                         m_settings.CheckDep, m_src.depNames, m_settings.Dep),
           0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  top->Add(DepartmentRow(this, IDC_CHECK_SUB_DEP, kSubDepIds, m_checkSubDep, m_subDep,
                         LoadResString(kSecondDepartmentTitle), m_settings.CheckSubDep, m_src.dep2Names,
                         m_settings.SubDep),
           0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  // OnOK does not skip the event, so the standard OK handling of wxDialog does not run. That is
  // why the dialog can stay open when a number is refused or the list fails.
  Bind(wxEVT_BUTTON, &DlgUserEvent::OnOK, this, wxID_OK);
  SetSizerAndFit(top);
}

void DlgUserEvent::ShowDay() {
  m_day->SetLabel(wxString::Format("%04d%02d%02d.msg", m_settings.YearStr, m_settings.MonthStr, m_settings.DayStr));
}

// Only the file's title counts, without folder and extension: "20240131.msg" gives 2024, 1 and 31.
// The parts are parsed into locals first, so a name that does not parse leaves the present day and
// label as they were.
bool DlgUserEvent::ChooseDay(const wxString& dayFile) {
  int year = 0, month = 0, day = 0;
  if (!ParseDayFileTitle(wxFileName(dayFile).GetName(), year, month, day)) return false;
  m_settings.YearStr = year;
  m_settings.MonthStr = month;
  m_settings.DayStr = day;
  m_day->SetLabel(wxString::Format("%04d%02d%02d.MSG", year, month, day));
  return true;
}

void DlgUserEvent::OnChooseDay(wxCommandEvent&) {
  const wxString chosen = m_src.chooseDayFile(this, m_src.eventFolder);
  if (!chosen.empty()) ChooseDay(chosen);
}

// May leave `s` partly filled when it returns false, for example with a new CardStart but the old
// CardEnd. Callers should pass a scratch copy and use it only on true, as OnOK does.
bool DlgUserEvent::TakeControlValues(SwipeCheckSettings& s) {
  // Starting from m_settings carries over what no control holds, above all the day set by
  // ChooseDay.
  s = m_settings;
  // The second address is not read when the first is refused, so one message appears even if both
  // are wrong.
  if (!ReadAddress(m_cardStart, s.CardStart) || !ReadAddress(m_cardEnd, s.CardEnd)) {
    AfxMessageBox(wxString::Format("Please enter an integer between 0 and %d.", kSwipeCheckLastUser),
                  MB_ICONWARNING);
    return false;
  }
  s.EventSel = m_kind->GetSelection();
  s.ChkRange = m_range->GetValue() ? 1 : 0;
  s.ChkTimeLimit = m_timeLimit->GetValue() ? 1 : 0;
  const int minutes = m_time->Minutes();
  // Splits the minutes since midnight again: 875 gives hour 14 and minute 35.
  s.HourStr = minutes / 60;
  s.MinStr = minutes % 60;
  s.CheckDep = m_checkDep->GetValue() ? 1 : 0;
  s.CheckSubDep = m_checkSubDep->GetValue() ? 1 : 0;
  for (size_t i = 0; i < 4; ++i) {
    // A choice without a selection returns -1, which is stored as 0, the first department.
    s.Dep[i] = std::max(m_dep[i]->GetSelection(), 0);
    s.SubDep[i] = std::max(m_subDep[i]->GetSelection(), 0);
  }
  return true;
}

// Each failure returns before EndModal, so the operator can correct the entries and press OK
// again.
void DlgUserEvent::OnOK(wxCommandEvent&) {
  SwipeCheckSettings settings;
  if (!TakeControlValues(settings)) return;
  m_settings = settings;
  // Saved before the list is written, so the choices are kept in the profile even when the run
  // below fails.
  SaveSwipeCheckSettings(m_profile, settings);
  const wxString output = SwipeCheckOutputPath(m_src.dataFolder, settings);
  wxString error;
  // Both pointers are dereferenced without a test, so the caller must have set the connection and
  // the lookup.
  if (!RunSwipeCheck(settings, m_src.dbMode, *m_src.conn, *m_src.lookup, m_src.depNames, m_src.dep2Names,
                     m_src.userFile, output, error)) {
    MessageBox(error, LoadResString(IDS_SWIPECHECK_OPEN_ERROR), MB_ICONERROR);
    return;
  }
  // Reached only after the list was written, so showFile gets the path of a finished list.
  m_src.showFile(output);
  EndModal(wxID_OK);
}

}  // namespace vigil
