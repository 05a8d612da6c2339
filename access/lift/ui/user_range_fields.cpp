#include "access/lift/ui/user_range_fields.h"

#include "platform/message_box.h"

#include <wx/textctrl.h>

#include <algorithm>

namespace vigil {

bool ParseUserRange(const wxTextCtrl& firstField, const wxTextCtrl& lastField, uint32_t& first, uint32_t& last) {
  unsigned long a = 0, b = 0;
  if (!firstField.GetValue().ToULong(&a) || !lastField.GetValue().ToULong(&b)) return false;
  first = uint32_t(std::min(a, 0xFFFFFFFFul));
  last = uint32_t(std::min(b, 0xFFFFFFFFul));
  return true;
}

bool ReadUserRange(const wxTextCtrl& firstField, const wxTextCtrl& lastField, uint32_t& first,
                   uint32_t& last) {
  if (ParseUserRange(firstField, lastField, first, last)) return true;
  AfxMessageBox("The user range must be two numbers.", MB_OK | MB_ICONWARNING);
  return false;
}

void ShowUserRange(wxTextCtrl& firstField, wxTextCtrl& lastField, uint32_t first, uint32_t last) {
  firstField.ChangeValue(wxString::Format("%u", first));
  lastField.ChangeValue(wxString::Format("%u", last));
}

}  // namespace vigil
