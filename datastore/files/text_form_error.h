#pragma once
// Why a text form could not be read or written: the line concerned (0 when the whole
// file is concerned) and the reason in words.
#include <wx/string.h>

namespace vigil {

struct TextFormError {
  int line = 0;
  wxString reason;

  void Set(int lineNumber, const wxString& why) {
    line = lineNumber;
    reason = why;
  }
  // "Line 12: area 16 is outside 0 to 15", or the reason alone for the whole file.
  wxString Describe() const {
    return line > 0 ? wxString::Format("Line %d: %s", line, reason) : reason;
  }
};

}  // namespace vigil
