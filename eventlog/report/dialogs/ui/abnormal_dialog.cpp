/*
 * Shows the abnormal-event rules in a dialog and writes them back on OK. The constructor loads the
 * rules and fills the controls. OK reads the controls into a fresh rule set, saves it and closes
 * the dialog only when both steps succeed. Until then the profile is untouched, so Cancel has
 * nothing to undo.
 */
#include "eventlog/report/dialogs/ui/abnormal_dialog.h"

#include "eventlog/report/dialogs/ui/abnormal_labels.h"
#include "resources/string_table.h"
#include "eventlog/report/dialogs/ui/ok_cancel_buttons.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/typed_number.h"
#include "widgets/minute_picker.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace vigil {

namespace {

constexpr int IDD = 1725;
constexpr int IDC_INTERVAL = 2078;
constexpr int IDC_INTERVAL_PROMPT = 2086;
constexpr int IDC_INTER_START = 2092;
constexpr int IDC_INTER_END = 2093;
// The four id arrays run in parallel: position i in each belongs to the same window. The numbers
// are not all consecutive, so they are listed instead of computed.
constexpr std::array<int, 4> kZoneCheckIds = {2071, 2072, 2082, 2083};
constexpr std::array<int, 4> kZoneStartIds = {1566, 1567, 1568, 1569};
constexpr std::array<int, 4> kZoneEndIds = {1559, 1560, 1561, 1562};
constexpr std::array<int, 4> kPromptIds = {2080, 2081, 2085, 2087};
// Space between the group box's frame and the controls inside it, so no control sits on
// the frame line.
constexpr int kBoxPadding = 6;

// A picker of a stored time; a value beyond the day shows as the time it comes to
// within the day.
widgets::MinutePicker* NewMinutePicker(wxWindow* parent, int id, int minutes) {
  constexpr int kMinutesPerDay = 1440;
  auto* picker = new widgets::MinutePicker(parent, id);
  // The remainder of a negative number is negative in C++, so a day is added and the remainder
  // taken again. 1500 becomes 60, shown as 01:00, and -30 becomes 1410, shown as 23:30. A full
  // day, 1440, becomes 0.
  picker->SetMinutes(uint16_t(((minutes % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay));
  return picker;
}

// Ties a check box to its rule through a member pointer, so that filling the box and reading it
// back use the same table entry and cannot drift apart.
struct KindBox {
  int id;
  uint32_t caption;  // string id
  int AbnormalRules::*value;
};

// The loops run over m_kinds and index this table, so it needs at least as many entries as that
// array. The order here is the order of the boxes from top to bottom.
const KindBox kKindBoxes[] = {
    {2070, IDS_ABNORMAL_INVALID_CARD, &AbnormalRules::EventChkInvalidCard},
    {2079, IDS_ABNORMAL_EXPIRY, &AbnormalRules::EventChkExpiry},
    {2074, IDS_ABNORMAL_OPEN_TOO_LONG, &AbnormalRules::EventChkOpenTooLong},
    {2075, IDS_ABNORMAL_FORCE_OPEN, &AbnormalRules::EventChkForceOpen},
    {2076, IDS_ABNORMAL_FP_ERROR, &AbnormalRules::EventChkFpError},
    {2077, IDS_ABNORMAL_OFF_LINE, &AbnormalRules::EventChkOffLine},
    {2073, IDS_ABNORMAL_INTERVAL, &AbnormalRules::EventChkInterval},
};

wxCheckBox* CheckBox(wxWindow* parent, int id, const wxString& caption, int value) {
  auto* box = new wxCheckBox(parent, id, caption);
  // Any nonzero stored value shows as checked, and it is written back as 1.
  box->SetValue(value != 0);
  return box;
}

}  // namespace

// The profile is held by reference for the save on OK, so it must outlive the dialog.
CDlgAbnormal::CDlgAbnormal(wxWindow* parent, Profile& profile)
    : wxDialog(parent, IDD, LoadResString(IDS_ABNORMAL_CAPTION)), m_profile(profile) {
  const AbnormalRules rules = LoadAbnormalRules(profile);

  auto* kinds = new wxStaticBoxSizer(wxVERTICAL, this, wxString());
  for (size_t i = 0; i < m_kinds.size(); ++i) {
    const KindBox& k = kKindBoxes[i];
    // Controls inside a wxStaticBoxSizer are made children of its static box, not of the dialog,
    // as wxWidgets advises for correct drawing and stacking.
    m_kinds[i] = CheckBox(kinds->GetStaticBox(), k.id, LoadResString(k.caption), rules.*k.value);
    kinds->Add(m_kinds[i], 0, wxLEFT | wxRIGHT | wxTOP, kBoxPadding);
  }
  // The stored number is shown as it is, even outside the allowed range. A stored 2000 would
  // appear here and be refused on OK until corrected.
  m_interval = new wxTextCtrl(kinds->GetStaticBox(), IDC_INTERVAL, wxString::Format("%d", rules.EventInterval));
  m_intervalPrompt = new wxTextCtrl(kinds->GetStaticBox(), IDC_INTERVAL_PROMPT, rules.EventIntervalPrompt);
  auto* interval = new wxBoxSizer(wxHORIZONTAL);
  interval->Add(m_interval, 0, wxRIGHT, 6);
  interval->Add(m_intervalPrompt, 1);
  kinds->Add(interval, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, kBoxPadding);
  auto* period = new wxBoxSizer(wxHORIZONTAL);
  period->Add(new wxStaticText(kinds->GetStaticBox(), wxID_ANY, LoadResString(IDS_ABNORMAL_PERIOD)), 0,
              wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_interStart = NewMinutePicker(kinds->GetStaticBox(), IDC_INTER_START, rules.EventInterStr);
  m_interEnd = NewMinutePicker(kinds->GetStaticBox(), IDC_INTER_END, rules.EventInterEnd);
  period->Add(m_interStart, 0, wxRIGHT, 4);
  period->Add(new wxStaticText(kinds->GetStaticBox(), wxID_ANY, "-"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  period->Add(m_interEnd, 0);
  kinds->Add(period, 0, wxALL, kBoxPadding);

  // The grid fills row by row, so the five Add calls in the loop must keep their order: check box,
  // start, dash, end, prompt.
  auto* zones = new wxFlexGridSizer(5, 4, 6);
  for (size_t i = 0; i < m_zoneChecks.size(); ++i) {
    // The captions rely on consecutive string ids: the last window, i = 3, takes 46605.
    m_zoneChecks[i] = CheckBox(this, kZoneCheckIds[i], LoadResString(IDS_ABNORMAL_ZONE_FIRST + uint32_t(i)), rules.EventChkZone[i]);
    m_zoneStart[i] = NewMinutePicker(this, kZoneStartIds[i], rules.EventZoneStr[i]);
    m_zoneEnd[i] = NewMinutePicker(this, kZoneEndIds[i], rules.EventZoneEnd[i]);
    m_prompts[i] = new wxTextCtrl(this, kPromptIds[i], rules.EventPrompt[i]);
    zones->Add(m_zoneChecks[i], 0, wxALIGN_CENTER_VERTICAL);
    zones->Add(m_zoneStart[i]);
    zones->Add(new wxStaticText(this, wxID_ANY, "-"), 0, wxALIGN_CENTER_VERTICAL);
    zones->Add(m_zoneEnd[i]);
    zones->Add(m_prompts[i], 1, wxEXPAND);
  }
  // Column 4 holds the prompts, which take up the spare width.
  zones->AddGrowableCol(4);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(kinds, 0, wxEXPAND | wxALL, 8);
  top->Add(zones, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  top->Add(NewOkCancelButtons(this), 0, wxALIGN_RIGHT | wxALL, 8);
  // The fit measures the controls already in the sizer, so it comes after the last Add.
  SetSizerAndFit(top);
  SetEscapeId(wxID_CANCEL);
  // OnOK does not skip the event, so the default wxDialog handling of OK does not run and a
  // refused or failed save leaves the dialog open.
  Bind(wxEVT_BUTTON, &CDlgAbnormal::OnOK, this, wxID_OK);
}

bool CDlgAbnormal::TakeControlValues(AbnormalRules& rules) const {
  // The interval is checked before anything is assigned, so the caller's rules are unchanged when
  // this returns false.
  const auto interval = ReadTypedInteger(m_interval->GetValue(), 0, kMaxAbnormalInterval);
  if (!interval) {
    AfxMessageBox(wxString::Format("Please enter an integer between 0 and %d.", kMaxAbnormalInterval),
                  MB_ICONWARNING);
    // The focus moves to the field that has to be corrected.
    m_interval->SetFocus();
    return false;
  }
  rules = AbnormalRules();
  // Box i belongs to table entry i, the same pairing the constructor used.
  for (size_t i = 0; i < m_kinds.size(); ++i) rules.*kKindBoxes[i].value = m_kinds[i]->GetValue() ? 1 : 0;
  rules.EventInterval = int(*interval);
  rules.EventIntervalPrompt = m_intervalPrompt->GetValue();
  rules.EventInterStr = m_interStart->Minutes();
  rules.EventInterEnd = m_interEnd->Minutes();
  for (size_t i = 0; i < m_zoneChecks.size(); ++i) {
    rules.EventChkZone[i] = m_zoneChecks[i]->GetValue() ? 1 : 0;
    rules.EventZoneStr[i] = m_zoneStart[i]->Minutes();
    rules.EventZoneEnd[i] = m_zoneEnd[i]->Minutes();
    rules.EventPrompt[i] = m_prompts[i]->GetValue();
  }
  return true;
}

void CDlgAbnormal::OnOK(wxCommandEvent&) {
  AbnormalRules rules;
  // The range message has already been shown by then, so nothing more is reported here.
  if (!TakeControlValues(rules)) return;
  // The save attempts every key, so some may have been written even when it reports failure. The
  // dialog stays open with its entries, and OK can be tried again.
  if (!SaveAbnormalRules(m_profile, rules)) {
    AfxMessageBox("The abnormal-event rules could not be written to the settings.", MB_ICONERROR);
    return;
  }
  EndModal(wxID_OK);
}

}  // namespace vigil
