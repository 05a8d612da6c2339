/*
 * Turns two text fields into a pair of unsigned 32-bit user numbers and writes such a pair back.
 * The order of the two numbers is not checked, so a first above the last passes.
 */
#include "access/lift/ui/user_range_fields.h"

#include "platform/message_box.h"
#include "platform/typed_number.h"

#include <wx/textctrl.h>

namespace vigil {

bool ParseUserRange(const wxTextCtrl& firstField, const wxTextCtrl& lastField, uint32_t& first, uint32_t& last) {
  // User addresses are unsigned 32-bit numbers: "-1" is no address, never 4294967295.
  const auto a = ReadTypedInteger(firstField.GetValue(), 0, 0xFFFFFFFFll);
  const auto b = ReadTypedInteger(lastField.GetValue(), 0, 0xFFFFFFFFll);
  // Both fields are judged before either output is written, so a failed parse leaves the caller's
  // numbers untouched.
  if (!a || !b) return false;
  first = uint32_t(*a);
  last = uint32_t(*b);
  return true;
}

bool ReadUserRange(const wxTextCtrl& firstField, const wxTextCtrl& lastField, uint32_t& first,
                   uint32_t& last) {
  if (ParseUserRange(firstField, lastField, first, last)) return true;
  AfxMessageBox("The user range must be two numbers.", MB_OK | MB_ICONWARNING);
  return false;
}

// ChangeValue sets the text without sending a text event.
void ShowUserRange(wxTextCtrl& firstField, wxTextCtrl& lastField, uint32_t first, uint32_t last) {
  firstField.ChangeValue(wxString::Format("%u", first));
  lastField.ChangeValue(wxString::Format("%u", last));
}

}  // namespace vigil
