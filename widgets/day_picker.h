#pragma once
// A date shown in one fixed form whatever the locale: "yyyy/MM/dd", or "yyyy/MM/dd/ddd"
// with the short name of the weekday. A text field with up and down arrows that step a
// day and a button that drops a calendar down. Typed text that is no date ("yyyy/MM/dd",
// a weekday after it ignored) is put back to the last date when the field loses the
// focus or the value is read. A picker may show no date: a stored date that is none.
#include <wx/datetime.h>
#include <wx/panel.h>

class wxButton;
class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

namespace vigil::widgets {

class DayPicker : public wxPanel {
 public:
  DayPicker(wxWindow* parent, int id, bool showWeekday);

  // The date shown; invalid when the picker shows none.
  wxDateTime GetValue();
  // Shows the date part of `date`; an invalid one shows none.
  void SetValue(const wxDateTime& date);

  // The text of `date` in the picker's form.
  static wxString FormatDay(const wxDateTime& date, bool showWeekday);
  // The date of "yyyy/MM/dd" (anything after a further "/" is the weekday, ignored);
  // false when `text` is no date.
  static bool ParseDay(const wxString& text, wxDateTime& date);

 private:
  void TakeTypedText();
  void OnSpin(wxSpinEvent& event);
  void DropCalendar();

  bool m_showWeekday;
  wxTextCtrl* m_text = nullptr;
  wxSpinButton* m_spin = nullptr;
  wxButton* m_drop = nullptr;
  wxDateTime m_date;
};

}  // namespace vigil::widgets
