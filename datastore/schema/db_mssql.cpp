// The SQL Server dialect: bracketed or plain names, N'..' texts, version marks in the
// extended property "Ver_x".
#include "datastore/schema/db_dialect.h"

#include "datastore/schema/schema_session.h"
#include "datastore/schema/schema_tables.h"
#include "datastore/odbc/sql_text.h"

namespace vigil {

namespace {

// The server refuses to add a property that exists, so this is for tables without a mark. The two
// closing nulls leave out the level below the table, which puts the property on the table and not
// on a column. The procedure name can stand without EXEC because it opens the batch.
wxString AddMarkSql(const wxString& table, const wxString& version) {
  return "sp_addextendedproperty 'Ver_x', '" + version + "', 'user', 'dbo', 'table', '" + table +
         "', null, null;";
}

// The counterpart for a table that already has "Ver_x"; the server reports an error when the
// property is absent.
wxString UpdateMarkSql(const wxString& table, const wxString& version) {
  return "sp_updateextendedproperty 'Ver_x', '" + version + "', 'user', 'dbo', 'table', '" +
         table + "', null, null;";
}

// The NULL first argument asks for every property of the table, and the WHERE clause keeps the one
// mark. The mark comes back in the column `value`, the name callers pass to ReadMark.
wxString MarkSql(const wxString& table) {
  return "SELECT value FROM fn_listextendedproperty (NULL, 'user', 'dbo', 'table', '" + table +
         "', default, default)  WHERE name = 'Ver_x'; ";
}

// fid is an IDENTITY(0,1) column and is not listed, so in a new table the rows get 0, 1 and 2 in
// this order.
const char kGenderRows[] =
    "INSERT INTO Tbl_Gender ( Gender ) VALUES ('Male'), ('Female'), ('Bisexual') ;";

}  // namespace

wxString CVigilClientDB_MSSQL::UseDatabaseSql(const wxString& database) const {
  return "USE " + QuoteName(database) + ";";
}

wxString CVigilClientDB_MSSQL::DatabaseListSql() const {
  return "select name, database_id, create_date from sys.databases;";
}

wxString CVigilClientDB_MSSQL::DatabaseListColumn() const { return "name"; }

wxString CVigilClientDB_MSSQL::QuoteName(const wxString& name) const { return BracketName(name); }

wxString CVigilClientDB_MSSQL::TextLiteral(const wxString& text, bool national) const {
  return MssqlTextLiteral(text, national);
}

// The reverse of the MariaDB answer for each column. For example wFlag bits 0x8001 are 32769,
// beyond a signed SMALLINT, and are held there as -32767; an access level of 200 fits the unsigned
// TINYINT unchanged.
bool CVigilClientDB_MSSQL::IsSignedColumn(BitsColumn column) const {
  // SQL Server has no unsigned BIGINT, INTEGER or SMALLINT; its TINYINT is 0 to 255.
  switch (column) {
    case BitsColumn::AreaDoorGroupLevel:
    case BitsColumn::UserAccessLevel:
    case BitsColumn::UserTitle:
    case BitsColumn::UserGender:
      return false;
    case BitsColumn::Tag64:
    case BitsColumn::PinCode:
    case BitsColumn::DoorGroupSetFlag:
      break;
  }
  return true;
}

const wxString& CVigilClientDB_MSSQL::ColumnType(const SchemaColumn& column) const {
  return column.mssql;
}

int CVigilClientDB_MSSQL::UseDatabase(ZOdbcConnection& conn) {
  return conn.ExecuteSql(UseDatabaseSql(conn.GetDatabaseName()));
}

int CVigilClientDB_MSSQL::DatabaseExists(ZOdbcConnection& conn, const wxString& name) {
  return ListContains(conn, DatabaseListSql(), DatabaseListColumn(), name);
}

int CVigilClientDB_MSSQL::CheckAndUpgradeSchema(ZOdbcConnection& conn) {
  OdbcSchemaSession session(conn);
  return RunSchemaCheck(session, conn.GetDatabaseName());
}

// Follows the same course as the MariaDB check, but marks are set by statements of their own,
// since CREATE TABLE has no place for them here. The database name is not used: sys.tables lists
// the connection's current database, so that has to be the right one before the call.
int CVigilClientDB_MSSQL::RunSchemaCheck(SchemaSession& session, const wxString&) const {
  std::vector<wxString> listed;
  if (!session.ListNames("SELECT name FROM sys.tables;", listed)) {
    session.ReportFailure();
    return 0;
  }
  for (const wxString& obsolete : ObsoleteTables()) {
    // The name is written without brackets, which suits the fixed plain names of ObsoleteTables().
    if (NameListed(listed, obsolete)) session.Execute("DROP TABLE " + obsolete + ";");
  }
  // With `false` each duty table is a family of its own and is created when it alone is missing.
  for (const SchemaFamily& family : SchemaFamilies(false)) {
    if (!NameListed(listed, family.key)) {
      for (const SchemaTable* table : family.members) {
        if (!session.Create(MssqlCreateTable(*table))) {
          session.ReportFailure();
          return 0;
        }
        // The holiday tables have an empty version and stay without a mark.
        if (!table->mssqlVersion.empty()) {
          // A failure here does not stop the run. For Tbl_Gender and Tbl_AreaDoorName a later
          // check finds the mark empty and adds it.
          session.Execute(AddMarkSql(table->name, table->mssqlVersion));
        }
        if (table->name == "Tbl_Gender" && !session.Create(kGenderRows)) {
          session.ReportFailure();
          return 0;
        }
      }
      continue;
    }
    // Present tables: only these two have had a layout change.
    if (family.key == "Tbl_Gender") {
      // Only the presence of a mark counts here; its value is not compared.
      if (session.ReadMark(MarkSql("Tbl_Gender"), "value").empty()) {
        // Created by an older client without any mark: there is none to update.
        session.Execute(AddMarkSql("Tbl_Gender", "v1"));
      }
    } else if (family.key == "Tbl_AreaDoorName") {
      const wxString mark = session.ReadMark(MarkSql("Tbl_AreaDoorName"), "value");
      // If the column is already there, the IF skips the ALTER and the statement still succeeds,
      // so the table just gets its mark.
      if (mark.empty()) {
        // The column may hold rows already: add it as nullable with a default, and
        // mark the table only once the column is there.
        if (session.Execute("IF COL_LENGTH('Tbl_AreaDoorName', 'Door_idH') IS NULL ALTER TABLE "
                            "Tbl_AreaDoorName ADD Door_idH TINYINT NULL DEFAULT 0;")) {
          session.Execute(AddMarkSql("Tbl_AreaDoorName", "v2"));
        }
      } else if (mark[0] == 'v' && (mark.length() < 2 || mark[1] != '2')) {
        session.Execute("ALTER TABLE Tbl_AreaDoorName ADD Door_idH TINYINT DEFAULT 0 ;");
        // The property was found in this branch, so it is updated; adding it again would be
        // refused.
        session.Execute(UpdateMarkSql("Tbl_AreaDoorName", "v2"));
      }
    }
  }
  return 1;
}

}  // namespace vigil
