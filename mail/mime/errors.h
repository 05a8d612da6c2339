#pragma once
// Error codes of the mail libraries and their texts (the message table).
#include <cstdint>

namespace vigil::mail {

// A value of 1..0xFFFF becomes 0x80040000 | value; every other value passes unchanged.
uint32_t NormalizeErrorCode(uint32_t code);

// Text of a code of the message table, or of a system (errno) code; null when none.
const char* ErrorText(uint32_t code);

}  // namespace vigil::mail
