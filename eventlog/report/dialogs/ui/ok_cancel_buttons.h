#pragma once
// The OK and Cancel bitmap buttons of the report-format dialogs (icons 1032 and 1050).
class wxSizer;
class wxWindow;

namespace vigil {

wxSizer* NewOkCancelButtons(wxWindow* dialog);

}  // namespace vigil
