#pragma once
// The SQL dialects the client speaks: MariaDB and Microsoft SQL Server. A dialect holds
// no state; every operation takes the connection to work on. The statements a dialect
// sends are produced by methods that need no connection, so they can be checked alone.
#include "datastore/odbc/odbc_connection.h"
#include "datastore/odbc/sql_param.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

namespace vigil {

class SchemaSession;
struct SchemaColumn;

// Columns whose stored SQL type may be signed while the client keeps unsigned bits in
// them. Each dialect writes the value its column type accepts for the same bits, so the
// bits read back unchanged.
enum class BitsColumn {
  Tag64,               // Tbl_Tags_UID.TAG64, 64 bits
  PinCode,             // Tbl_users_profile.PIN_CODE, 32 bits
  DoorGroupSetFlag,    // Tbl_DoorGroupSet.wFlag, 16 bits
  AreaDoorGroupLevel,  // Tbl_AreaDoorGroup.level, 8 bits
  UserAccessLevel,     // Tbl_users_profile.ACC_LEVEL, 8 bits
  UserTitle,           // Tbl_users_profile.TITLE_ID, 8 bits
  UserGender,          // Tbl_users_profile.GENDER_ID, 8 bits
};

class CVigilClientDB_Base {
 public:
  virtual ~CVigilClientDB_Base() = default;

  // Selects the connection's database. Result of ExecuteSql (1 or 0).
  virtual int UseDatabase(ZOdbcConnection& conn) = 0;
  // Whether the server lists a database of this name (letter case ignored); a failed
  // listing shows the connection's error text and gives 0.
  virtual int DatabaseExists(ZOdbcConnection& conn, const wxString& name) = 0;
  // Creates the missing tables and upgrades old ones; 1 when it ran to its end.
  virtual int CheckAndUpgradeSchema(ZOdbcConnection& conn) = 0;

  // Connects and confirms the connection's database exists; 1 or 0.
  int Open(ZOdbcConnection& conn, const wxString& user, const wxString& password);
  void Close(ZOdbcConnection& conn, SQLHSTMT* stmt = nullptr);

  // The schema check over any session (a connection, or a recorder in tests).
  virtual int RunSchemaCheck(SchemaSession& session, const wxString& database) const = 0;

  // --- statement text ---------------------------------------------------------------
  virtual wxString UseDatabaseSql(const wxString& database) const = 0;
  virtual wxString DatabaseListSql() const = 0;
  virtual wxString DatabaseListColumn() const = 0;
  // A quoted identifier.
  virtual wxString QuoteName(const wxString& name) const = 0;
  // A text literal with the dialect's escapes. `national` asks for N'..' where the
  // dialect has it (SQL Server); MariaDB writes '..' either way.
  virtual wxString TextLiteral(const wxString& text, bool national = true) const = 0;
  // The literal and the parameter for unsigned `bits` stored in `column`.
  wxString BitsLiteral(BitsColumn column, uint64_t bits) const;
  SqlParam BitsParam(BitsColumn column, uint64_t bits) const;
  // Whether this dialect stores `column` in a signed type.
  virtual bool IsSignedColumn(BitsColumn column) const = 0;
  // The SQL expression, in this dialect, that stores into GENDER_ID of the row `u` its
  // own low four bits with the high four bits of `gender` (one parameter marker).
  wxString GenderHighBitsSql() const;
  // The parameter that goes with GenderHighBitsSql for `gender`.
  SqlParam GenderHighBitsParam(uint8_t gender) const;
  // The parameter for `text` stored in column `column` of the client's table `table`,
  // cut to the width of the column's type in this dialect. Record fields may hold more
  // characters than the shared schema's columns, which a strict server refuses whole.
  // The cut counts UTF-16 units, as SQL Server's nchar does, and keeps a surrogate pair
  // whole (MariaDB counts the pair as one character, so the text fits there too). A
  // column that the schema does not list as a text of fixed width is bound as it is.
  SqlParam TextParam(const wxString& table, const wxString& column, const wxString& text) const;
  SqlParam TextParam(const wxString& table, const wxString& column, std::u16string_view text) const;
  // The width in UTF-16 units TextParam cuts to; 0 for a column bound as it is.
  size_t TextWidth(const wxString& table, const wxString& column) const;
  // The type this dialect gives `column` of the schema.
  virtual const wxString& ColumnType(const SchemaColumn& column) const = 0;

 protected:
  // Whether column `column` of the listing `sql` holds `name` (letter case ignored).
  int ListContains(ZOdbcConnection& conn, const wxString& sql, const wxString& column,
                   const wxString& name) const;
};

class CVigilClientDB_MariaDB : public CVigilClientDB_Base {
 public:
  int UseDatabase(ZOdbcConnection& conn) override;
  int DatabaseExists(ZOdbcConnection& conn, const wxString& name) override;
  int CheckAndUpgradeSchema(ZOdbcConnection& conn) override;
  int RunSchemaCheck(SchemaSession& session, const wxString& database) const override;

  wxString UseDatabaseSql(const wxString& database) const override;
  wxString DatabaseListSql() const override;
  wxString DatabaseListColumn() const override;
  wxString QuoteName(const wxString& name) const override;
  wxString TextLiteral(const wxString& text, bool national = true) const override;
  bool IsSignedColumn(BitsColumn column) const override;
  const wxString& ColumnType(const SchemaColumn& column) const override;
};

class CVigilClientDB_MSSQL : public CVigilClientDB_Base {
 public:
  int UseDatabase(ZOdbcConnection& conn) override;
  int DatabaseExists(ZOdbcConnection& conn, const wxString& name) override;
  int CheckAndUpgradeSchema(ZOdbcConnection& conn) override;
  int RunSchemaCheck(SchemaSession& session, const wxString& database) const override;

  wxString UseDatabaseSql(const wxString& database) const override;
  wxString DatabaseListSql() const override;
  wxString DatabaseListColumn() const override;
  wxString QuoteName(const wxString& name) const override;
  wxString TextLiteral(const wxString& text, bool national = true) const override;
  bool IsSignedColumn(BitsColumn column) const override;
  const wxString& ColumnType(const SchemaColumn& column) const override;
};

}  // namespace vigil
