#include "eventlog/report/dialogs/ui/minute_picker.h"

#include <wx/timectrl.h>

namespace vigil {

namespace {

constexpr int kMinutesPerDay = 1440;

}  // namespace

wxTimePickerCtrl* NewMinutePicker(wxWindow* parent, int id, int minutes) {
  // A stored value beyond the day is shown as the time it comes to within the day.
  const int inDay = ((minutes % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
  wxDateTime time = wxDateTime::Today();
  time.SetHour(wxDateTime::wxDateTime_t(inDay / 60));
  time.SetMinute(wxDateTime::wxDateTime_t(inDay % 60));
  return new wxTimePickerCtrl(parent, id, time);
}

int PickedMinutes(const wxTimePickerCtrl* picker) {
  int hour = 0, minute = 0, second = 0;
  picker->GetTime(&hour, &minute, &second);
  return hour * 60 + minute;
}

}  // namespace vigil
