#pragma once
// The "from" and "to" user fields of the lift windows: read as two numbers (a message
// when they are not) and shown back after a transfer.
#include <cstdint>

class wxTextCtrl;

namespace vigil {

// False, without a message, when the fields do not hold two unsigned 32-bit numbers.
bool ParseUserRange(const wxTextCtrl& firstField, const wxTextCtrl& lastField, uint32_t& first, uint32_t& last);
bool ReadUserRange(const wxTextCtrl& firstField, const wxTextCtrl& lastField, uint32_t& first,
                   uint32_t& last);
void ShowUserRange(wxTextCtrl& firstField, wxTextCtrl& lastField, uint32_t first, uint32_t last);

}  // namespace vigil
