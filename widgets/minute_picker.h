#pragma once
// A time of day to the minute, shown "HH:mm": a text field with up and down arrows.
// The arrows step one minute and wrap round midnight; typed text that is no time of
// day ("H:mm" or "HH:mm", 00:00 to 23:59) is put back to the last valid time when the
// field loses the focus or the value is read.
#include <wx/panel.h>

#include <cstdint>

class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

namespace vigil::widgets {

class MinutePicker : public wxPanel {
 public:
  MinutePicker(wxWindow* parent, int id);

  // Minutes since midnight, 0 to 1439.
  uint16_t Minutes();
  void SetMinutes(uint16_t minutes);

  // The minutes of "H:mm" or "HH:mm"; false when `text` is no time of day.
  static bool ParseMinutes(const wxString& text, uint16_t& minutes);

 private:
  void TakeTypedText();
  void OnSpin(wxSpinEvent& event);

  wxTextCtrl* m_text = nullptr;
  wxSpinButton* m_spin = nullptr;
  uint16_t m_minutes = 0;
};

}  // namespace vigil::widgets
