// What both SQL dialects share: open and close, the database lookup, and the values
// written for unsigned bits in columns that may be signed.
#include "datastore/schema/db_dialect.h"

#include <map>
#include <mutex>
#include <tuple>

#include "datastore/schema/schema_tables.h"
#include "platform/message_box.h"

namespace vigil {

namespace {

int BitsWidth(BitsColumn column) {
  switch (column) {
    case BitsColumn::Tag64:
      return 64;
    case BitsColumn::PinCode:
      return 32;
    case BitsColumn::DoorGroupSetFlag:
      return 16;
    case BitsColumn::AreaDoorGroupLevel:
    case BitsColumn::UserAccessLevel:
    case BitsColumn::UserTitle:
    case BitsColumn::UserGender:
      return 8;
  }
  return 64;
}

// The bits of `column`'s width, as unsigned and as the signed value of the same bits.
uint64_t Masked(BitsColumn column, uint64_t bits) {
  const int width = BitsWidth(column);
  return width == 64 ? bits : bits & ((uint64_t(1) << width) - 1);
}

int64_t SignedOf(BitsColumn column, uint64_t bits) {
  const int width = BitsWidth(column);
  const uint64_t value = Masked(column, bits);
  if (width == 64) return static_cast<int64_t>(value);
  const uint64_t sign = uint64_t(1) << (width - 1);
  return static_cast<int64_t>(value ^ sign) - static_cast<int64_t>(sign);
}

}  // namespace

int CVigilClientDB_Base::Open(ZOdbcConnection& conn, const wxString& user,
                              const wxString& password) {
  if (!conn.Connect(user, password)) return 0;
  if (!DatabaseExists(conn, conn.GetDatabaseName())) {
    conn.Close(nullptr);
    return 0;
  }
  return 1;
}

void CVigilClientDB_Base::Close(ZOdbcConnection& conn, SQLHSTMT* stmt) { conn.Close(stmt); }

int CVigilClientDB_Base::ListContains(ZOdbcConnection& conn, const wxString& sql,
                                      const wxString& column, const wxString& name) const {
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (!conn.OpenQuery(sql, &stmt, ZOdbcConnection::kMaxBlockRows)) {
    // Once: a listing that found the connection lost has told it already.
    conn.ShowLastErrorOnce(MB_OK | MB_ICONERROR);
    conn.FreeStatement(&stmt);
    return 0;
  }
  int found = 0;
  const int16_t index = conn.FindColumn(column);
  do {
    for (int row = 0; !found && index >= 0 && row < conn.GetFetchedRowCount(); ++row) {
      const wxString value = conn.GetText(row, index);
      found = !value.empty() && value.CmpNoCase(name) == 0;
    }
  } while (conn.FetchNext(&stmt));
  conn.FreeStatement(&stmt);
  return found;
}

wxString CVigilClientDB_Base::BitsLiteral(BitsColumn column, uint64_t bits) const {
  if (IsSignedColumn(column)) {
    return wxString::Format("%lld", static_cast<long long>(SignedOf(column, bits)));
  }
  return wxString::Format("%llu", static_cast<unsigned long long>(Masked(column, bits)));
}

SqlParam CVigilClientDB_Base::BitsParam(BitsColumn column, uint64_t bits) const {
  if (IsSignedColumn(column)) return SqlParam::Int(SignedOf(column, bits));
  return SqlParam::UInt(Masked(column, bits));
}

wxString CVigilClientDB_Base::GenderHighBitsSql() const {
  if (!IsSignedColumn(BitsColumn::UserGender)) return "(COALESCE(u.GENDER_ID,0) & 15) | ?";
  // A signed column holds the byte less 256 from 128 up. Its low four bits are those of
  // the byte, and the parameter is the high bits' signed value, so the sum is the signed
  // value of the merged byte. The AND gives an unsigned number: made signed before the
  // sum, which may be negative.
  return "CAST(COALESCE(u.GENDER_ID,0) & 15 AS SIGNED) + ?";
}

SqlParam CVigilClientDB_Base::GenderHighBitsParam(uint8_t gender) const {
  return BitsParam(BitsColumn::UserGender, gender & 0xF0u);
}

size_t CVigilClientDB_Base::TextWidth(const wxString& table, const wxString& column) const {
  // The widths are looked up in the schema once per dialect, table and column: a user
  // row alone binds ten texts, and an import binds thousands of rows.
  static std::mutex mutex;
  static std::map<std::tuple<const CVigilClientDB_Base*, wxString, wxString>, size_t> widths;
  std::lock_guard<std::mutex> lock(mutex);
  const auto key = std::make_tuple(this, table, column);
  const auto known = widths.find(key);
  if (known != widths.end()) return known->second;
  const SchemaTable* schema = FindSchemaTable(table);
  const SchemaColumn* col = schema ? FindSchemaColumn(*schema, column) : nullptr;
  const size_t width = col ? TextTypeWidth(ColumnType(*col)) : 0;
  widths.emplace(key, width);
  return width;
}

SqlParam CVigilClientDB_Base::TextParam(const wxString& table, const wxString& column,
                                        const wxString& text) const {
  const size_t width = TextWidth(table, column);
  return width ? SqlParam::TextUpTo(text, width) : SqlParam::Text(text);
}

SqlParam CVigilClientDB_Base::TextParam(const wxString& table, const wxString& column,
                                        std::u16string_view text) const {
  const size_t width = TextWidth(table, column);
  return width ? SqlParam::TextUnitsUpTo(text, width) : SqlParam::TextUnits(text);
}

}  // namespace vigil
