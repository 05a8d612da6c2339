// The SQL Server dialect, which has no server here: the exact statements it produces for
// the schema check, given a scripted table listing and version marks, and its quoting.
// The MariaDB dialect's quoting and the written values of unsigned bits are checked
// beside it.
#include "datastore/schema/db_dialect.h"
#include "datastore/schema/schema_session.h"
#include "datastore/schema/schema_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace vigil {
namespace {

// Answers the listing and the mark lookups from a script and records every statement.
class ScriptedSession : public SchemaSession {
 public:
  // Fills the names even when it reports failure, so a check that ignored the result would carry
  // on and be caught by the statements it executes.
  bool ListNames(const wxString& sql, std::vector<wxString>& names) override {
    listings.push_back(std::string(sql.utf8_str()));
    names = listed;
    return listingWorks;
  }
  // Finds the table by its name in quotes, so 'Tbl_Holiday' is not taken for 'Tbl_HolidaySpecial'.
  // An empty answer stands for a table without a mark.
  wxString ReadMark(const wxString& sql, const wxString& column) override {
    EXPECT_EQ(column, markColumn);
    const std::string text(sql.utf8_str());
    lookups.push_back(text);
    for (const auto& [table, mark] : marks) {
      if (text.find("'" + table + "'") != std::string::npos) return wxString::FromUTF8(mark);
    }
    return wxString();
  }
  // Records the statement before deciding on its result, so a failing one still shows in the
  // expected list. The test is on the start of the text: with "IF COL_LENGTH" set, a statement
  // that opens with those words fails and others succeed.
  bool Execute(const wxString& sql) override {
    const std::string text(sql.utf8_str());
    executed.push_back(text);
    return failing.empty() || text.rfind(failing, 0) != 0;
  }
  // Goes through Execute so that creates, marks and inserts share one list in the order they were
  // issued.
  bool Create(const wxString& sql) override { return Execute(sql); }
  void ReportFailure() override { ++failuresReported; }

  std::vector<wxString> listed;
  // The column in which the dialect keeps its mark: the SQL Server lookup selects value, and the
  // MariaDB test sets table_comment instead.
  wxString markColumn = "value";
  bool listingWorks = true;
  std::map<std::string, std::string> marks;
  std::string failing;  // statements starting with this fail
  std::vector<std::string> listings, lookups, executed;
  int failuresReported = 0;
};

// Takes the names from the program's own table list, in its order, so the creation order can be
// compared with it directly.
std::vector<wxString> AllTables() {
  std::vector<wxString> names;
  for (const SchemaTable& t : SchemaTables()) names.push_back(t.name);
  return names;
}

// Compared character by character, including the two spaces before WHERE and the space at the end.
const char kGenderMarkLookup[] =
    "SELECT value FROM fn_listextendedproperty (NULL, 'user', 'dbo', 'table', 'Tbl_Gender', "
    "default, default)  WHERE name = 'Ver_x'; ";

// Nothing is listed, so everything must be created. No mark is looked up, because a table made in
// this run is already in its current form.
TEST(MssqlSchema, EmptyDatabaseGetsEveryTableWithItsMark) {
  CVigilClientDB_MSSQL dialect;
  ScriptedSession s;
  EXPECT_EQ(dialect.RunSchemaCheck(s, "vigil"), 1);
  EXPECT_EQ(s.listings, std::vector<std::string>{"SELECT name FROM sys.tables;"});
  EXPECT_TRUE(s.lookups.empty());

  std::vector<std::string> creates, marks;
  for (const auto& sql : s.executed) {
    // "CREATE TABLE " has 13 characters. In "CREATE TABLE Tbl_Gender (fid" the next space is at
    // 23, so 23 - 13 = 10 characters are cut out: the table's name.
    if (sql.rfind("CREATE TABLE ", 0) == 0) creates.push_back(sql.substr(13, sql.find(' ', 13) - 13));
    if (sql.rfind("sp_addextendedproperty", 0) == 0) marks.push_back(sql);
  }
  ASSERT_EQ(creates.size(), 25u);
  std::vector<std::string> order;
  for (const wxString& name : AllTables()) order.push_back(std::string(name.utf8_str()));
  EXPECT_EQ(creates, order);
  EXPECT_EQ(marks.size(), 22u) << "every table but the three holiday lists";
  // 25 creates, 22 marks and the one INSERT that fills the gender table: 48 statements in all.
  EXPECT_EQ(s.executed.size(), 25u + 22u + 1u);

  // Golden statements.
  const std::vector<std::string> genderSteps(s.executed.begin() + 3, s.executed.begin() + 6);
  EXPECT_EQ(genderSteps,
            (std::vector<std::string>{
                "CREATE TABLE Tbl_Gender (fid SMALLINT PRIMARY KEY IDENTITY(0,1), Gender "
                "NVARCHAR(10));",
                "sp_addextendedproperty 'Ver_x', 'v1', 'user', 'dbo', 'table', 'Tbl_Gender', null, "
                "null;",
                "INSERT INTO Tbl_Gender ( Gender ) VALUES ('Male'), ('Female'), ('Bisexual') ;"}));
  EXPECT_EQ(s.executed[0],
            "CREATE TABLE Tbl_Holiday (Year SMALLINT DEFAULT 2020, Month TINYINT NOT NULL DEFAULT "
            "1, Day TINYINT NOT NULL DEFAULT 1);");
  EXPECT_EQ(s.executed[1].rfind("CREATE TABLE Tbl_HolidaySpecial", 0), 0u) << "holidays unmarked";

  // Returns the statement that directly follows the given create, which shows that a table is
  // marked before the next one is begun. If the create is absent it records a failure and returns
  // an empty text, so the comparison fails too.
  auto after = [&](const std::string& create) {
    for (size_t i = 0; i + 1 < s.executed.size(); ++i) {
      if (s.executed[i] == create) return s.executed[i + 1];
    }
    ADD_FAILURE() << "not executed: " << create;
    return std::string();
  };
  EXPECT_EQ(after("CREATE TABLE Tbl_InsuranceRate (fid SMALLINT NOT NULL UNIQUE, InsurRate REAL "
                  "DEFAULT 0);"),
            "sp_addextendedproperty 'Ver_x', 'v1', 'user', 'dbo', 'table', 'Tbl_InsuranceRate', "
            "null, null;");
  // A new table gets its newest mark straight away, here v2, because the create already contains
  // Door_idH; no ALTER follows.
  EXPECT_EQ(after("CREATE TABLE Tbl_AreaDoorName (Area_id TINYINT NOT NULL, Door_id TINYINT NOT "
                  "NULL, Door_idH TINYINT DEFAULT 0, Name NVARCHAR(20));"),
            "sp_addextendedproperty 'Ver_x', 'v2', 'user', 'dbo', 'table', 'Tbl_AreaDoorName', "
            "null, null;");
  // Marked v5 in the same way. The whole column list is compared, so a changed type, default or
  // column order shows up here.
  EXPECT_EQ(after("CREATE TABLE Tbl_users_profile (ALIAS nchar(30), NAME_FIRST nchar(30), "
                  "NAME_LAST nchar(20), ADDR_of_CTL INTEGER UNIQUE, TAG1_IDX INTEGER DEFAULT -1, "
                  "TAG2_IDX INTEGER DEFAULT -1, EMPLOY_ID nchar(20), CITIZEN_ID nchar(20), "
                  "CAR_PLATE nchar(20), ACC_MODE TINYINT DEFAULT 0 NOT NULL, ACC_LEVEL TINYINT "
                  "DEFAULT 0, PIN_CODE INTEGER, TIME_ZONE SMALLINT DEFAULT 0, DOOR_GRP SMALLINT "
                  "DEFAULT 0, BEGIN_DATE DATETIME DEFAULT CURRENT_TIMESTAMP, END_DATE DATETIME "
                  "DEFAULT '2079-12-31 23:59:59', BIRTHDAY DATE, DEP_ID1 SMALLINT DEFAULT 1, "
                  "DEP_ID2 SMALLINT DEFAULT 1, DEP_ID3 SMALLINT DEFAULT 1, DUTYGRP_ID SMALLINT "
                  "DEFAULT 1, TITLE_ID TINYINT DEFAULT 0, GENDER_ID TINYINT DEFAULT 0, TEL_1 "
                  "nchar(30), TEL_2 nchar(30), ACC_FLAGS BINARY(2) DEFAULT 0, MY_TEAM SMALLINT, "
                  "MY_DEVICE_TEAM SMALLINT, EMAIL nchar(50), EMAIL_2nd nvarchar(50), POST_ADDRESS "
                  "nvarchar(50), REC_INDEX BIGINT NOT NULL IDENTITY(0,1), INDEX user_names "
                  "(NAME_FIRST, NAME_LAST), PRIMARY KEY (REC_INDEX));"),
            "sp_addextendedproperty 'Ver_x', 'v5', 'user', 'dbo', 'table', 'Tbl_users_profile', "
            "null, null;");
  EXPECT_EQ(after("CREATE TABLE Tbl_TimeZone (fid SMALLINT NOT NULL UNIQUE, Name_id SMALLINT NOT "
                  "NULL DEFAULT 0, Linkto SMALLINT NOT NULL DEFAULT 64, level TINYINT NOT NULL "
                  "DEFAULT 0, bHoli TINYINT, Day1_On SMALLINT NOT NULL DEFAULT 0, Day1_Off "
                  "SMALLINT NOT NULL DEFAULT 0, Day2_On SMALLINT NOT NULL DEFAULT 480, Day2_Off "
                  "SMALLINT NOT NULL DEFAULT 1080, Day3_On SMALLINT NOT NULL DEFAULT 480, Day3_Off "
                  "SMALLINT NOT NULL DEFAULT 1080, Day4_On SMALLINT NOT NULL DEFAULT 480, Day4_Off "
                  "SMALLINT NOT NULL DEFAULT 1080, Day5_On SMALLINT NOT NULL DEFAULT 480, Day5_Off "
                  "SMALLINT NOT NULL DEFAULT 1080, Day6_On SMALLINT NOT NULL DEFAULT 480, Day6_Off "
                  "SMALLINT NOT NULL DEFAULT 1080, Day7_On SMALLINT NOT NULL DEFAULT 480, Day7_Off "
                  "SMALLINT NOT NULL DEFAULT 720);"),
            "sp_addextendedproperty 'Ver_x', 'v2', 'user', 'dbo', 'table', 'Tbl_TimeZone', null, "
            "null;");
}

// Scripted runs on a database that has tables: the statements, in order.
struct ScriptCase {
  // Also becomes the last part of the test's name, so it must be unique and made of letters,
  // digits or underscores.
  const char* name;
  std::vector<wxString> listed;  // empty: every table
  // Table name to version mark; a table left out here reads as unmarked.
  std::map<std::string, std::string> marks;
  // Start of the statement that is to fail; empty lets every statement succeed.
  std::string failing;
  // What RunSchemaCheck must return; 0 also means that one failure report is expected.
  int result;
  std::vector<std::string> executed;
  std::vector<std::string> lookups;
};

const char kAreaMarkLookup[] =
    "SELECT value FROM fn_listextendedproperty (NULL, 'user', 'dbo', 'table', "
    "'Tbl_AreaDoorName', default, default)  WHERE name = 'Ver_x'; ";

// Puts the extra names after the regular ones, for a database that still holds tables the program
// has given up.
std::vector<wxString> AllTablesAnd(std::vector<wxString> extra) {
  std::vector<wxString> names = AllTables();
  names.insert(names.end(), extra.begin(), extra.end());
  return names;
}

// Compares names exactly, so a misspelt one removes nothing and the case would run on a complete
// database.
std::vector<wxString> AllTablesBut(const wxString& missing) {
  std::vector<wxString> names;
  for (const wxString& n : AllTables()) {
    if (n != missing) names.push_back(n);
  }
  return names;
}

// A v1 table gets a plain ALTER and its existing mark is updated. An unmarked table may already
// have the column, so COL_LENGTH is asked first and the mark is added, since there is none to
// update. If that ALTER fails, the check still returns 1 but leaves the table unmarked, so the
// next run tries again. Obsolete names match in any letter case: tbl_tag_uid is dropped as
// Tbl_Tag_UID. A failed CREATE ends the check before the door names are looked up. The list
// helpers run before main, so SchemaTables() must be usable by then.
const ScriptCase kScriptCases[] = {
    {"CurrentDatabaseIsOnlyRead",
     {},
     {{"Tbl_Gender", "v1"}, {"Tbl_AreaDoorName", "v2"}},
     "",
     1,
     {},
     {kGenderMarkLookup, kAreaMarkLookup}},
    {"AreaDoorNameV1GetsTheColumnAndTheNewMark",
     {},
     {{"Tbl_Gender", "v1"}, {"Tbl_AreaDoorName", "v1"}},
     "",
     1,
     {"ALTER TABLE Tbl_AreaDoorName ADD Door_idH TINYINT DEFAULT 0 ;",
      "sp_updateextendedproperty 'Ver_x', 'v2', 'user', 'dbo', 'table', 'Tbl_AreaDoorName', null, "
      "null;"},
     {kGenderMarkLookup, kAreaMarkLookup}},
    {"UnmarkedTablesGetANullableColumnAndANewMark",
     {},
     {},
     "",
     1,
     {"sp_addextendedproperty 'Ver_x', 'v1', 'user', 'dbo', 'table', 'Tbl_Gender', null, null;",
      "IF COL_LENGTH('Tbl_AreaDoorName', 'Door_idH') IS NULL ALTER TABLE Tbl_AreaDoorName ADD "
      "Door_idH TINYINT NULL DEFAULT 0;",
      "sp_addextendedproperty 'Ver_x', 'v2', 'user', 'dbo', 'table', 'Tbl_AreaDoorName', null, "
      "null;"},
     {kGenderMarkLookup, kAreaMarkLookup}},
    {"UnmarkedTableIsNotMarkedWhenTheColumnCannotBeAdded",
     {},
     {{"Tbl_Gender", "v1"}},
     "IF COL_LENGTH",
     1,
     {"IF COL_LENGTH('Tbl_AreaDoorName', 'Door_idH') IS NULL ALTER TABLE Tbl_AreaDoorName ADD "
      "Door_idH TINYINT NULL DEFAULT 0;"},
     {kGenderMarkLookup, kAreaMarkLookup}},
    {"ObsoleteTablesAreDropped",
     AllTablesAnd({"tbl_tag_uid", "user_profile", "Tbl_user_profile"}),
     {{"Tbl_Gender", "v1"}, {"Tbl_AreaDoorName", "v2"}},
     "",
     1,
     {"DROP TABLE Tbl_Tag_UID;", "DROP TABLE user_profile;", "DROP TABLE Tbl_user_profile;"},
     {kGenderMarkLookup, kAreaMarkLookup}},
    {"FailedCreateStopsTheCheck",
     AllTablesBut("Tbl_DoorGroupName"),
     {{"Tbl_Gender", "v1"}},
     "CREATE TABLE Tbl_DoorGroupName",
     0,
     {"CREATE TABLE Tbl_DoorGroupName (fid SMALLINT NOT NULL UNIQUE, Name NVARCHAR(128));"},
     {kGenderMarkLookup}},
};

// gtest finds this by the argument's type, so it has to stay in the type's namespace. Without it a
// failing case would be printed as raw bytes.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

class MssqlScript : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(MssqlScript, ProducesExactlyTheseStatements) {
  const ScriptCase& c = GetParam();
  CVigilClientDB_MSSQL dialect;
  ScriptedSession s;
  // An empty list stands for a complete database here, so a database without tables cannot be
  // written as a case; it has a test of its own above.
  s.listed = c.listed.empty() ? AllTables() : c.listed;
  s.marks = c.marks;
  s.failing = c.failing;
  EXPECT_EQ(dialect.RunSchemaCheck(s, "vigil"), c.result);
  // A failed check is reported once and a successful one not at all, even when an optional ALTER
  // failed on the way.
  EXPECT_EQ(s.failuresReported, c.result ? 0 : 1);
  EXPECT_EQ(s.lookups, c.lookups);
  EXPECT_EQ(s.executed, c.executed);
}

INSTANTIATE_TEST_SUITE_P(Cases, MssqlScript, ::testing::ValuesIn(kScriptCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With one duty table missing, SQL Server creates that table alone and marks it, whatever other
// duty tables exist. The MariaDB test further down expects the opposite for the same listing.
TEST(MssqlSchema, DutyTablesAreFamiliesOfTheirOwn) {
  CVigilClientDB_MSSQL dialect;
  ScriptedSession s;
  s.listed = AllTablesBut("Tbl_DutyMonthly");
  // Current marks for the two tables that are looked up keep their upgrade steps out of the list,
  // so exactly two statements are left.
  s.marks = {{"Tbl_Gender", "v1"}, {"Tbl_AreaDoorName", "v2"}};
  EXPECT_EQ(dialect.RunSchemaCheck(s, "vigil"), 1);
  ASSERT_EQ(s.executed.size(), 2u);
  const std::string& create = s.executed[0];
  // rfind with position 0 tests just the start of the text. The beginning and the end are
  // compared, and the comma count below covers the days between.
  EXPECT_EQ(create.rfind("CREATE TABLE Tbl_DutyMonthly (fid SMALLINT NOT NULL, Name_id SMALLINT "
                         "NOT NULL DEFAULT 0, Month_id TINYINT NOT NULL DEFAULT 1, Flexible "
                         "SMALLINT NOT NULL DEFAULT 15, Day1_On SMALLINT NOT NULL DEFAULT 480, "
                         "Day1_Off SMALLINT NOT NULL DEFAULT 1020, Day1_Break SMALLINT NOT NULL "
                         "DEFAULT 720, Day1_Return SMALLINT NOT NULL DEFAULT 780, Day1_Ovt_On "
                         "SMALLINT NOT NULL DEFAULT 1080, Day2_On ",
                         0),
            0u)
      << create;
  EXPECT_NE(create.find(", Day31_Ovt_On SMALLINT NOT NULL DEFAULT 1080, INDEX duty_id (fid, "
                        "Month_id));"),
            std::string::npos)
      << create;
  // 4 leading columns and 31 days of 5 columns make 159. That gives 158 commas between columns,
  // one before INDEX and one inside it: 160.
  EXPECT_EQ(std::count(create.begin(), create.end(), ','), 160)
      << "159 columns and the index: 159 separators, one inside the index";
  EXPECT_EQ(s.executed[1],
            "sp_addextendedproperty 'Ver_x', 'v1', 'user', 'dbo', 'table', 'Tbl_DutyMonthly', "
            "null, null;");
}

// Without a listing the check cannot tell which tables are missing, so it must not create or drop
// anything and reports one failure.
TEST(MssqlSchema, FailedListingStopsBeforeAnyStatement) {
  CVigilClientDB_MSSQL dialect;
  ScriptedSession s;
  s.listingWorks = false;
  EXPECT_EQ(dialect.RunSchemaCheck(s, "vigil"), 0);
  EXPECT_EQ(s.failuresReported, 1);
  EXPECT_TRUE(s.executed.empty());
}

// MariaDB treats the duty tables as one family: as long as the others are listed, the missing one
// is not created. No marks are scripted, so other statements may be recorded; only CREATE TABLE is
// ruled out.
TEST(MariaScript, DutyTablesBelongToTheDutyNames) {
  CVigilClientDB_MariaDB dialect;
  ScriptedSession s;
  s.listed = AllTablesBut("Tbl_DutyMonthly");
  s.markColumn = "table_comment";
  dialect.RunSchemaCheck(s, "my-db");
  // The hyphen in my-db would be read as a minus sign without the backticks.
  EXPECT_EQ(s.listings, std::vector<std::string>{"SHOW TABLES FROM `my-db`;"});
  for (const auto& sql : s.executed) {
    EXPECT_EQ(sql.find("CREATE TABLE"), std::string::npos) << sql;
  }
}

// The closing delimiter is doubled inside a name: ] for SQL Server, the backtick for MariaDB. A
// MariaDB text with a backslash or a zero byte is written in hexadecimal, because the meaning of a
// backslash depends on the server's mode: a\'b is 61 5C 27 62. The zero-byte case passes length 3,
// or the text would end after the a.
TEST(SqlDialectText, NamesAndTextsAreQuotedPerDialect) {
  CVigilClientDB_MSSQL mssql;
  CVigilClientDB_MariaDB maria;
  const struct {
    std::string got;
    std::string expected;
  } cases[] = {
      {std::string(mssql.UseDatabaseSql("vigil").utf8_str()), "USE [vigil];"},
      {std::string(mssql.UseDatabaseSql("a]b").utf8_str()), "USE [a]]b];"},
      {std::string(maria.UseDatabaseSql("my-db").utf8_str()), "USE `my-db`;"},
      {std::string(maria.UseDatabaseSql("a`b").utf8_str()), "USE `a``b`;"},
      {std::string(mssql.DatabaseListSql().utf8_str()),
       "select name, database_id, create_date from sys.databases;"},
      {std::string(maria.DatabaseListSql().utf8_str()), "SHOW DATABASES;"},
      {std::string(mssql.TextLiteral("O'Brien").utf8_str()), "N'O''Brien'"},
      {std::string(mssql.TextLiteral("O'Brien", false).utf8_str()), "'O''Brien'"},
      {std::string(mssql.TextLiteral("a\\b").utf8_str()), "N'a\\b'"},
      {std::string(maria.TextLiteral("O'Brien").utf8_str()), "'O''Brien'"},
      {std::string(maria.TextLiteral("a\\'b").utf8_str()), "_utf8mb4 X'615C2762'"},
      {std::string(maria.TextLiteral(wxString("a\0b", 3)).utf8_str()), "_utf8mb4 X'610062'"},
      {std::string(maria.TextLiteral(wxString::FromUTF8("\xE4\xB8\xAD\\")).utf8_str()),
       "_utf8mb4 X'E4B8AD5C'"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

// Where a column is signed, a value with its top bit set is written less the column's range. SQL
// Server's 16-bit flag 0x8001 is 32769 - 65536 = -32767. TINYINT differs by server: SQL Server
// holds 0 to 255 and MariaDB -128 to 127, so 200 stays 200 on the first and becomes 200 - 256 =
// -56 on the second.
TEST(SqlDialectText, UnsignedBitsAreWrittenAsTheColumnTypeAccepts) {
  CVigilClientDB_MSSQL mssql;
  CVigilClientDB_MariaDB maria;
  const struct {
    BitsColumn column;
    uint64_t bits;
    const char* mssqlText;
    const char* mariaText;
  } cases[] = {
      {BitsColumn::Tag64, 0xFFFFFFFFFFFFFFFFull, "-1", "18446744073709551615"},
      {BitsColumn::Tag64, 0x8000000000000000ull, "-9223372036854775808", "9223372036854775808"},
      {BitsColumn::Tag64, 12345, "12345", "12345"},
      {BitsColumn::PinCode, 0xFFFFFFFFu, "-1", "4294967295"},
      {BitsColumn::PinCode, 0x80000000u, "-2147483648", "2147483648"},
      {BitsColumn::PinCode, 123456, "123456", "123456"},
      {BitsColumn::DoorGroupSetFlag, 0x8001, "-32767", "32769"},
      {BitsColumn::DoorGroupSetFlag, 0x7FFF, "32767", "32767"},
      {BitsColumn::AreaDoorGroupLevel, 200, "200", "-56"},
      {BitsColumn::AreaDoorGroupLevel, 127, "127", "127"},
      {BitsColumn::AreaDoorGroupLevel, 0x1FF, "255", "-1"},  // only the column's 8 bits
      {BitsColumn::UserAccessLevel, 200, "200", "-56"},
      {BitsColumn::UserAccessLevel, 128, "128", "-128"},
      {BitsColumn::UserAccessLevel, 127, "127", "127"},
      {BitsColumn::UserGender, 0xC1, "193", "-63"},
      {BitsColumn::UserGender, 255, "255", "-1"},
      {BitsColumn::UserGender, 0, "0", "0"},
      {BitsColumn::UserTitle, 0, "0", "0"},
      {BitsColumn::UserTitle, 0x80, "128", "-128"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mssql.BitsLiteral(c.column, c.bits), c.mssqlText) << c.bits;
    EXPECT_EQ(maria.BitsLiteral(c.column, c.bits), c.mariaText) << c.bits;
    // The casts give both pointers the same type, which the braced list needs.
    for (const CVigilClientDB_Base* dialect : {static_cast<const CVigilClientDB_Base*>(&mssql),
                                               static_cast<const CVigilClientDB_Base*>(&maria)}) {
      const SqlParam p = dialect->BitsParam(c.column, c.bits);
      // A parameter may carry a signed or an unsigned number. Both are printed in decimal, so they
      // can be compared with the literal whichever kind the dialect chose.
      const wxString bound =
          p.GetKind() == SqlParam::Kind::Int
              ? wxString::Format("%lld", static_cast<long long>(p.IntValue()))
              : wxString::Format("%llu", static_cast<unsigned long long>(p.UIntValue()));
      EXPECT_EQ(bound, dialect->BitsLiteral(c.column, c.bits)) << "parameter and text agree";
    }
  }
}

// The fill's merge of a gender's high four bits into each row's own low four: SQL
// Server's TINYINT holds the byte, MariaDB's the byte less 256 from 128 up.
TEST(SqlDialectText, GenderHighBitsMergeInTheColumnsRange) {
  CVigilClientDB_MSSQL mssql;
  CVigilClientDB_MariaDB maria;
  // MariaDB's & gives an unsigned result, and adding a negative number to it would be out of
  // range, hence the CAST. Adding works like OR because the parameter's low four bits are zero.
  // For a row whose low bits are 5 and gender 0xC1, SQL Server gets 5 | 192 = 197 and MariaDB 5 -
  // 64 = -59, which is 197 - 256. A NULL gender counts as 0.
  EXPECT_EQ(mssql.GenderHighBitsSql(), "(COALESCE(u.GENDER_ID,0) & 15) | ?");
  EXPECT_EQ(maria.GenderHighBitsSql(), "CAST(COALESCE(u.GENDER_ID,0) & 15 AS SIGNED) + ?");
  const struct {
    uint8_t gender;
    uint64_t mssqlValue;
    int64_t mariaValue;
  } cases[] = {{0xC1, 0xC0, -64}, {0x7F, 0x70, 0x70}, {0x8F, 0x80, -128}, {0xF0, 0xF0, -16}, {0x0F, 0, 0}};
  // The gender's own low bits are dropped, so 0x0F gives 0 on both. 0x7F gives 112 on both, as it
  // is below 128; 0x8F gives 128 on SQL Server and 128 - 256 = -128 on MariaDB.
  for (const auto& c : cases) {
    const SqlParam m = mssql.GenderHighBitsParam(c.gender);
    // The kind is checked first because it decides which accessor holds the number.
    ASSERT_EQ(SqlParam::Kind::UInt, m.GetKind());
    EXPECT_EQ(c.mssqlValue, m.UIntValue()) << int(c.gender);
    const SqlParam a = maria.GenderHighBitsParam(c.gender);
    ASSERT_EQ(SqlParam::Kind::Int, a.GetKind());
    EXPECT_EQ(c.mariaValue, a.IntValue()) << int(c.gender);
  }
}

}  // namespace
}  // namespace vigil
