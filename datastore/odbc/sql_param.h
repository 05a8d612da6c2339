#pragma once
// A value for one `?` marker of a statement. Values an operator typed (names, e-mail
// addresses, tokens, labels) go to the server this way and never into the SQL text:
// an apostrophe or a backslash in them then cannot break or change the statement.
//
//   conn.ExecuteSql("UPDATE Tbl_Department SET Name = ? WHERE fid = ?;",
//                   {SqlParam::Text(name), SqlParam::Int(fid)});
//
// Text is held as UTF-16 and sent as UTF-8 on MariaDB (its session is utf8mb4), as
// UTF-16 (SQL_C_WCHAR) elsewhere; integers as 64-bit (signed or unsigned C type), binary
// as bytes; a NULL parameter sends SQL NULL.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vigil {

class SqlParam {
 public:
  enum class Kind { Null, Text, Int, UInt, Double, Binary };

  static SqlParam Null();
  static SqlParam Text(const wxString& text);
  // The text cut to at most `maxUnits` UTF-16 units, never between the two halves of a
  // surrogate pair.
  static SqlParam TextUpTo(const wxString& text, size_t maxUnits);
  // The same from UTF-16 units, without a conversion.
  static SqlParam TextUnits(std::u16string_view units);
  static SqlParam TextUnitsUpTo(std::u16string_view units, size_t maxUnits);
  static SqlParam Int(int64_t value);
  static SqlParam UInt(uint64_t value);
  static SqlParam Double(double value);
  static SqlParam Binary(const void* data, size_t size);

  Kind GetKind() const { return m_kind; }
  const std::u16string& TextValue() const { return m_text; }
  const int64_t& IntValue() const { return m_int; }
  const uint64_t& UIntValue() const { return m_uint; }
  const double& DoubleValue() const { return m_double; }
  const std::vector<uint8_t>& BinaryValue() const { return m_binary; }

 private:
  explicit SqlParam(Kind kind) : m_kind(kind) {}

  Kind m_kind;
  std::u16string m_text;
  int64_t m_int = 0;
  uint64_t m_uint = 0;
  double m_double = 0;
  std::vector<uint8_t> m_binary;
};

using SqlParams = std::vector<SqlParam>;

}  // namespace vigil
