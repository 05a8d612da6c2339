#pragma once
// A time picker showing a time of day kept as minutes after midnight.
class wxTimePickerCtrl;
class wxWindow;

namespace vigil {

wxTimePickerCtrl* NewMinutePicker(wxWindow* parent, int id, int minutes);
// Hour x 60 + minute of the picker's time.
int PickedMinutes(const wxTimePickerCtrl* picker);

}  // namespace vigil
