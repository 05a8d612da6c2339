// The MariaDB dialect: back-quoted names, '..' texts with backslash escapes, version
// marks in table comments.
#include "datastore/schema/db_dialect.h"

#include "datastore/schema/schema_session.h"
#include "datastore/schema/schema_tables.h"
#include "datastore/odbc/sql_text.h"

namespace vigil {

namespace {

// One upgrade of a table with an older mark; c0 and c1 are the mark's first two
// characters (0 where the mark is shorter).
struct MariaUpgrade {
  // Compared with `==` against the schema's table name, so letter case must match exactly or the
  // rule is never found.
  const char* table;
  // Gets the mark as it was read before any upgrade of this table ran.
  bool (*applies)(wxUniChar c0, wxUniChar c1);
  const char* statement;
};

// An empty mark arrives as 0 and 0 and so counts as unmarked, while a mark such as "v1" or "v5"
// does not.
bool Unmarked(wxUniChar c0, wxUniChar) { return c0 != 'v'; }
// Only one character after the 'v' is compared, so versions have to stay single digits: "v10"
// would read as version 1. A bare "v" gives c1 = 0, which is below '1' and still asks for the
// upgrade.
bool Below1(wxUniChar c0, wxUniChar c1) { return c0 != 'v' || c1 < '1'; }
bool Below2(wxUniChar c0, wxUniChar c1) { return c0 != 'v' || c1 < '2'; }
// With "v3" this is true, since '3' < '4'. With "v4" it is false, and Is4 then selects the shorter
// statement that leaves TIME_ZONE and DOOR_GRP alone.
bool Below4(wxUniChar c0, wxUniChar c1) { return c0 != 'v' || c1 < '4'; }
bool Is1(wxUniChar c0, wxUniChar c1) { return c0 == 'v' && c1 == '1'; }
bool Is4(wxUniChar c0, wxUniChar c1) { return c0 == 'v' && c1 == '4'; }

// For a table with two rules the first that applies is run.
const MariaUpgrade kUpgrades[] = {
    {"Tbl_Gender", Unmarked, "ALTER TABLE `Tbl_Gender` COMMENT 'v1',MODIFY `Gender` NVARCHAR(10) ;"},
    {"Tbl_Department", Unmarked,
     "ALTER TABLE `Tbl_Department` COMMENT 'v1',MODIFY `Name` NVARCHAR(30) ;"},
    {"Tbl_Department_2nd", Unmarked,
     "ALTER TABLE `Tbl_Department_2nd` COMMENT 'v1',MODIFY `Name` NVARCHAR(30) ;"},
    {"Tbl_Department_3rd", Unmarked,
     "ALTER TABLE `Tbl_Department_3rd` COMMENT 'v1',MODIFY `Name` NVARCHAR(30) ;"},
    {"Tbl_DutyName", Unmarked, "ALTER TABLE `Tbl_DutyName` COMMENT 'v1',MODIFY `Name` NVARCHAR(30) ;"},
    {"Email_Account", Below1,
     "ALTER TABLE `Email_Account` COMMENT 'v1',ADD `xPWD` BINARY(100) AFTER `dwOptions`; "},
    {"Tbl_users_profile", Below4,
     "ALTER TABLE `Tbl_users_profile` COMMENT 'v5',MODIFY `TIME_ZONE` SMALLINT UNSIGNED, MODIFY "
     "`DOOR_GRP` SMALLINT UNSIGNED, MODIFY ALIAS nchar(30), MODIFY NAME_FIRST nchar(30), MODIFY "
     "NAME_LAST nchar(20), MODIFY CAR_PLATE nchar(20); "},
    {"Tbl_users_profile", Is4,
     "ALTER TABLE `Tbl_users_profile` COMMENT 'v5',MODIFY ALIAS nchar(30), MODIFY NAME_FIRST "
     "nchar(30), MODIFY NAME_LAST nchar(20), MODIFY CAR_PLATE nchar(20); "},
    {"Tbl_DoorGroupName", Unmarked,
     "ALTER TABLE `Tbl_DoorGroupName` COMMENT 'v1',MODIFY `Name` NVARCHAR(30) ;"},
    {"Tbl_TimeZoneName", Unmarked,
     "ALTER TABLE `Tbl_TimeZoneName` COMMENT 'v1',MODIFY `Name` NVARCHAR(30) ;"},
    {"Tbl_TimeZone", Below2, "ALTER TABLE `Tbl_TimeZone` COMMENT 'v2',MODIFY `bHoli` TINYINT ;"},
    {"Tbl_AreaDoorName", Unmarked,
     "ALTER TABLE `Tbl_AreaDoorName` COMMENT 'v2',MODIFY `Name` NVARCHAR(20), ADD `Door_idH` "
     "TINYINT DEFAULT 0 "},
    {"Tbl_AreaDoorName", Is1,
     "ALTER TABLE `Tbl_AreaDoorName` COMMENT 'v2',ADD `Door_idH` TINYINT DEFAULT 0 "},
    {"Tbl_AreaIOName", Below2,
     "ALTER TABLE `Tbl_AreaIOName` COMMENT 'v2',MODIFY `Pp_addr` SMALLINT UNSIGNED; "},
    {"Tbl_AreaDoorGroup", Below2,
     "ALTER TABLE `Tbl_AreaDoorGroup` COMMENT 'v2',CHANGE COLUMN `group` `Dgroup` INTEGER "
     "UNSIGNED UNIQUE; "},
    {"Tbl_DoorGroupSet", Below2,
     "ALTER TABLE `Tbl_DoorGroupSet` COMMENT 'v2',ADD `Zone` BLOB AFTER `DoorBits`; "},
};

// Spares a mark lookup on the server for tables that no rule names, such as Tbl_Holiday.
bool HasUpgrade(const wxString& table) {
  for (const MariaUpgrade& u : kUpgrades) {
    if (table == u.table) return true;
  }
  return false;
}

// The comment lookup names the current database, so a table of the same name in
// another database on the server does not decide.
wxString MarkSql(const wxString& table) {
  // The name goes between quotes without escaping, which holds because callers pass the fixed
  // names of the schema.
  return "select table_name, table_comment from information_schema.tables where TABLE_NAME = '" +
         table + "' AND TABLE_SCHEMA = DATABASE(); ";
}

// fid is not listed, so AUTO_INCREMENT numbers the rows in this order.
const char kGenderRows[] =
    "INSERT INTO `Tbl_Gender` (`Gender`) VALUES ('Male'), ('Female'), ('Bisexual') ;";

}  // namespace

wxString CVigilClientDB_MariaDB::UseDatabaseSql(const wxString& database) const {
  return "USE " + QuoteName(database) + ";";
}

wxString CVigilClientDB_MariaDB::DatabaseListSql() const { return "SHOW DATABASES;"; }

wxString CVigilClientDB_MariaDB::DatabaseListColumn() const { return "Database"; }

wxString CVigilClientDB_MariaDB::QuoteName(const wxString& name) const {
  return BacktickName(name);
}

wxString CVigilClientDB_MariaDB::TextLiteral(const wxString& text, bool) const {
  return MariaTextLiteral(text);
}

// Must agree with the MariaDB types in the schema tables: a column counts as signed when its type
// lacks UNSIGNED. For example the 8 bits of 200 do not fit a signed TINYINT (-128 to 127) as 200,
// but do as -56.
bool CVigilClientDB_MariaDB::IsSignedColumn(BitsColumn column) const {
  // TAG64, PIN_CODE and wFlag are unsigned here; the TINYINT columns are signed.
  switch (column) {
    case BitsColumn::AreaDoorGroupLevel:
    case BitsColumn::UserAccessLevel:
    case BitsColumn::UserTitle:
    case BitsColumn::UserGender:
      return true;
    // The switch has no default label, so a compiler that warns about unhandled enumerators points
    // out one added later.
    case BitsColumn::Tag64:
    case BitsColumn::PinCode:
    case BitsColumn::DoorGroupSetFlag:
      break;
  }
  return false;
}

// Returns a reference into `column`, valid as long as that column lives. The columns of
// SchemaTables() live until the program ends.
const wxString& CVigilClientDB_MariaDB::ColumnType(const SchemaColumn& column) const {
  return column.maria;
}

int CVigilClientDB_MariaDB::UseDatabase(ZOdbcConnection& conn) {
  return conn.ExecuteSql(UseDatabaseSql(conn.GetDatabaseName()));
}

int CVigilClientDB_MariaDB::DatabaseExists(ZOdbcConnection& conn, const wxString& name) {
  return ListContains(conn, DatabaseListSql(), DatabaseListColumn(), name);
}

int CVigilClientDB_MariaDB::CheckAndUpgradeSchema(ZOdbcConnection& conn) {
  OdbcSchemaSession session(conn);
  return RunSchemaCheck(session, conn.GetDatabaseName());
}

// Works from a single listing taken at the start: drops obsolete tables, then goes through the
// families, creating those whose key table is not listed and upgrading the others by their marks.
// The listing is not refreshed after drops or creates. Failed drops and upgrades do not stop the
// run; a failed listing or create does.
int CVigilClientDB_MariaDB::RunSchemaCheck(SchemaSession& session,
                                           const wxString& database) const {
  std::vector<wxString> listed;
  // Stops before anything is changed, because an incomplete listing would make present tables look
  // missing.
  if (!session.ListNames("SHOW TABLES FROM " + QuoteName(database) + ";", listed)) {
    session.ReportFailure();
    return 0;
  }
  // Parallel to ObsoleteTables(): entry i drops name i. Both lists need the same order, and this
  // one must be at least as long, since it is indexed by the other's size.
  static const char* const kDrops[] = {"DROP TABLE `Tbl_Tag_UID`;", "DROP TABLE user_profile;",
                                       "DROP TABLE `Tbl_user_profile`;"};
  for (size_t i = 0; i < ObsoleteTables().size(); ++i) {
    if (NameListed(listed, ObsoleteTables()[i])) session.Execute(kDrops[i]);
  }
  // With `true` the weekly and monthly duty tables belong to the family of Tbl_DutyName, so it is
  // that table's presence that decides whether all three are created.
  for (const SchemaFamily& family : SchemaFamilies(true)) {
    if (!NameListed(listed, family.key)) {
      for (const SchemaTable* table : family.members) {
        // The gender rows are sent only after their table was created, and only in that run, so an
        // existing table never gets them a second time.
        if (!session.Create(MariaCreateTable(*table)) ||
            (table->name == "Tbl_Gender" && !session.Create(kGenderRows))) {
          session.ReportFailure();
          return 0;
        }
      }
      // A table just created already has the current layout and, where the schema gives one, its
      // mark, so the upgrade rules are skipped.
      continue;
    }
    for (const SchemaTable* table : family.members) {
      if (!HasUpgrade(table->name)) continue;
      const wxString mark = session.ReadMark(MarkSql(table->name), "table_comment");
      // Missing characters become 0, which no rule takes for 'v' or a digit. "v5" gives 'v' and
      // '5', and for Tbl_users_profile neither Below4 nor Is4 applies, so nothing is sent.
      const wxUniChar c0 = mark.length() > 0 ? mark[0] : wxUniChar(0);
      const wxUniChar c1 = mark.length() > 1 ? mark[1] : wxUniChar(0);
      for (const MariaUpgrade& u : kUpgrades) {
        if (table->name == u.table && u.applies(c0, c1)) {
          // Each statement changes the columns and the table comment in one ALTER, so the mark
          // does not advance when the change fails, and the next check tries it again.
          session.Execute(u.statement);
          // At most one upgrade runs for a table, so each statement has to lead to the newest
          // layout by itself: an unmarked Tbl_AreaDoorName gets both the wider Name and Door_idH
          // from its first rule.
          break;
        }
      }
    }
  }
  return 1;
}

}  // namespace vigil
