/*
 * Lets a date be typed, stepped with arrows or picked from a calendar; all three ways end in
 * SetValue, which stores m_date and rewrites the field from it. Typed text is not followed key by
 * key: TakeTypedText reads it when the field loses the focus, when the value is asked for, and
 * before a step or the calendar uses the date.
 */
#include "widgets/day_picker.h"

#include <wx/button.h>
#include <wx/calctrl.h>
#include <wx/popupwin.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/app.h>

#include <functional>

namespace vigil::widgets {

namespace {

// The arrows stand in the middle of their range, so that either step is one day.
constexpr int kSpinMiddle = 50;

// Checking each character keeps out signs and spaces that ToLong would take, and the digit limit
// keeps the number small.
bool ReadNumber(const wxString& text, size_t digits, long& value) {
  if (text.empty() || text.length() > digits) return false;
  for (const wxUniChar c : text)
    if (c < '0' || c > '9') return false;
  return text.ToLong(&value);
}

// The calendar dropped down under the picker; a day chosen in it is the picker's date.
class CalendarDrop : public wxPopupTransientWindow {
 public:
  CalendarDrop(wxWindow* parent, const wxDateTime& date, std::function<void(const wxDateTime&)> chosen)
      : wxPopupTransientWindow(parent, wxBORDER_SIMPLE), m_chosen(std::move(chosen)) {
    auto* calendar = new wxCalendarCtrl(this, wxID_ANY, date.IsValid() ? date : wxDateTime::Today());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(calendar);
    SetSizerAndFit(sizer);
    calendar->Bind(wxEVT_CALENDAR_DOUBLECLICKED, [this](wxCalendarEvent& event) { Choose(event.GetDate()); });
    // Turning to another month or year moves the calendar's day along with it: that day
    // is only looked at, not clicked.
    calendar->Bind(wxEVT_CALENDAR_PAGE_CHANGED, [this](wxCalendarEvent&) { m_turned = true; });
    // A page change makes the next selection change be ignored, once. After a click on 10 March,
    // turning to April leaves m_shown at 10 March, provided the page event arrives first.
    calendar->Bind(wxEVT_CALENDAR_SEL_CHANGED, [this](wxCalendarEvent& event) {
      if (!m_turned) m_shown = event.GetDate();
      m_turned = false;
    });
    // Enter takes the highlighted day, even one reached only by turning pages. Other keys are
    // passed on so that the calendar can still be moved through by keyboard.
    calendar->Bind(wxEVT_KEY_DOWN, [this, calendar](wxKeyEvent& event) {
      if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER)
        Choose(calendar->GetDate());
      else
        event.Skip();
    });
  }

 protected:
  // A day clicked once and the calendar left is chosen as well; a month only turned to
  // and left changes nothing. The calendar goes once it is put away.
  void OnDismiss() override {
    // m_done keeps a day already handed over by Choose from being followed by a second call with
    // m_shown.
    if (m_shown.IsValid() && !m_done) m_chosen(m_shown);
    // Destruction is put off because the popup's own code is still running here.
    wxTheApp->ScheduleForDestruction(this);
  }

 private:
  void Choose(const wxDateTime& date) {
    m_done = true;
    m_chosen(date);
    Dismiss();
  }

  std::function<void(const wxDateTime&)> m_chosen;
  wxDateTime m_shown;  // the day last clicked
  bool m_turned = false;
  bool m_done = false;
};

}  // namespace

DayPicker::DayPicker(wxWindow* parent, int id, bool showWeekday) : wxPanel(parent, id), m_showWeekday(showWeekday) {
  m_text = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_CENTRE);
  // A sample date plus two wide letters sets the field's width, leaving slack for wider weekday
  // names.
  const wxString widest = FormatDay(wxDateTime(28, wxDateTime::Sep, 2000), showWeekday) + "WW";
  m_text->SetInitialSize(m_text->GetSizeFromTextSize(m_text->GetTextExtent(widest)));
  m_spin = new wxSpinButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  m_spin->SetRange(0, 2 * kSpinMiddle);
  m_spin->SetValue(kSpinMiddle);
  m_drop = new wxButton(this, wxID_ANY, wxString::FromUTF8("\u25BE"), wxDefaultPosition, wxDefaultSize,
                        wxBU_EXACTFIT);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(m_text, 0, wxALIGN_CENTER_VERTICAL);
  row->Add(m_spin, 0, wxEXPAND);
  row->Add(m_drop, 0, wxEXPAND);
  SetSizerAndFit(row);
  m_spin->Bind(wxEVT_SPIN, &DayPicker::OnSpin, this);
  m_drop->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DropCalendar(); });
  m_text->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
    TakeTypedText();
    // Passed on because the text control needs the focus event for its own handling.
    event.Skip();
  });
}

wxString DayPicker::FormatDay(const wxDateTime& date, bool showWeekday) {
  if (!date.IsValid()) return wxString();
  // wxDateTime counts months from 0, hence the + 1; 3 February 2024 becomes "2024/02/03", with the
  // weekday name behind a further slash.
  wxString text = wxString::Format("%04d/%02d/%02d", date.GetYear(), date.GetMonth() + 1, date.GetDay());
  if (showWeekday) text += "/" + wxDateTime::GetWeekDayName(date.GetWeekDay(), wxDateTime::Name_Abbr);
  return text;
}

// Leading zeros are optional and whatever follows a third slash is ignored, so a weekday that does
// not match the date does no harm. `date` is left alone on failure.
bool DayPicker::ParseDay(const wxString& text, wxDateTime& date) {
  const wxString trimmed = wxString(text).Trim(true).Trim(false);
  wxString rest;
  const wxString year = trimmed.BeforeFirst('/', &rest);
  wxString tail;
  const wxString month = rest.BeforeFirst('/', &tail);
  const wxString day = tail.BeforeFirst('/');
  long y = 0, m = 0, d = 0;
  // The order matters: the month is checked before it is converted for GetNumberOfDays.
  // "2023/02/29" fails there, as that month has 28 days.
  if (!ReadNumber(year, 4, y) || !ReadNumber(month, 2, m) || !ReadNumber(day, 2, d) || y < 1 || m < 1 || m > 12 ||
      d < 1 || d > wxDateTime::GetNumberOfDays(wxDateTime::Month(m - 1), int(y)))
    return false;
  date = wxDateTime(wxDateTime::wxDateTime_t(d), wxDateTime::Month(m - 1), int(y));
  return true;
}

// Text that is no date, an empty field included, brings back the last date; only SetValue with an
// invalid date clears the picker.
void DayPicker::TakeTypedText() {
  wxDateTime typed;
  SetValue(ParseDay(m_text->GetValue(), typed) ? typed : m_date);
}

wxDateTime DayPicker::GetValue() {
  TakeTypedText();
  return m_date;
}

void DayPicker::SetValue(const wxDateTime& date) {
  // The time of day is cut off, so values compare by day.
  m_date = date.IsValid() ? date.GetDateOnly() : wxDateTime();
  // ChangeValue, unlike wxTextCtrl::SetValue, sends no text event.
  m_text->ChangeValue(FormatDay(m_date, m_showWeekday));
}

void DayPicker::OnSpin(wxSpinEvent& event) {
  const int step = event.GetPosition() - kSpinMiddle;
  // Back to the middle at once: position 51 is a step of 1 and 49 of -1, but without the reset the
  // next click would count as 2.
  m_spin->SetValue(kSpinMiddle);
  // Typed text is taken first, so that the step starts from the date in sight.
  TakeTypedText();
  // A picker without a date starts stepping from today.
  const wxDateTime from = m_date.IsValid() ? m_date : wxDateTime::Today();
  SetValue(from + wxDateSpan::Days(step));
}

void DayPicker::DropCalendar() {
  TakeTypedText();
  // The popup is a child of the picker, so the captured `this` outlives it.
  auto* drop = new CalendarDrop(this, m_date, [this](const wxDateTime& date) { SetValue(date); });
  // Passing the picker's height as the size to keep clear of puts the calendar below it rather
  // than over it.
  drop->Position(ClientToScreen(wxPoint(0, 0)), wxSize(0, GetSize().GetHeight()));
  drop->Popup();
}

}  // namespace vigil::widgets
