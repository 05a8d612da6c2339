#pragma once
// Little-endian fields of the plan files and the pop-up table, at any offset of a
// byte record, and their fixed-width UTF-16LE texts.
#include <wx/string.h>

#include <cstdint>
#include <cstring>

namespace vigil::plan_bytes {

inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t Get32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
inline float GetFloat(const uint8_t* p) {
  const uint32_t bits = Get32(p);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
inline void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutFloat(uint8_t* p, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  Put32(p, bits);
}

// The text of a UTF-16LE field of `chars` units, up to its first zero.
wxString GetText(const uint8_t* p, size_t chars);
// Stores at most `chars` − 1 units of `text` (never half a surrogate pair) and zeroes
// the rest of the field.
void PutText(uint8_t* p, size_t chars, const wxString& text);
// `text` cut as PutText would store it in a field of `chars` units.
wxString FittedText(const wxString& text, size_t chars);

}  // namespace vigil::plan_bytes
