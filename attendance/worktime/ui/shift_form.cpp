#include "attendance/worktime/ui/shift_form.h"

#include "attendance/worktime/duty_time_fields.h"
#include "platform/text_cut.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace vigil {

ShiftBox::ShiftBox(wxWindow* parent, int id, const DutyNames& names)
    : m_box(new wxComboBox(parent, id, wxString(), wxDefaultPosition, wxSize(220, -1), 0, nullptr, wxCB_DROPDOWN)) {
  for (int n = 0; n < kDutyCount; ++n) m_box->Append(ShiftName(names, n));
  m_box->SetSelection(0);
  // Typing leaves the box without a chosen entry; choosing an entry puts its text into
  // the box with the entry chosen, before the choice is reported. That text is not typed:
  // a name typed before the choice is still there for the shift being left.
  m_box->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
    if (m_box->GetSelection() == wxNOT_FOUND) {
      m_hasTyped = true;
      m_typed = CutToUtf16Units(event.GetString(), kShiftNameMaxChars);
    }
    event.Skip();
  });
}

void ShiftBox::SetRenameAllowed(bool allowed) { m_box->SetEditable(allowed); }

void ShiftBox::Select(int shift) {
  m_box->SetSelection(shift);
  m_hasTyped = false;
}

int ShiftBox::Selection() const { return m_box->GetSelection(); }

void ShiftBox::TakeTypedName(DutyNames& names, int shift) {
  if (!m_hasTyped) return;
  m_hasTyped = false;
  if (m_typed == ShiftName(names, shift)) return;
  SetShiftName(names, shift, m_typed);
  m_box->SetString(unsigned(shift), ShiftName(names, shift));
}

void TimeFields::Show(uint16_t minutes) const {
  hour->ChangeValue(HourFieldText(minutes));
  minute->ChangeValue(MinuteFieldText(minutes));
}

uint16_t TimeFields::Take() const { return MinutesFromFields(hour->GetValue(), minute->GetValue()); }

TimeFields AddTimeFields(wxWindow* parent, wxSizer* sizer, int hourId, int minuteId, bool digitsOnly) {
  const wxSize size(parent->FromDIP(wxSize(34, -1)));
  const wxTextValidator digits(wxFILTER_DIGITS);
  const wxValidator& validator = digitsOnly ? static_cast<const wxValidator&>(digits) : wxDefaultValidator;
  TimeFields fields;
  fields.hour = new wxTextCtrl(parent, hourId, wxString(), wxDefaultPosition, size, 0, validator);
  fields.minute = new wxTextCtrl(parent, minuteId, wxString(), wxDefaultPosition, size, 0, validator);
  auto* pair = new wxBoxSizer(wxHORIZONTAL);
  pair->Add(fields.hour);
  pair->Add(new wxStaticText(parent, wxID_ANY, ":"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 2);
  pair->Add(fields.minute);
  sizer->Add(pair, 0, wxALIGN_CENTER_VERTICAL);
  return fields;
}

}  // namespace vigil
