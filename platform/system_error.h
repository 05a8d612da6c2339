#pragma once
// The text of an operating-system error number, and the message box that reports a
// failed file operation with that text, captioned with the file concerned.
#include <wx/string.h>

namespace vigil {

// strerror text of errno value `err`, e.g. "No such file or directory".
wxString SystemErrorText(int err);

// Shows SystemErrorText(err) in an error box captioned with `fileName`.
void ShowSystemErrorMessage(int err, const wxString& fileName);

}  // namespace vigil
