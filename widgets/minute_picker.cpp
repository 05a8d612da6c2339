#include "widgets/minute_picker.h"

#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace vigil::widgets {

namespace {
constexpr uint16_t kMinutesPerDay = 24 * 60;

bool AllDigits(const wxString& text) {
  if (text.empty()) return false;
  for (const wxUniChar c : text)
    if (c < '0' || c > '9') return false;
  return true;
}
}  // namespace

MinutePicker::MinutePicker(wxWindow* parent, int id) : wxPanel(parent, id) {
  m_text = new wxTextCtrl(this, wxID_ANY, "00:00", wxDefaultPosition, wxDefaultSize, wxTE_CENTRE);
  m_text->SetMaxLength(5);
  m_text->SetInitialSize(m_text->GetSizeFromTextSize(m_text->GetTextExtent("00:00W")));
  m_spin = new wxSpinButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_WRAP);
  m_spin->SetRange(-1, kMinutesPerDay);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(m_text, 0, wxALIGN_CENTER_VERTICAL);
  row->Add(m_spin, 0, wxEXPAND);
  SetSizerAndFit(row);
  m_spin->Bind(wxEVT_SPIN, &MinutePicker::OnSpin, this);
  m_text->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
    TakeTypedText();
    event.Skip();
  });
  SetMinutes(0);
}

bool MinutePicker::ParseMinutes(const wxString& text, uint16_t& minutes) {
  const wxString hours = text.BeforeFirst(':');
  const wxString mins = text.AfterFirst(':');
  long h = 0, m = 0;
  if (hours.length() > 2 || mins.length() != 2 || !AllDigits(hours) || !AllDigits(mins) || !hours.ToLong(&h) ||
      !mins.ToLong(&m) || h > 23 || m > 59)
    return false;
  minutes = uint16_t(h * 60 + m);
  return true;
}

void MinutePicker::TakeTypedText() {
  uint16_t typed = 0;
  SetMinutes(ParseMinutes(m_text->GetValue(), typed) ? typed : m_minutes);
}

uint16_t MinutePicker::Minutes() {
  TakeTypedText();
  return m_minutes;
}

void MinutePicker::SetMinutes(uint16_t minutes) {
  // Minutes past the end of the day (from a damaged table) show as 23:59.
  m_minutes = std::min<uint16_t>(minutes, kMinutesPerDay - 1);
  m_spin->SetValue(m_minutes);
  m_text->ChangeValue(wxString::Format("%02d:%02d", m_minutes / 60, m_minutes % 60));
}

void MinutePicker::OnSpin(wxSpinEvent& event) {
  // The arrows stood at the shown minute; the range runs one step past each end so that
  // a step from 23:59 or 00:00 wraps. A typed time is taken first and stepped from.
  const int step = event.GetPosition() - int(m_minutes);
  TakeTypedText();
  SetMinutes(uint16_t((m_minutes + step + kMinutesPerDay) % kMinutesPerDay));
}

}  // namespace vigil::widgets
