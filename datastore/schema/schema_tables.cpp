/*
 * Holds the client's database layout once for both SQL dialects and turns it into CREATE TABLE
 * statements. A table is a list of columns, each with a MariaDB type and a SQL Server type,
 * followed by closing clauses and a version mark for each dialect. The list is built on first use
 * and then shared, and the lookups and families hand out pointers into it. The order of the tables
 * matters, because the families are cut from the list by position. The schema checks use the
 * families to decide what to create, and the type texts also yield the width of text columns.
 */
#include "datastore/schema/schema_tables.h"

namespace vigil {

namespace {

using Columns = std::vector<SchemaColumn>;

// Fills both types at once, so that a column cannot be given to one dialect and forgotten in the
// other. The final `true` asks for backquotes in the MariaDB statement; the SQL Server statement
// uses neither that flag nor the comment.
SchemaColumn Col(const wxString& name, const wxString& maria, const wxString& mssql,
                 const wxString& comment = wxString()) {
  return SchemaColumn{name, maria, mssql, comment, true};
}

// A column whose name the MariaDB statement writes without backquotes.
SchemaColumn Plain(const wxString& name, const wxString& maria, const wxString& mssql,
                   const wxString& comment = wxString()) {
  return SchemaColumn{name, maria, mssql, comment, false};
}

// Indexed with day - 1, so day 1 is SUN. As a namespace-scope object it is constructed during
// start-up, so SchemaTables() must not be called first from a static initializer in another source
// file.
const wxString kWeekdays[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

// The length goes into the type of both dialects: 30 gives NVARCHAR(30) twice. The version serves
// as the mark of both as well.
SchemaTable NameTable(const wxString& name, int length, const wxString& version) {
  const wxString text = wxString::Format("NVARCHAR(%d)", length);
  return SchemaTable{name,
                     {Col("fid", "SMALLINT UNSIGNED NOT NULL UNIQUE", "SMALLINT NOT NULL UNIQUE"),
                      Col("Name", text, text)},
                     {},
                     {},
                     version,
                     version};
}

// Both versions are empty, so these tables are created without a mark in either dialect.
SchemaTable HolidayTable(const wxString& name) {
  return SchemaTable{name,
                     {Col("Year", "SMALLINT DEFAULT 2020", "SMALLINT DEFAULT 2020"),
                      Col("Month", "TINYINT NOT NULL DEFAULT 1", "TINYINT NOT NULL DEFAULT 1"),
                      Col("Day", "TINYINT NOT NULL DEFAULT 1", "TINYINT NOT NULL DEFAULT 1")},
                     {},
                     {},
                     "",
                     ""};
}

// The five duty columns of day `day` (On, Off, Break, Return, Ovt_On).
void AddDutyDay(Columns& columns, int day, bool commented) {
  // The order here is the order of the columns in the table.
  static const struct {
    const char* suffix;
    int minutes;
  } kParts[] = {{"On", 480}, {"Off", 1020}, {"Break", 720}, {"Return", 780}, {"Ovt_On", 1080}};
  for (const auto& part : kParts) {
    // For day 2 the loop yields Day2_On with default 480, Day2_Off 1020, Day2_Break 720,
    // Day2_Return 780 and Day2_Ovt_On 1080.
    const wxString name = wxString::Format("Day%d_%s", day, part.suffix);
    // `commented` may be true only for days 1 to 7, the range of kWeekdays. It is tested first, so
    // the monthly table, which passes false, never reaches the index with a day up to 31.
    const wxString comment =
        commented && wxString(part.suffix) == "On" ? kWeekdays[day - 1] : wxString();
    columns.push_back(Col(name, wxString::Format("SMALLINT UNSIGNED NOT NULL DEFAULT %d", part.minutes),
                          wxString::Format("SMALLINT NOT NULL DEFAULT %d", part.minutes), comment));
  }
}

// Three leading columns and seven days of five give 38 columns. Only the SQL Server version is
// set, so the MariaDB table gets no comment.
SchemaTable DutyWeekly() {
  Columns c = {Col("fid", "SMALLINT UNSIGNED NOT NULL UNIQUE", "SMALLINT NOT NULL UNIQUE"),
               Col("Name_id", "SMALLINT UNSIGNED NOT NULL DEFAULT 0", "SMALLINT NOT NULL DEFAULT 0"),
               Col("Flexible", "SMALLINT UNSIGNED NOT NULL DEFAULT 15",
                   "SMALLINT NOT NULL DEFAULT 15")};
  for (int day = 1; day <= 7; ++day) AddDutyDay(c, day, true);
  return SchemaTable{"Tbl_DutyWeekly", c, {}, {}, "", "v1"};
}

// Four leading columns and 31 days of five give 159 columns. Unlike in the weekly table fid is not
// UNIQUE, so one fid can have rows for several values of Month_id, and the index covers the pair.
SchemaTable DutyMonthly() {
  Columns c = {Col("fid", "SMALLINT UNSIGNED NOT NULL", "SMALLINT NOT NULL"),
               Col("Name_id", "SMALLINT UNSIGNED NOT NULL DEFAULT 0", "SMALLINT NOT NULL DEFAULT 0"),
               Col("Month_id", "TINYINT UNSIGNED NOT NULL DEFAULT 1", "TINYINT NOT NULL DEFAULT 1"),
               Col("Flexible", "SMALLINT UNSIGNED NOT NULL DEFAULT 15",
                   "SMALLINT NOT NULL DEFAULT 15")};
  for (int day = 1; day <= 31; ++day) AddDutyDay(c, day, false);
  const wxString index = "INDEX duty_id (fid, Month_id)";
  return SchemaTable{"Tbl_DutyMonthly", c, {index}, {index}, "", "v1"};
}

// The layout new tables get together with mark v5. The MariaDB upgrades to v5 set ALIAS,
// NAME_FIRST, NAME_LAST and CAR_PLATE to the same widths, so a change here needs a matching
// upgrade and a new mark, or existing tables keep the old layout. The widths in the type texts are
// also those that text is cut to.
SchemaTable UsersProfile() {
  Columns c = {
      Plain("ALIAS", "nchar(30)", "nchar(30)"),
      Plain("NAME_FIRST", "nchar(30)", "nchar(30)"),
      Plain("NAME_LAST", "nchar(20)", "nchar(20)"),
      Plain("ADDR_of_CTL", "INTEGER UNIQUE", "INTEGER UNIQUE"),
      Plain("TAG1_IDX", "INTEGER DEFAULT -1", "INTEGER DEFAULT -1"),
      Plain("TAG2_IDX", "INTEGER DEFAULT -1", "INTEGER DEFAULT -1"),
      Plain("EMPLOY_ID", "char(20)", "nchar(20)"),
      Plain("CITIZEN_ID", "char(20)", "nchar(20)"),
      Plain("CAR_PLATE", "nchar(20)", "nchar(20)"),
      Plain("ACC_MODE", "TINYINT DEFAULT 0 NOT NULL", "TINYINT DEFAULT 0 NOT NULL"),
      Plain("ACC_LEVEL", "TINYINT DEFAULT 0", "TINYINT DEFAULT 0"),
      Plain("PIN_CODE", "INTEGER UNSIGNED", "INTEGER"),
      Plain("TIME_ZONE", "SMALLINT UNSIGNED DEFAULT 0", "SMALLINT DEFAULT 0"),
      Plain("DOOR_GRP", "SMALLINT UNSIGNED DEFAULT 0", "SMALLINT DEFAULT 0"),
      Plain("BEGIN_DATE", "DATETIME DEFAULT CURRENT_TIMESTAMP()", "DATETIME DEFAULT CURRENT_TIMESTAMP"),
      Plain("END_DATE", "DATETIME DEFAULT '2079-12-31 23:59:59'",
            "DATETIME DEFAULT '2079-12-31 23:59:59'"),
      Col("BIRTHDAY", "DATE", "DATE"),
      Plain("DEP_ID1", "SMALLINT DEFAULT 1", "SMALLINT DEFAULT 1"),
      Plain("DEP_ID2", "SMALLINT DEFAULT 1", "SMALLINT DEFAULT 1"),
      Plain("DEP_ID3", "SMALLINT DEFAULT 1", "SMALLINT DEFAULT 1"),
      Plain("DUTYGRP_ID", "SMALLINT DEFAULT 1", "SMALLINT DEFAULT 1"),
      Plain("TITLE_ID", "TINYINT DEFAULT 0", "TINYINT DEFAULT 0", "Job Title"),
      Plain("GENDER_ID", "TINYINT DEFAULT 0", "TINYINT DEFAULT 0"),
      Plain("TEL_1", "char(30)", "nchar(30)"),
      Plain("TEL_2", "char(30)", "nchar(30)"),
      Plain("ACC_FLAGS", "BINARY(2) DEFAULT 0", "BINARY(2) DEFAULT 0"),
      Plain("MY_TEAM", "SMALLINT", "SMALLINT"),
      Plain("MY_DEVICE_TEAM", "SMALLINT", "SMALLINT"),
      Plain("EMAIL", "char(50)", "nchar(50)"),
      Plain("EMAIL_2nd", "varchar(50)", "nvarchar(50)"),
      Plain("POST_ADDRESS", "nvarchar(50)", "nvarchar(50)"),
      Plain("REC_INDEX", "BIGINT NOT NULL AUTO_INCREMENT", "BIGINT NOT NULL IDENTITY(0,1)"),
  };
  // MariaDB accepts an AUTO_INCREMENT column only if it is a key, so the PRIMARY KEY clause is
  // required for REC_INDEX there.
  const std::vector<wxString> tail = {"INDEX user_names (NAME_FIRST, NAME_LAST)",
                                      "PRIMARY KEY (REC_INDEX)"};
  return SchemaTable{"Tbl_users_profile", c, tail, tail, "v5", "v5"};
}

// Five leading columns and an On and Off pair for each of seven days give 19 columns.
SchemaTable TimeZone() {
  Columns c = {
      Col("fid", "SMALLINT UNSIGNED NOT NULL UNIQUE", "SMALLINT NOT NULL UNIQUE"),
      Col("Name_id", "SMALLINT UNSIGNED NOT NULL DEFAULT 0", "SMALLINT NOT NULL DEFAULT 0"),
      Col("Linkto", "SMALLINT UNSIGNED NOT NULL DEFAULT 64", "SMALLINT NOT NULL DEFAULT 64"),
      Col("level", "TINYINT UNSIGNED NOT NULL DEFAULT 0", "TINYINT NOT NULL DEFAULT 0"),
      Col("bHoli", "TINYINT DEFAULT 0", "TINYINT"),
  };
  for (int day = 1; day <= 7; ++day) {
    // Day 1 (SUN) gets 0 and 0, days 2 to 6 get 480 and 1080, and day 7 (SAT) gets 480 and 720.
    const int on = day == 1 ? 0 : 480;
    const int off = day == 1 ? 0 : day == 7 ? 720 : 1080;
    // Only the On column carries the weekday as its comment, so each day is labelled once.
    c.push_back(Col(wxString::Format("Day%d_On", day),
                    wxString::Format("SMALLINT UNSIGNED NOT NULL DEFAULT %d", on),
                    wxString::Format("SMALLINT NOT NULL DEFAULT %d", on), kWeekdays[day - 1]));
    c.push_back(Col(wxString::Format("Day%d_Off", day),
                    wxString::Format("SMALLINT UNSIGNED NOT NULL DEFAULT %d", off),
                    wxString::Format("SMALLINT NOT NULL DEFAULT %d", off)));
  }
  return SchemaTable{"Tbl_TimeZone", c, {}, {}, "", "v2"};
}

// Six leading columns, 64 labels and the closing FloorArray give 71 columns.
SchemaTable AreaLiftFloor() {
  Columns c = {
      Col("LiftID", "INTEGER UNSIGNED UNIQUE", "INTEGER UNIQUE"),
      Col("Area", "TINYINT UNSIGNED DEFAULT 0", "TINYINT DEFAULT 0", "Lift Location Area Code"),
      Col("Node", "TINYINT UNSIGNED DEFAULT 1", "TINYINT DEFAULT 1", "Controller Node ID"),
      Col("SubNode", "TINYINT UNSIGNED DEFAULT 0", "TINYINT DEFAULT 0", "Controller Node ID"),
      Col("Flags", "TINYINT UNSIGNED DEFAULT 0", "TINYINT DEFAULT 0"),
      Col("Name", "VARCHAR(16)", "NVARCHAR(16)", "Lift Name"),
  };
  // The number is padded to two digits, giving Label01 to Label64; code that builds these names
  // has to pad the same way. Only the first one carries a comment.
  for (int label = 1; label <= 64; ++label) {
    c.push_back(Col(wxString::Format("Label%02d", label), "VARCHAR(12)", "NVARCHAR(12)",
                    label == 1 ? "Floor Label" : ""));
  }
  c.push_back(Col("FloorArray", "MEDIUMBLOB", "VARBINARY(max)"));
  return SchemaTable{"Tbl_AreaLiftFloor", c, {}, {}, "v1", "v1"};
}

// SchemaFamilies walks this list by position, so a table added, removed or moved here needs the
// same change in kFamilies. Members of a family have to stand next to each other.
std::vector<SchemaTable> BuildTables() {
  const wxString kPictureTypes = "0:bmp, 1:jpeg, 2:gif, 3:tiff, 4:png, 5:MPEG, 6:AVI";
  const wxString kHolidayAccess = "Holiday access available";
  std::vector<SchemaTable> t;
  t.push_back(HolidayTable("Tbl_Holiday"));
  t.push_back(HolidayTable("Tbl_HolidaySpecial"));
  t.push_back(HolidayTable("Tbl_HolidayDuty"));
  // fid starts at 1 by default with MariaDB's AUTO_INCREMENT and at 0 with IDENTITY(0,1), so the
  // number of the same gender row depends on the dialect.
  t.push_back(SchemaTable{
      "Tbl_Gender",
      {Plain("fid", "SMALLINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY",
             "SMALLINT PRIMARY KEY IDENTITY(0,1)"),
       Col("Gender", "NVARCHAR(10)", "NVARCHAR(10)")},
      {},
      {},
      "v1",
      "v1"});
  // These three form one family: the presence of Tbl_Department alone decides whether they are
  // created.
  t.push_back(NameTable("Tbl_Department", 30, "v1"));
  t.push_back(NameTable("Tbl_Department_2nd", 30, "v1"));
  t.push_back(NameTable("Tbl_Department_3rd", 30, "v1"));
  t.push_back(NameTable("Tbl_DutyName", 30, "v1"));
  t.push_back(DutyWeekly());
  t.push_back(DutyMonthly());
  t.push_back(SchemaTable{"Tbl_InsuranceRate",
                          {Col("fid", "SMALLINT UNSIGNED NOT NULL UNIQUE", "SMALLINT NOT NULL UNIQUE"),
                           Col("InsurRate", "FLOAT DEFAULT 0", "REAL DEFAULT 0")},
                          {},
                          {},
                          "",
                          "v1"});
  // xPWD stands before nHostPort here, but the MariaDB upgrade adds it after dwOptions. Its
  // position therefore differs between new and upgraded tables, and statements should name the
  // columns and not rely on their order.
  t.push_back(SchemaTable{
      "Email_Account",
      {Col("fid", "SMALLINT UNSIGNED NOT NULL PRIMARY KEY", "SMALLINT NOT NULL PRIMARY KEY"),
       Col("bAuth", "TINYINT NOT NULL DEFAULT 1", "TINYINT NOT NULL DEFAULT 1"),
       Col("HostName", "VARCHAR(50)", "NVARCHAR(50)"),
       Col("UserName", "VARCHAR(50)", "NVARCHAR(50)"),
       Col("MailFrom", "VARCHAR(50)", "NVARCHAR(50)"),
       Col("Mailto", "VARCHAR(50)", "NVARCHAR(50)"),
       Col("Ccto", "VARCHAR(50)", "NVARCHAR(50)"),
       Col("Password", "VARCHAR(50)", "NVARCHAR(50)"),
       Col("xPWD", "BINARY(100)", "BINARY(100)"),
       Col("nHostPort", "SMALLINT UNSIGNED NOT NULL DEFAULT 25", "SMALLINT NOT NULL DEFAULT 25"),
       Col("nTimeout", "SMALLINT UNSIGNED NOT NULL DEFAULT 20", "SMALLINT NOT NULL DEFAULT 20"),
       Col("dwOptions", "INT UNSIGNED NOT NULL DEFAULT 1", "INT NOT NULL DEFAULT 1")},
      {},
      {},
      "v1",
      "v1"});
  // TAG64 is unsigned in MariaDB and signed in SQL Server, as IsSignedColumn reports for each.
  // UNIQUE also differs: MariaDB admits several NULLs in such a column, SQL Server a single one.
  t.push_back(SchemaTable{
      "Tbl_Tags_UID",
      {Col("fid", "INTEGER UNSIGNED AUTO_INCREMENT PRIMARY KEY", "INTEGER IDENTITY(0,1) PRIMARY KEY"),
       Col("Status", "TINYINT DEFAULT 0", "TINYINT DEFAULT 0", "0:Free, 1:Used, 2:Black_Tag, 3:VIP"),
       Col("Type", "TINYINT DEFAULT 0", "TINYINT DEFAULT 0"),
       Col("TAG64", "BIGINT UNSIGNED UNIQUE", "BIGINT UNIQUE")},
      {},
      {},
      "v1",
      "v1"});
  // The picture limits differ: MEDIUMBLOB holds up to 16 MB, VARBINARY(max) up to 2 GB.
  t.push_back(SchemaTable{"Tbl_users_picture",
                          {Col("fid", "INTEGER UNSIGNED UNIQUE", "INTEGER UNIQUE"),
                           Col("Type", "TINYINT DEFAULT 0", "TINYINT DEFAULT 0", kPictureTypes),
                           Col("Picture", "MEDIUMBLOB", "VARBINARY(max)")},
                          {},
                          {},
                          "v1",
                          "v1"});
  // REC_INDEX is not generated here, so the writer has to supply it. In SQL Server TIMESTAMP is a
  // row version and not a time, hence DATETIME for TM_STORE.
  t.push_back(SchemaTable{
      "Tbl_event_picture",
      {Col("REC_INDEX", "BIGINT UNIQUE", "BIGINT UNIQUE", "Mapping to Event logs"),
       Col("TM_STORE", "TIMESTAMP DEFAULT LOCALTIMESTAMP", "DATETIME DEFAULT CURRENT_TIMESTAMP"),
       Col("Note", "varchar(32)", "nvarchar(32)"),
       Col("Type", "TINYINT DEFAULT 0", "TINYINT DEFAULT 0", kPictureTypes),
       Col("Picture", "MEDIUMBLOB", "VARBINARY(max)")},
      {},
      {},
      "v1",
      "v1"});
  t.push_back(UsersProfile());
  t.push_back(SchemaTable{
      "Tbl_users_LineToken",
      {Plain("ADDR_of_CTL", "INTEGER UNIQUE", "INTEGER UNIQUE"),
       Plain("PackageID", "SMALLINT UNSIGNED DEFAULT 0", "SMALLINT DEFAULT 0"),
       Plain("StickerID", "SMALLINT UNSIGNED DEFAULT 0", "SMALLINT DEFAULT 0"),
       Plain("LineToken", "varchar(64)", "nvarchar(64)"),
       Plain("Remark", "nvarchar(32)", "nvarchar(32)"),
       Plain("REC_INDEX", "BIGINT NOT NULL AUTO_INCREMENT", "BIGINT NOT NULL IDENTITY(0,1)")},
      {"PRIMARY KEY (REC_INDEX)"},
      {"PRIMARY KEY (REC_INDEX)"},
      "v1",
      "v1"});
  t.push_back(NameTable("Tbl_DoorGroupName", 128, "v1"));
  t.push_back(NameTable("Tbl_TimeZoneName", 30, "v1"));
  t.push_back(TimeZone());
  // A new table has Door_idH before Name, while the upgrades in both dialects append it at the
  // end, so the columns have to be addressed by name. The index is created in MariaDB only.
  t.push_back(SchemaTable{
      "Tbl_AreaDoorName",
      {Col("Area_id", "TINYINT UNSIGNED NOT NULL", "TINYINT NOT NULL",
           "Range form 1 to 255, Small system use Area_id1(1)"),
       Col("Door_id", "TINYINT UNSIGNED NOT NULL", "TINYINT NOT NULL", "Range form 1 to 255"),
       Col("Door_idH", "TINYINT DEFAULT 0", "TINYINT DEFAULT 0"),
       Col("Name", "NVARCHAR(20)", "NVARCHAR(20)")},
      {"INDEX area_door_id (Area_id, Door_id)"},
      {},
      "v2",
      "v2"});
  // Pp_addr runs up to 1023 and so needs a SMALLINT; the MariaDB upgrade to v2 brings older tables
  // to the same type.
  t.push_back(SchemaTable{
      "Tbl_AreaIOName",
      {Col("Area_id", "TINYINT UNSIGNED NOT NULL", "TINYINT NOT NULL",
           "Range form 0 to 15, Small system use Area_id1(1)"),
       Col("Ctl_id", "TINYINT UNSIGNED NOT NULL", "TINYINT NOT NULL", "Range form 1 to 254"),
       Col("Pp_addr", "SMALLINT UNSIGNED NOT NULL", "SMALLINT NOT NULL",
           "Range form 0 to 1023(Di:0~511, Do:512~1023)"),
       Col("Name", "VARCHAR(20)", "NVARCHAR(20)")},
      {"INDEX area_pp_name (Area_id, Ctl_id, Pp_addr)"},
      {"INDEX area_pp_name (Area_id, Ctl_id, Pp_addr)"},
      "v2",
      "v2"});
  // `level` is signed in MariaDB while its neighbours are unsigned, and IsSignedColumn relies on
  // that. GROUP is a reserved word and the SQL Server statement writes names without brackets, so
  // the column has to be called Dgroup there; the MariaDB upgrade renames the older `group` to
  // match.
  t.push_back(SchemaTable{
      "Tbl_AreaDoorGroup",
      {Col("Dgroup", "INTEGER UNSIGNED UNIQUE", "INTEGER UNIQUE"),
       Col("link", "TINYINT UNSIGNED DEFAULT 0", "TINYINT DEFAULT 0", "0 is free access"),
       Col("level", "TINYINT DEFAULT 0", "TINYINT DEFAULT 0"),
       Col("holiday", "TINYINT UNSIGNED DEFAULT 0", "TINYINT DEFAULT 0", kHolidayAccess),
       Col("TM_REC", "TIMESTAMP DEFAULT CURRENT_TIMESTAMP()", "DATETIME DEFAULT CURRENT_TIMESTAMP"),
       Col("DoorBits", "BLOB", "VARBINARY(max)")},
      {},
      {},
      "v2",
      "v2"});
  // Zone directly follows DoorBits, the place where the MariaDB upgrade to v2 puts it, so new and
  // upgraded tables have these columns in the same order.
  t.push_back(SchemaTable{
      "Tbl_DoorGroupSet",
      {Col("userAddr", "INTEGER UNSIGNED UNIQUE", "INTEGER UNIQUE"),
       Col("wDat", "SMALLINT UNSIGNED DEFAULT 0", "SMALLINT DEFAULT 0"),
       Col("wFlag", "SMALLINT UNSIGNED DEFAULT 0", "SMALLINT DEFAULT 0"),
       Col("holiday", "TINYINT UNSIGNED DEFAULT 0", "TINYINT DEFAULT 0", kHolidayAccess),
       Col("TM_REC", "TIMESTAMP DEFAULT CURRENT_TIMESTAMP()", "DATETIME DEFAULT CURRENT_TIMESTAMP"),
       Col("DoorBits", "BLOB", "VARBINARY(max)"),
       Col("Zone", "BLOB", "VARBINARY(max)")},
      {},
      {},
      "v2",
      "v2"});
  t.push_back(AreaLiftFloor());
  return t;
}

// Builds one MariaDB column, for example `Day1_On` SMALLINT UNSIGNED NOT NULL DEFAULT 480 COMMENT
// 'SUN'. The comment is not escaped, so schema comments must not contain a single quote.
wxString Definition(const wxString& name, const wxString& type, const wxString& comment,
                    bool quoted) {
  wxString out = quoted ? "`" + name + "`" : name;
  out << " " << type;
  if (!comment.empty()) out << " COMMENT '" << comment << "'";
  return out;
}

}  // namespace

// Built on the first call and not changed afterwards, so pointers to its tables and columns stay
// valid until the program ends.
const std::vector<SchemaTable>& SchemaTables() {
  static const std::vector<SchemaTable> tables = BuildTables();
  return tables;
}

// Compares with letter case, unlike NameListed, and gives a null pointer for an unknown name,
// which callers have to test for.
const SchemaTable* FindSchemaTable(const wxString& name) {
  for (const SchemaTable& t : SchemaTables()) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

// Also case-sensitive and null when the table has no such column. The pointer leads into `table`
// and is valid only as long as that object is.
const SchemaColumn* FindSchemaColumn(const SchemaTable& table, const wxString& column) {
  for (const SchemaColumn& c : table.columns) {
    if (c.name == column) return &c;
  }
  return nullptr;
}

// "NVARCHAR(30)" leaves "30)" in `rest` and gives 30. "VARBINARY(max)" and "BINARY(100)" match no
// prefix and give 0, the value for a type that is not a text of fixed width.
size_t TextTypeWidth(const wxString& type) {
  wxString rest;
  const wxString lower = type.Lower();
  if (!lower.StartsWith("nvarchar(", &rest) && !lower.StartsWith("varchar(", &rest) &&
      !lower.StartsWith("nchar(", &rest) && !lower.StartsWith("char(", &rest))
    return 0;
  unsigned long width = 0;
  // Whatever follows the bracket, such as a DEFAULT, is ignored. A width that is no number, as in
  // "nvarchar(max)", fails the conversion and also gives 0.
  const wxString digits = rest.BeforeFirst(')');
  if (digits.empty() || !digits.ToULong(&width)) return 0;
  return width;
}

// Cuts the table list into groups that are created together when the key table is missing. With
// `dutyTablesWithNames` the two duty tables go into the group of Tbl_DutyName, which turns 20
// families into 18.
std::vector<SchemaFamily> SchemaFamilies(bool dutyTablesWithNames) {
  // Key table first; the members that follow it in creation order belong to it.
  static const struct {
    const char* key;
    // The sizes have to add up to the number of tables, 25 now: a larger sum would read past the
    // end of the list, a smaller one would leave the last tables out.
    int size;
  } kFamilies[] = {{"Tbl_Holiday", 3},       {"Tbl_Gender", 1},        {"Tbl_Department", 3},
                   {"Tbl_DutyName", 1},      {"Tbl_DutyWeekly", 1},    {"Tbl_DutyMonthly", 1},
                   {"Tbl_InsuranceRate", 1}, {"Email_Account", 1},     {"Tbl_Tags_UID", 1},
                   {"Tbl_users_picture", 1}, {"Tbl_event_picture", 1}, {"Tbl_users_profile", 1},
                   {"Tbl_users_LineToken", 1}, {"Tbl_DoorGroupName", 1}, {"Tbl_TimeZone", 2},
                   {"Tbl_AreaDoorName", 1},  {"Tbl_AreaIOName", 1},    {"Tbl_AreaDoorGroup", 1},
                   {"Tbl_DoorGroupSet", 1},  {"Tbl_AreaLiftFloor", 1}};
  const std::vector<SchemaTable>& tables = SchemaTables();
  std::vector<SchemaFamily> families;
  // Runs on across all families, so only the sizes decide which tables belong to a key.
  // Tbl_TimeZone with size 2 takes Tbl_TimeZoneName and Tbl_TimeZone, which makes the key the
  // second member there.
  size_t next = 0;
  for (const auto& f : kFamilies) {
    const wxString key(f.key);
    const bool joinsDutyNames = dutyTablesWithNames &&
                                (key == "Tbl_DutyWeekly" || key == "Tbl_DutyMonthly");
    if (!joinsDutyNames) families.push_back(SchemaFamily{key, {}});
    // When a duty table opens no family of its own, back() is still that of Tbl_DutyName. This
    // works only while the duty entries directly follow it and are not the first in the list.
    for (int i = 0; i < f.size; ++i) families.back().members.push_back(&tables[next++]);
  }
  return families;
}

// The MariaDB check pairs these names by index with its own DROP statements, so a change in order
// or number has to be made there too.
const std::vector<wxString>& ObsoleteTables() {
  static const std::vector<wxString> names = {"Tbl_Tag_UID", "user_profile", "Tbl_user_profile"};
  return names;
}

// Letter case is ignored because a MariaDB server may store and list table names in lower case,
// depending on its settings.
bool NameListed(const std::vector<wxString>& names, const wxString& table) {
  for (const wxString& name : names) {
    if (name.CmpNoCase(table) == 0) return true;
  }
  return false;
}

// Joins columns, closing clauses and the version mark. The mark travels as the table comment, so
// table and mark come into being together; with an empty version the COMMENT is left out.
wxString MariaCreateTable(const SchemaTable& table) {
  wxString out = "CREATE TABLE `" + table.name + "` (";
  bool first = true;
  for (const SchemaColumn& c : table.columns) {
    if (!first) out << ", ";
    out << Definition(c.name, c.maria, c.comment, c.mariaQuoted);
    first = false;
  }
  // Each clause is preceded by a comma, which requires the table to have at least one column.
  for (const wxString& clause : table.mariaTail) out << ", " << clause;
  out << ")";
  if (!table.mariaVersion.empty()) out << " COMMENT '" << table.mariaVersion << "'";
  return out + ";";
}

// Column comments and the version are not part of this statement; the caller sets the mark with a
// separate one after the table exists. Names are written without brackets, so a column in the
// schema must not bear a word that SQL Server reserves.
wxString MssqlCreateTable(const SchemaTable& table) {
  wxString out = "CREATE TABLE " + table.name + " (";
  bool first = true;
  for (const SchemaColumn& c : table.columns) {
    if (!first) out << ", ";
    out << c.name << " " << c.mssql;
    first = false;
  }
  for (const wxString& clause : table.mssqlTail) out << ", " << clause;
  return out + ");";
}

}  // namespace vigil
