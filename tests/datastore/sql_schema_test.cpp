// The MariaDB schema check on the private server: an empty database, databases seeded
// with older table versions, a second and third run, names that need quoting, and a
// table of the same name in another database.
#include "datastore/schema/db_dialect.h"
#include "datastore/schema/schema_session.h"
#include "datastore/schema/schema_tables.h"
#include "sql_test_db.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace vigil {
namespace {

using test::FetchFaultPlan;
using test::MessageRecorder;
using test::ScratchDatabase;

// Runs the check on a real connection and records the statements it executed.
class RecordingSession : public SchemaSession {
 public:
  // RunCheck builds a new session for each run, so `executed` starts empty and holds the
  // statements of that run alone.
  explicit RecordingSession(ZOdbcConnection& conn) : m_inner(conn) {}
  bool ListNames(const wxString& sql, std::vector<wxString>& names) override {
    // Reads pass straight through and are not recorded, here and in ReadMark. An empty `executed`
    // therefore means that the check issued no changing statement, not that it asked the server
    // nothing.
    return m_inner.ListNames(sql, names);
  }
  wxString ReadMark(const wxString& sql, const wxString& column) override {
    return m_inner.ReadMark(sql, column);
  }
  bool Execute(const wxString& sql) override {
    // Recorded before the statement runs, so one that the server rejects is still in the list.
    // MarkOfAnotherDatabaseIsNotRead counts an ALTER that failed.
    executed.push_back(std::string(sql.utf8_str()));
    return m_inner.Execute(sql);
  }
  bool Create(const wxString& sql) override {
    // Goes into the same list as Execute, which keeps the order across both calls: the INSERT of
    // the Gender rows can be checked to come right after the CREATE of its table.
    executed.push_back(std::string(sql.utf8_str()));
    return m_inner.Create(sql);
  }
  // Forwarded without an entry in `executed`, which holds SQL text only.
  void ReportFailure() override { m_inner.ReportFailure(); }

  // UTF-8 text of the statements in the order they were issued, including failed ones.
  std::vector<std::string> executed;

 private:
  OdbcSchemaSession m_inner;
};

// Runs one whole check and returns its statements. The dialect and the session are new on each
// call, so a later run can learn of an earlier one only through the connection and the database. A
// result of 1 means the check went through, 0 that it stopped early. The result is tested with
// EXPECT, so a mismatch still returns the list and the caller can go on.
std::vector<std::string> RunCheck(ScratchDatabase& db, int expectedResult = 1) {
  CVigilClientDB_MariaDB dialect;
  RecordingSession session(db.Conn());
  EXPECT_EQ(dialect.RunSchemaCheck(session, db.Conn().GetDatabaseName()), expectedResult);
  return session.executed;
}

// Ends each cell with "|" and each row with a newline, so two rows of two cells become
// "1|Male|\n2|Female|\n". No rows give an empty string. Cells are not escaped, so this suits
// comparison, not parsing back.
std::string Flatten(const std::vector<std::vector<wxString>>& rows) {
  std::string out;
  for (const auto& row : rows) {
    for (const auto& cell : row) out += std::string(cell.utf8_str()) + "|";
    out += "\n";
  }
  return out;
}

// Tables, comments and every column definition of the database.
std::string Snapshot(ScratchDatabase& db) {
  // Both queries are sorted, since two snapshots are compared as plain strings and the server
  // promises no row order without ORDER BY. Table contents are not part of it; a test that cares
  // about rows must query them itself.
  return Flatten(db.Rows(
             "SELECT TABLE_NAME, TABLE_COMMENT FROM information_schema.tables WHERE "
             "TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME;")) +
         Flatten(db.Rows(
             "SELECT TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, COLUMN_DEFAULT, "
             "CHARACTER_SET_NAME, COLUMN_COMMENT, ORDINAL_POSITION FROM information_schema.columns "
             "WHERE TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME, ORDINAL_POSITION;"));
}

// Maps each table of the current database to its comment. A table without a comment has an entry
// with an empty string, while a missing table has no entry; the tests depend on that difference.
std::map<std::string, std::string> Comments(ScratchDatabase& db) {
  std::map<std::string, std::string> out;
  for (const auto& row : db.Rows("SELECT TABLE_NAME, TABLE_COMMENT FROM information_schema.tables "
                                 "WHERE TABLE_SCHEMA = DATABASE();")) {
    out[std::string(row[0].utf8_str())] = std::string(row[1].utf8_str());
  }
  return out;
}

// Reads one field of information_schema.columns for one column, or "<absent>" if the table or the
// column does not exist. All three names are pasted into the SQL unescaped, so pass plain
// identifiers without quotes.
wxString ColumnFact(ScratchDatabase& db, const wxString& table, const wxString& column,
                    const wxString& fact) {
  const auto rows = db.Rows("SELECT " + fact +
                            " FROM information_schema.columns WHERE TABLE_SCHEMA = DATABASE() "
                            "AND TABLE_NAME = '" + table + "' AND COLUMN_NAME = '" + column + "';");
  return rows.empty() ? wxString("<absent>") : rows[0][0];
}

// Compared with the recorded statement character by character, including the space before the
// semicolon. A run that creates Tbl_TimeZone leaves its comment empty, and the following run
// issues exactly this statement.
const char kTimeZoneMark[] = "ALTER TABLE `Tbl_TimeZone` COMMENT 'v2',MODIFY `bHoli` TINYINT ;";

// Comment each table carries right after it was created in an empty database.
const std::map<std::string, std::string> kCreatedComments = {
    {"Tbl_Holiday", ""},          {"Tbl_HolidaySpecial", ""},    {"Tbl_HolidayDuty", ""},
    {"Tbl_Gender", "v1"},         {"Tbl_Department", "v1"},      {"Tbl_Department_2nd", "v1"},
    {"Tbl_Department_3rd", "v1"}, {"Tbl_DutyName", "v1"},        {"Tbl_DutyWeekly", ""},
    {"Tbl_DutyMonthly", ""},      {"Tbl_InsuranceRate", ""},     {"Email_Account", "v1"},
    {"Tbl_Tags_UID", "v1"},       {"Tbl_users_picture", "v1"},   {"Tbl_event_picture", "v1"},
    {"Tbl_users_profile", "v5"},  {"Tbl_users_LineToken", "v1"}, {"Tbl_DoorGroupName", "v1"},
    {"Tbl_TimeZoneName", "v1"},   {"Tbl_TimeZone", ""},          {"Tbl_AreaDoorName", "v2"},
    {"Tbl_AreaIOName", "v2"},     {"Tbl_AreaDoorGroup", "v2"},   {"Tbl_DoorGroupSet", "v2"},
    {"Tbl_AreaLiftFloor", "v1"},
};

// Three runs on one database: the first creates everything, the second only marks the time-zone
// table, and the third must find nothing to do.
TEST(SqlSchema, EmptyDatabaseGetsTheTwentyFiveTablesInOrder) {
  ScratchDatabase db;
  MessageRecorder messages;
  const auto first = RunCheck(db);
  EXPECT_TRUE(messages.Messages().empty()) << ::testing::PrintToString(messages.Texts());

  // The statements: one CREATE per table in the specified order, the Gender rows after
  // the Gender table.
  std::vector<std::string> created;
  // Takes the name between the first two backquotes of each CREATE. For "CREATE TABLE `Tbl_Gender`
  // (" they stand at 13 and 24, so substr(14, 10) gives Tbl_Gender. The rfind with position 0 is a
  // prefix test; it skips the INSERT, and `open` is used only after it has shown that a backquote
  // exists.
  for (const auto& sql : first) {
    const auto open = sql.find('`');
    if (sql.rfind("CREATE TABLE `", 0) == 0) {
      created.push_back(sql.substr(open + 1, sql.find('`', open + 1) - open - 1));
    }
  }
  const std::vector<std::string> order = {
      "Tbl_Holiday",         "Tbl_HolidaySpecial", "Tbl_HolidayDuty",   "Tbl_Gender",
      "Tbl_Department",      "Tbl_Department_2nd", "Tbl_Department_3rd", "Tbl_DutyName",
      "Tbl_DutyWeekly",      "Tbl_DutyMonthly",    "Tbl_InsuranceRate", "Email_Account",
      "Tbl_Tags_UID",        "Tbl_users_picture",  "Tbl_event_picture", "Tbl_users_profile",
      "Tbl_users_LineToken", "Tbl_DoorGroupName",  "Tbl_TimeZoneName",  "Tbl_TimeZone",
      "Tbl_AreaDoorName",    "Tbl_AreaIOName",     "Tbl_AreaDoorGroup", "Tbl_DoorGroupSet",
      "Tbl_AreaLiftFloor"};
  EXPECT_EQ(created, order);
  // 25 CREATE statements and one INSERT. This is an ASSERT because the next check indexes the
  // list. Gender is the fourth table, at index 3, so its rows are expected at index 4.
  ASSERT_EQ(first.size(), 26u);
  EXPECT_EQ(first[4],
            "INSERT INTO `Tbl_Gender` (`Gender`) VALUES ('Male'), ('Female'), ('Bisexual') ;");

  EXPECT_EQ(Comments(db), kCreatedComments);
  // The INSERT names only the Gender column, so the fid values 1 to 3 are assigned by the table
  // and follow the order of the values in that statement.
  EXPECT_EQ(Flatten(db.Rows("SELECT fid, Gender FROM Tbl_Gender ORDER BY fid;")),
            "1|Male|\n2|Female|\n3|Bisexual|\n");

  // The time-zone table is marked by the next start; after that nothing changes.
  EXPECT_EQ(RunCheck(db), std::vector<std::string>{kTimeZoneMark});
  EXPECT_EQ(Comments(db).at("Tbl_TimeZone"), "v2");
  // Taken after the second run, because that run still alters Tbl_TimeZone. From here on both the
  // statement list and the schema must stay as they are.
  const std::string settled = Snapshot(db);
  EXPECT_EQ(RunCheck(db), std::vector<std::string>{});
  EXPECT_EQ(Snapshot(db), settled);
  // Snapshot does not cover rows, so a second seeding has to be looked for by counting.
  EXPECT_EQ(Flatten(db.Rows("SELECT COUNT(*) FROM Tbl_Gender;")), "3|\n") << "rows seeded once";
  // The recorder has been in place since before the first run, so this covers all three.
  EXPECT_TRUE(messages.Messages().empty());
}

TEST(SqlSchema, CreatedTablesHaveTheirColumnsAndDefaults) {
  ScratchDatabase db;
  RunCheck(db);
  const struct {
    const char* table;
    int columns;
  } counts[] = {{"Tbl_users_profile", 32}, {"Tbl_DutyWeekly", 38},  {"Tbl_DutyMonthly", 159},
                {"Tbl_TimeZone", 19},      {"Tbl_AreaLiftFloor", 71}, {"Email_Account", 12},
                {"Tbl_DoorGroupSet", 7},   {"Tbl_Holiday", 3}};
  // COUNT(*) returns a row even when nothing matches, so a missing table shows up as "0" against
  // the expected number, with the table's name in the failure text.
  for (const auto& c : counts) {
    EXPECT_EQ(db.Rows(wxString("SELECT COUNT(*) FROM information_schema.columns WHERE "
                               "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '") +
                      c.table + "';")
                  .at(0)
                  .at(0),
              wxString::Format("%d", c.columns))
        << c.table;
  }
  // Only fid is given, so every value read back below is a column default. The defaults differ by
  // day: Day1 has 0 for both, Day2_On is 480, Day6_Off is 1080, and Day7 has 480 and 720. A mix-up
  // between days would therefore show.
  db.Exec("INSERT INTO Tbl_TimeZone (fid) VALUES (1);");
  EXPECT_EQ(Flatten(db.Rows("SELECT Linkto, level, Day1_On, Day1_Off, Day2_On, Day6_Off, Day7_On, "
                            "Day7_Off FROM Tbl_TimeZone;")),
            "64|0|0|0|480|1080|480|720|\n");
  // END_DATE has a fixed default and is compared in full. BEGIN_DATE is only tested for not being
  // NULL, which is the first 1 after the date; the second is DEP_ID1.
  db.Exec("INSERT INTO Tbl_users_profile (ADDR_of_CTL) VALUES (5);");
  EXPECT_EQ(Flatten(db.Rows("SELECT TAG1_IDX, TAG2_IDX, END_DATE, BEGIN_DATE IS NOT NULL, DEP_ID1 "
                            "FROM Tbl_users_profile;")),
            "-1|-1|2079-12-31 23:59:59|1|1|\n");
  // Reads the last day's columns, Day31, so the defaults are checked at the far end of this wide
  // table.
  db.Exec("INSERT INTO Tbl_DutyMonthly (fid) VALUES (3);");
  EXPECT_EQ(Flatten(db.Rows("SELECT Month_id, Flexible, Day31_On, Day31_Ovt_On FROM "
                            "Tbl_DutyMonthly;")),
            "1|15|480|1080|\n");
  EXPECT_EQ(ColumnFact(db, "Tbl_Tags_UID", "Status", "COLUMN_COMMENT"),
            "0:Free, 1:Used, 2:Black_Tag, 3:VIP");
  EXPECT_EQ(ColumnFact(db, "Tbl_TimeZone", "Day7_On", "COLUMN_COMMENT"), "SAT");
  EXPECT_EQ(ColumnFact(db, "Tbl_AreaLiftFloor", "Label01", "COLUMN_COMMENT"), "Floor Label");
  // The empty string also proves that the column exists, since ColumnFact would return "<absent>"
  // otherwise. Label01 carries the comment and Label02 does not.
  EXPECT_EQ(ColumnFact(db, "Tbl_AreaLiftFloor", "Label02", "COLUMN_COMMENT"), "");
}

// One seeded database per case: tables in an older form, what the first check must
// make of them, and whether the time-zone table is created by that first check.
struct Fact {
  const char* table;
  const char* column;  // empty: the table's comment
  // Passed to ColumnFact as the field to select; left empty when `column` is empty, because the
  // comment is then looked up instead.
  const char* fact;    // information_schema.columns field
  // The exact text the server reports, or "<absent>" for a table or column that must not exist
  // after the check.
  const char* expected;
};

// To add a case, fill in all four members and keep `timeZoneCreated` in step with the seed, or the
// expectation for the second run will be wrong.
struct UpgradeCase {
  // Becomes part of the GoogleTest test name, so it must be unique and hold only letters and
  // digits.
  const char* name;
  // Run in this order in an empty database before the first check, so an INSERT must follow the
  // CREATE of its table.
  std::vector<const char*> seed;
  // Compared after the first check and before the second.
  std::vector<Fact> facts;
  // True if the seed has no Tbl_TimeZone: the first check then creates it unmarked and the second
  // must issue kTimeZoneMark. False if the seed brings the table, as the first case does with
  // 'v1': the first check already takes it to 'v2', and the second has nothing to do.
  bool timeZoneCreated;
};

// The first case ages many tables at once; the others pin down where an upgrade starts.
// Tbl_users_profile at 'v3' gets unsigned TIME_ZONE and wider text columns, at 'v4' only the wider
// text, so TIME_ZONE stays smallint(6), and at 'v5' nothing. Tbl_AreaDoorName at 'v3' is beyond
// the current 'v2' and must not be touched. The extra seed columns `Extra` and `Tail` show where a
// column is added: position 3 means before them, not at the end. Types are written as MariaDB
// reports them, with display widths.
const UpgradeCase kUpgradeCases[] = {
    {"EveryRenamedOrRetypedTable",
     {
         "CREATE TABLE `Tbl_Gender` (fid SMALLINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY, "
         "`Gender` VARCHAR(6) CHARACTER SET latin1);",
         "CREATE TABLE `Tbl_Department` (`fid` SMALLINT UNSIGNED, `Name` VARCHAR(20) CHARACTER SET latin1);",
         "CREATE TABLE `Tbl_Department_2nd` (`fid` SMALLINT UNSIGNED, `Name` VARCHAR(20) CHARACTER SET latin1);",
         "CREATE TABLE `Tbl_Department_3rd` (`fid` SMALLINT UNSIGNED, `Name` VARCHAR(20) CHARACTER SET latin1);",
         "CREATE TABLE `Tbl_DutyName` (`fid` SMALLINT UNSIGNED, `Name` VARCHAR(20) CHARACTER SET latin1);",
         "CREATE TABLE `Email_Account` (`fid` SMALLINT UNSIGNED NOT NULL PRIMARY KEY, `dwOptions` INT "
         "UNSIGNED NOT NULL DEFAULT 1, `Extra` INT);",
         "CREATE TABLE `Tbl_users_profile` (ALIAS char(10), NAME_FIRST char(10), NAME_LAST char(10), "
         "CAR_PLATE char(10), TIME_ZONE SMALLINT, DOOR_GRP SMALLINT) COMMENT 'v3';",
         "CREATE TABLE `Tbl_DoorGroupName` (`fid` SMALLINT UNSIGNED, `Name` VARCHAR(20) CHARACTER SET latin1);",
         "CREATE TABLE `Tbl_TimeZoneName` (`fid` SMALLINT UNSIGNED, `Name` VARCHAR(20) CHARACTER SET latin1);",
         "CREATE TABLE `Tbl_TimeZone` (`fid` SMALLINT UNSIGNED, `bHoli` TINYINT UNSIGNED) COMMENT 'v1';",
         "CREATE TABLE `Tbl_AreaDoorName` (`Area_id` TINYINT UNSIGNED, `Door_id` TINYINT UNSIGNED, "
         "`Name` VARCHAR(10) CHARACTER SET latin1);",
         "CREATE TABLE `Tbl_AreaIOName` (`Pp_addr` SMALLINT NOT NULL) COMMENT 'v1';",
         "CREATE TABLE `Tbl_AreaDoorGroup` (`group` INTEGER, `DoorBits` BLOB) COMMENT 'v1';",
         "INSERT INTO `Tbl_AreaDoorGroup` VALUES (7, X'FF');",
         "CREATE TABLE `Tbl_DoorGroupSet` (`userAddr` INTEGER UNSIGNED, `DoorBits` BLOB, `Tail` INT) "
         "COMMENT 'v1';",
         "CREATE TABLE `Tbl_Tag_UID` (x INT);",
         "CREATE TABLE user_profile (x INT);",
         "CREATE TABLE `Tbl_user_profile` (x INT);",
     },
     {
         {"Tbl_Gender", "", "", "v1"},
         {"Tbl_Gender", "Gender", "COLUMN_TYPE", "varchar(10)"},
         {"Tbl_Gender", "Gender", "CHARACTER_SET_NAME", "utf8mb3"},
         {"Tbl_Department", "", "", "v1"},
         {"Tbl_Department", "Name", "COLUMN_TYPE", "varchar(30)"},
         {"Tbl_Department_2nd", "Name", "COLUMN_TYPE", "varchar(30)"},
         {"Tbl_Department_3rd", "", "", "v1"},
         {"Tbl_Department_3rd", "Name", "CHARACTER_SET_NAME", "utf8mb3"},
         {"Tbl_DutyName", "Name", "COLUMN_TYPE", "varchar(30)"},
         {"Tbl_DutyWeekly", "", "", "<absent>"},   // only created with the duty names
         {"Tbl_DutyMonthly", "", "", "<absent>"},
         {"Email_Account", "", "", "v1"},
         {"Email_Account", "xPWD", "COLUMN_TYPE", "binary(100)"},
         {"Email_Account", "xPWD", "ORDINAL_POSITION", "3"},
         {"Tbl_users_profile", "", "", "v5"},
         {"Tbl_users_profile", "TIME_ZONE", "COLUMN_TYPE", "smallint(5) unsigned"},
         {"Tbl_users_profile", "DOOR_GRP", "COLUMN_TYPE", "smallint(5) unsigned"},
         {"Tbl_users_profile", "ALIAS", "COLUMN_TYPE", "char(30)"},
         {"Tbl_users_profile", "NAME_LAST", "COLUMN_TYPE", "char(20)"},
         {"Tbl_DoorGroupName", "Name", "COLUMN_TYPE", "varchar(30)"},  // not 128
         {"Tbl_TimeZoneName", "", "", "v1"},
         {"Tbl_TimeZone", "", "", "v2"},
         {"Tbl_TimeZone", "bHoli", "COLUMN_TYPE", "tinyint(4)"},
         {"Tbl_AreaDoorName", "", "", "v2"},
         {"Tbl_AreaDoorName", "Name", "COLUMN_TYPE", "varchar(20)"},
         {"Tbl_AreaDoorName", "Door_idH", "COLUMN_TYPE", "tinyint(4)"},
         {"Tbl_AreaIOName", "", "", "v2"},
         {"Tbl_AreaIOName", "Pp_addr", "COLUMN_TYPE", "smallint(5) unsigned"},
         {"Tbl_AreaDoorGroup", "", "", "v2"},
         {"Tbl_AreaDoorGroup", "Dgroup", "COLUMN_TYPE", "int(10) unsigned"},
         {"Tbl_AreaDoorGroup", "group", "COLUMN_TYPE", "<absent>"},
         {"Tbl_DoorGroupSet", "", "", "v2"},
         {"Tbl_DoorGroupSet", "Zone", "ORDINAL_POSITION", "3"},
         {"Tbl_Tag_UID", "", "", "<absent>"},
         {"user_profile", "", "", "<absent>"},
         {"Tbl_user_profile", "", "", "<absent>"},
         {"Tbl_AreaLiftFloor", "", "", "v1"},  // missing families are still created
     },
     false},
    {"UsersProfileV4GetsOnlyTheTextColumns",
     {"CREATE TABLE `Tbl_users_profile` (ALIAS char(10), NAME_FIRST char(10), NAME_LAST "
      "char(10), CAR_PLATE char(10), TIME_ZONE SMALLINT, DOOR_GRP SMALLINT) COMMENT 'v4';"},
     {{"Tbl_users_profile", "", "", "v5"},
      {"Tbl_users_profile", "ALIAS", "COLUMN_TYPE", "char(30)"},
      {"Tbl_users_profile", "TIME_ZONE", "COLUMN_TYPE", "smallint(6)"}},
     true},
    {"UsersProfileV5IsLeftAlone",
     {"CREATE TABLE `Tbl_users_profile` (ALIAS char(10)) COMMENT 'v5';"},
     {{"Tbl_users_profile", "ALIAS", "COLUMN_TYPE", "char(10)"}},
     true},
    {"AreaDoorNameV1GetsTheHighDoorByte",
     {"CREATE TABLE `Tbl_AreaDoorName` (`Door_id` TINYINT UNSIGNED, `Name` NVARCHAR(20)) COMMENT 'v1';",
      "INSERT INTO `Tbl_AreaDoorName` VALUES (3, 'Front');"},
     {{"Tbl_AreaDoorName", "", "", "v2"},
      {"Tbl_AreaDoorName", "Door_idH", "COLUMN_DEFAULT", "0"}},
     true},
    {"AreaDoorNameV3IsLeftAlone",
     {"CREATE TABLE `Tbl_AreaDoorName` (`Door_id` TINYINT UNSIGNED) COMMENT 'v3';"},
     {{"Tbl_AreaDoorName", "", "", "v3"},
      {"Tbl_AreaDoorName", "Door_idH", "COLUMN_TYPE", "<absent>"}},
     true},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// UpgradeCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const UpgradeCase& c, std::ostream* os) { *os << c.name; }

// Holds no state; each case creates its own ScratchDatabase in the test body, so seeds do not mix.
class SqlSchemaUpgrade : public ::testing::TestWithParam<UpgradeCase> {};

TEST_P(SqlSchemaUpgrade, OlderTablesAreUpgradedOnceAndThenLeftAlone) {
  const UpgradeCase& c = GetParam();
  ScratchDatabase db;
  // The seeds run before the recorder exists, so the messages checked below come from the schema
  // check alone.
  for (const char* sql : c.seed) db.Exec(sql);
  MessageRecorder messages;

  RunCheck(db);
  EXPECT_TRUE(messages.Messages().empty()) << ::testing::PrintToString(messages.Texts());
  // Read once, since every table fact describes the state after the first run. The column facts
  // are queried one by one in the loop.
  const auto comments = Comments(db);
  for (const Fact& f : c.facts) {
    // An empty column name selects the table's comment. A missing table is turned into "<absent>"
    // so that it cannot pass for a table with an empty comment.
    if (*f.column == 0) {
      const auto it = comments.find(f.table);
      EXPECT_EQ(it == comments.end() ? std::string("<absent>") : it->second, f.expected)
          << f.table;
    } else {
      EXPECT_EQ(std::string(ColumnFact(db, f.table, f.column, f.fact).utf8_str()), f.expected)
          << f.table << "." << f.column << " " << f.fact;
    }
  }
  // Must come after the facts have been read, because this run may still change the comment of
  // Tbl_TimeZone.
  const auto second = RunCheck(db);
  EXPECT_EQ(second, c.timeZoneCreated ? std::vector<std::string>{kTimeZoneMark}
                                      : std::vector<std::string>{});
  // The second run may have marked the time-zone table, so only now is the schema expected to be
  // final. The third run must issue nothing and leave the same snapshot.
  const std::string settled = Snapshot(db);
  EXPECT_EQ(RunCheck(db), std::vector<std::string>{});
  EXPECT_EQ(Snapshot(db), settled);
  EXPECT_TRUE(messages.Messages().empty()) << ::testing::PrintToString(messages.Texts());
}

// The lambda names each test after its case instead of by index, so a single seed can be picked
// with a test filter.
INSTANTIATE_TEST_SUITE_P(Seeds, SqlSchemaUpgrade, ::testing::ValuesIn(kUpgradeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The server lists the current database first, so a mark of another database shows
// where this one has no such table: a department family without its third table.
TEST(SqlSchema, MarkOfAnotherDatabaseIsNotRead) {
  // Declared first and kept until the end of the test, so the foreign table with its 'v1' mark is
  // on the server during the whole check.
  ScratchDatabase other;
  other.Exec("CREATE TABLE `Tbl_Department_3rd` (`fid` SMALLINT) COMMENT 'v1';");
  ScratchDatabase db;
  // Both tables that do exist already carry 'v1', so the missing third one is the only reason for
  // this family to be altered.
  db.Exec("CREATE TABLE `Tbl_Department` (`fid` SMALLINT UNSIGNED, `Name` NVARCHAR(30)) COMMENT 'v1';");
  db.Exec("CREATE TABLE `Tbl_Department_2nd` (`fid` SMALLINT UNSIGNED, `Name` NVARCHAR(30)) COMMENT 'v1';");
  MessageRecorder messages;
  // The default expected result of 1 applies: a failed ALTER is reported, but it does not stop the
  // check the way a failed CREATE does.
  const auto executed = RunCheck(db);
  // Counted rather than matched by position, because the same run also creates the other missing
  // tables.
  EXPECT_EQ(std::count(executed.begin(), executed.end(),
                       "ALTER TABLE `Tbl_Department_3rd` COMMENT 'v1',MODIFY `Name` NVARCHAR(30) ;"),
            1)
      << "this database's Tbl_Department_3rd has no mark: it is missing";
  ASSERT_EQ(messages.Messages().size(), 1u);
  // 42S02 is the SQLSTATE for a table that was not found.
  EXPECT_NE(messages.Texts()[0].find("42S02"), std::string::npos) << messages.Texts()[0];
  // The whole style is compared here, not just the icon bits, so any added icon or button would
  // fail.
  EXPECT_EQ(messages.Messages()[0].style, unsigned(MB_OK)) << "the failed ALTER's own box: OK, no icon";
  EXPECT_EQ(Comments(db).count("Tbl_Department_3rd"), 0u) << "a family member is never created alone";
}

TEST(SqlSchema, DatabaseNameWithHyphenIsChecked) {
  ScratchDatabase db("-x");
  // Everything below needs the connection, so the test ends here if the name could not be opened.
  ASSERT_TRUE(db.Conn().IsConnected());
  MessageRecorder messages;
  CVigilClientDB_MariaDB dialect;
  // MariaDB accepts a hyphen in a name only inside backquotes, so both selecting the database and
  // checking it fail if the name is used bare. This test calls the dialect without a
  // RecordingSession, so it judges the resulting tables, not the statements.
  EXPECT_EQ(dialect.UseDatabase(db.Conn()), 1);
  EXPECT_EQ(dialect.CheckAndUpgradeSchema(db.Conn()), 1);
  // Compares the whole map, so a missing table, an additional one or a wrong mark fails.
  EXPECT_EQ(Comments(db), kCreatedComments);
  EXPECT_TRUE(messages.Messages().empty()) << ::testing::PrintToString(messages.Texts());
}

// A key table missing while a member exists: the member's CREATE fails and the check
// stops there, reporting the server's text, with the later tables not created.
TEST(SqlSchema, FailedCreateStopsTheCheck) {
  ScratchDatabase db;
  // Tbl_TimeZoneName exists but Tbl_DoorGroupName does not. The check creates Tbl_DoorGroupName
  // and goes on to create Tbl_TimeZoneName, which collides with this one.
  db.Exec("CREATE TABLE `Tbl_TimeZoneName` (`fid` SMALLINT) COMMENT 'v1';");
  MessageRecorder messages;
  const auto executed = RunCheck(db, 0);
  // Guards the call to back() below, which is undefined on an empty vector.
  ASSERT_FALSE(executed.empty());
  // Statements are recorded before they run, so the failed CREATE being last proves that nothing
  // was issued after it.
  EXPECT_EQ(executed.back().rfind("CREATE TABLE `Tbl_TimeZoneName`", 0), 0u);
  ASSERT_EQ(messages.Messages().size(), 1u) << "the server's text once, with the stop icon";
  // The mask leaves only the icon bits, so the buttons of the box do not matter here.
  EXPECT_EQ(messages.Messages()[0].style & MB_ICON_MASK, unsigned(MB_ICONERROR));
  // 42S01 is the SQLSTATE for a table that already exists.
  EXPECT_NE(messages.Texts()[0].find("42S01"), std::string::npos) << messages.Texts()[0];
  const auto comments = Comments(db);
  // Tables created before the failure stay: the check does not undo its earlier steps. The two
  // that follow in the creation order must be missing.
  EXPECT_EQ(comments.count("Tbl_DoorGroupName"), 1u);
  EXPECT_EQ(comments.count("Tbl_TimeZone"), 0u);
  EXPECT_EQ(comments.count("Tbl_AreaLiftFloor"), 0u);
}

// A listing of the tables whose later block cannot be fetched stops the check, as a
// failed listing does: once, with the stop icon, and no table is created.
TEST(SqlSchema, ListingCutShortStopsTheCheck) {
  ScratchDatabase db;
  MessageRecorder messages;
  // Declared outside the block so that the list outlives the fault plan.
  std::vector<std::string> executed;
  {
    // Picks the statements to disturb by their beginning. The block ends the plan before Comments
    // queries the server again below.
    FetchFaultPlan plan([](const wxString& sql) { return sql.StartsWith("SHOW TABLES"); });
    executed = RunCheck(db, 0);
  }
  // The streamed operand is evaluated only when the expectation fails, that is, when the list has
  // an entry, so front() is not called on an empty vector.
  EXPECT_TRUE(executed.empty()) << executed.front();
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].style & MB_ICON_MASK, unsigned(MB_ICONERROR));
  EXPECT_TRUE(Comments(db).empty());
}

TEST(SqlSchema, DatabaseListIsReadWhole) {
  ScratchDatabase db;
  CVigilClientDB_MariaDB dialect;
  // The upper-case name must be found too, so the lookup has to ignore case.
  EXPECT_EQ(dialect.DatabaseExists(db.Conn(), db.Name().Upper()), 1);
  // Extends a name that exists, so a lookup that accepted a mere prefix would wrongly return 1.
  EXPECT_EQ(dialect.DatabaseExists(db.Conn(), db.Name() + "_not"), 0);
  EXPECT_EQ(dialect.DatabaseExists(db.Conn(), ""), 0);
}

}  // namespace
}  // namespace vigil
