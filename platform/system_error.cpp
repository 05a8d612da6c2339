#include "platform/system_error.h"

#include "platform/message_box.h"

#include <cstring>

namespace vigil {

wxString SystemErrorText(int err) {
  char buffer[256];
  // GNU strerror_r returns the text, which may or may not be in `buffer`.
  const char* text = strerror_r(err, buffer, sizeof buffer);
  return wxString::FromUTF8(text);
}

void ShowSystemErrorMessage(int err, const wxString& fileName) {
  MessageBox(SystemErrorText(err), fileName, MB_OK | MB_ICONERROR);
}

}  // namespace vigil
