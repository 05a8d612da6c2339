/*
 * Builds the tagged values bound to statement markers. Each factory sets the kind and fills only
 * the member that belongs to it, so a reader has to check GetKind before it takes a value.
 */
#include "datastore/odbc/sql_param.h"

#include "platform/codepage.h"
#include "platform/utf16_field.h"

namespace vigil {

SqlParam SqlParam::Null() { return SqlParam(Kind::Null); }

SqlParam SqlParam::Text(const wxString& text) {
  SqlParam p(Kind::Text);
  p.m_text = ToU16(text);
  return p;
}

SqlParam SqlParam::TextUpTo(const wxString& text, size_t maxUnits) {
  SqlParam p = Text(text);
  // The limit counts units after the conversion: with a limit of 3, two letters and an emoji (4
  // units) keep only the letters.
  p.m_text.resize(U16FittingLength(p.m_text, maxUnits));
  return p;
}

SqlParam SqlParam::TextUnits(std::u16string_view units) {
  SqlParam p(Kind::Text);
  p.m_text.assign(units);
  return p;
}

SqlParam SqlParam::TextUnitsUpTo(std::u16string_view units, size_t maxUnits) {
  return TextUnits(units.substr(0, U16FittingLength(units, maxUnits)));
}

SqlParam SqlParam::Int(int64_t value) {
  SqlParam p(Kind::Int);
  p.m_int = value;
  return p;
}

SqlParam SqlParam::UInt(uint64_t value) {
  SqlParam p(Kind::UInt);
  p.m_uint = value;
  return p;
}

SqlParam SqlParam::Double(double value) {
  SqlParam p(Kind::Double);
  p.m_double = value;
  return p;
}

SqlParam SqlParam::Binary(const void* data, size_t size) {
  SqlParam p(Kind::Binary);
  const auto* bytes = static_cast<const uint8_t*>(data);
  // The bytes are copied, so the caller's buffer may go afterwards.
  p.m_binary.assign(bytes, bytes + size);
  return p;
}

}  // namespace vigil
