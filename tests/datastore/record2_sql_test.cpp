// Door groups, door-group sets, time zones, holidays, duties, departments and insurance
// in SQL mode on the private MariaDB server: each test has its own database with the
// client's schema, and a data folder for the files it migrates once.
#include "datastore/record_sql.h"
#include "platform/message_box.h"
#include "platform/utf16_field.h"
#include "record2_fixture.h"
#include "record_fault_injection.h"
#include "sql_test_db.h"

#include <wx/datetime.h>

#include <functional>
#include <vector>

namespace vigil::test {
namespace {

class SqlStore2 : public Store2Test {
 protected:
  void SetUp() override {
    Store2Test::SetUp();
    ASSERT_TRUE(ConnectTo(m_store.m_odbc, m_db.Name()));
    ASSERT_TRUE(m_store.m_dbMariaDB.CheckAndUpgradeSchema(m_store.m_odbc));
    m_store.m_bDbMode = 1;
    m_store.m_bHugeDoorGroupMode = 1;
    m_messages.Clear();
  }
  ZOdbcConnection& Conn() { return m_store.m_odbc; }
  std::string Cell(const wxString& sql) {
    const auto rows = m_db.Rows(sql);
    return rows.empty() || rows[0].empty() ? std::string("<none>") : rows[0][0].ToStdString();
  }
  std::string Column(const wxString& sql) {
    std::string out;
    for (const auto& row : m_db.Rows(sql)) {
      for (const auto& cell : row) out += cell.ToStdString() + ",";
      out += ";";
    }
    return out;
  }

  ScratchDatabase m_db;
};

int ThisYear() { return wxDateTime::Today().GetYear(); }

// --- door groups --------------------------------------------------------------------------

TEST_F(SqlStore2, DoorGroupFileIsMigratedOnceWithSignedLevelBits) {
  std::string file(131584, '\0');
  file[5 * 514] = char(0x85);      // link 5, holiday
  file[5 * 514 + 1] = char(200);   // level above the signed TINYINT range
  file[5 * 514 + 2 + 32 * 15 + 31] = char(0x80);
  WriteFileBytes(Data("Default.grp"), file);
  ASSERT_TRUE(m_store.InitAreaDoorGroups(Conn()));
  EXPECT_TRUE(m_messages.Texts().empty());
  EXPECT_EQ("256", Cell("SELECT COUNT(*) FROM Tbl_AreaDoorGroup;"));
  EXPECT_EQ("5,1,", Column("SELECT link,holiday FROM Tbl_AreaDoorGroup WHERE Dgroup=5;").substr(0, 4));
  EXPECT_FALSE(Exists("Default.grp"));
  EXPECT_TRUE(Exists("Default.grp_prev"));

  const AreaDoorGroupRecord* rec = m_store.GetAreaDoorGroup(Conn(), 5);
  EXPECT_EQ(0x85, rec->linkHoliday);
  EXPECT_EQ(200, rec->level);
  EXPECT_EQ(0x80, rec->doorBits[32 * 15 + 31]);
  // A second start finds rows and copies nothing.
  ASSERT_TRUE(m_store.InitAreaDoorGroups(Conn()));
  EXPECT_EQ("256", Cell("SELECT COUNT(*) FROM Tbl_AreaDoorGroup;"));
}

TEST_F(SqlStore2, RefusedDoorBitsStopTheMigrationAndKeepTheFile) {
  // A column too narrow for the 512 door bytes makes every blob write fail.
  m_db.Exec("ALTER TABLE Tbl_AreaDoorGroup MODIFY DoorBits VARBINARY(10);");
  WriteFileBytes(Data("Default.grp"), std::string(131584, '\1'));
  EXPECT_FALSE(m_store.InitAreaDoorGroups(Conn()));
  EXPECT_FALSE(m_messages.Texts().empty());
  EXPECT_TRUE(Exists("Default.grp"));
  EXPECT_FALSE(Exists("Default.grp_prev"));
  EXPECT_EQ("0", Cell("SELECT COUNT(*) FROM Tbl_AreaDoorGroup;"));
  AreaDoorGroupRecord rec{};
  EXPECT_EQ(0, m_store.WriteAreaDoorGroup(Conn(), 3, rec));
  EXPECT_EQ("0", Cell("SELECT COUNT(*) FROM Tbl_AreaDoorGroup;"));
}

TEST_F(SqlStore2, DoorGroupsFailClosed) {
  // No row: no doors (as in the group file), not every door.
  EXPECT_EQ(Bytes(AreaDoorGroupRecord{}), Bytes(*m_store.GetAreaDoorGroup(Conn(), 77)));
  EXPECT_TRUE(m_messages.Texts().empty());

  AreaDoorGroupRecord all{};
  std::memset(all.doorBits, 0xFF, sizeof all.doorBits);
  all.linkHoliday = 3;
  ASSERT_EQ(1, m_store.WriteAreaDoorGroup(Conn(), 78, all));
  ASSERT_EQ(1, m_store.WriteAreaDoorGroup(Conn(), 78, all));  // the UPDATE path
  EXPECT_EQ("1", Cell("SELECT COUNT(*) FROM Tbl_AreaDoorGroup WHERE Dgroup=78;"));
  EXPECT_EQ(Bytes(all), Bytes(*m_store.GetAreaDoorGroup(Conn(), 78)));

  // A failing query reports and gives no doors.
  m_db.Exec("DROP TABLE Tbl_AreaDoorGroup;");
  m_store.ForgetAreaDoorGroup();
  EXPECT_EQ(Bytes(AreaDoorGroupRecord{}), Bytes(*m_store.GetAreaDoorGroup(Conn(), 78)));
  EXPECT_EQ(1u, m_messages.Texts().size());
  EXPECT_EQ(0, m_store.WriteAreaDoorGroup(Conn(), 78, all));
}

TEST_F(SqlStore2, DoorGroupNamesWithQuotes) {
  ASSERT_TRUE(m_store.InitDoorGroupNames());
  EXPECT_EQ("255", Cell("SELECT COUNT(*) FROM Tbl_DoorGroupName;"));
  EXPECT_EQ("Group_254", Cell("SELECT Name FROM Tbl_DoorGroupName WHERE fid=254;"));
  EXPECT_FALSE(Exists("Default.dgn_prev"));  // there was no file
  DoorGroupNames names;
  ASSERT_TRUE(m_store.ReadDoorGroupNames(names));
  StoreU16Field(names[3], "O'Brien's \\ group");
  ASSERT_TRUE(m_store.WriteDoorGroupNames(names));
  DoorGroupNames back;
  ASSERT_TRUE(m_store.ReadDoorGroupNames(back));
  EXPECT_EQ(Bytes(names), Bytes(back));
}

TEST_F(SqlStore2, DoorGroupNameFileIsMigratedAndMovedAside) {
  std::string wide(65280, '\0');
  const std::u16string name = u"Main 'gate'";
  std::memcpy(wide.data() + 2 * 128 * 2, name.data(), name.size() * 2);
  WriteFileBytes(Data("Default.dgn"), wide);
  ASSERT_TRUE(m_store.InitDoorGroupNames());
  EXPECT_EQ("Main 'gate'", Cell("SELECT Name FROM Tbl_DoorGroupName WHERE fid=2;"));
  EXPECT_EQ("255", Cell("SELECT COUNT(*) FROM Tbl_DoorGroupName;"));
  EXPECT_FALSE(Exists("Default.dgn"));
  EXPECT_TRUE(Exists("Default.dgn_prev"));
  // The next start finds rows and inserts nothing.
  ASSERT_TRUE(m_store.InitDoorGroupNames());
  EXPECT_EQ("255", Cell("SELECT COUNT(*) FROM Tbl_DoorGroupName;"));
}

// --- per-user door-group sets -------------------------------------------------------------------

TEST_F(SqlStore2, DoorMapFileIsMigratedWithTheHolidayBit) {
  // File mode makes the door map, then the SQL start copies it.
  m_store.m_bDbMode = 0;
  ASSERT_TRUE(m_store.InitDoorMap(Conn()));
  UserDoorGroupSet* set = m_store.GetUserDoorGroupSet(Conn(), 9);
  set->wFlag = 0x8005;
  set->wDat = 0xFFFF;
  set->doorBits[511] = 0x81;
  set->zone[4095] = 62;
  ASSERT_EQ(1, m_store.SaveUserDoorGroupSet(Conn()));
  const UserDoorGroupSet saved = *set;
  m_store.m_bDbMode = 1;
  m_db.Exec("INSERT INTO Tbl_DoorGroupSet (userAddr,wFlag,wDat,holiday) VALUES (4,5,0,1);");

  Store2 sqlStart;
  sqlStart.m_nMaxUsers = 50000;
  sqlStart.m_bDbMode = 1;
  ASSERT_TRUE(ConnectTo(sqlStart.m_odbc, m_db.Name()));
  ASSERT_TRUE(sqlStart.InitDoorMap(sqlStart.m_odbc));
  EXPECT_TRUE(m_messages.Texts().empty());
  EXPECT_EQ("32773,65535,1,", Column("SELECT wFlag,wDat,holiday FROM Tbl_DoorGroupSet WHERE userAddr=9;")
                                   .substr(0, 14));
  EXPECT_TRUE(Exists("Default.usrDoorMap_prev"));
  EXPECT_EQ(Bytes(saved), Bytes(*sqlStart.GetUserDoorGroupSet(sqlStart.m_odbc, 9)));
  // A row with wFlag 5 and the holiday column reads back with bit 15.
  EXPECT_EQ(0x8005, sqlStart.GetUserDoorGroupSet(sqlStart.m_odbc, 4)->wFlag);
}

TEST_F(SqlStore2, DoorGroupSetRoundTripAndMissingUser) {
  EXPECT_EQ(Bytes(UserDoorGroupSet{}), Bytes(*m_store.GetUserDoorGroupSet(Conn(), 123)));
  UserDoorGroupSet* set = m_store.GetUserDoorGroupSet(Conn(), 123);
  set->zone[17] = 70;  // stored as it is, read as 0
  set->zone[18] = 5;
  set->doorBits[2] = 4;
  ASSERT_EQ(1, m_store.SaveUserDoorGroupSet(Conn()));
  set->wDat = 9;
  ASSERT_EQ(1, m_store.SaveUserDoorGroupSet(Conn()));  // the UPDATE path
  EXPECT_EQ("1", Cell("SELECT COUNT(*) FROM Tbl_DoorGroupSet WHERE userAddr=123;"));

  Store2 other;
  other.m_nMaxUsers = 50000;
  other.m_bDbMode = 1;
  ASSERT_TRUE(ConnectTo(other.m_odbc, m_db.Name()));
  const UserDoorGroupSet* back = other.GetUserDoorGroupSet(other.m_odbc, 123);
  EXPECT_EQ(0, back->zone[17]);
  EXPECT_EQ(5, back->zone[18]);
  EXPECT_EQ(4, back->doorBits[2]);
  EXPECT_EQ(9, back->wDat);
}

// --- time zones ------------------------------------------------------------------------------------

TEST_F(SqlStore2, TimeZonesMigrateAndRoundTrip) {
  std::string file(1920, '\0');
  const std::string zone3 = {char(0x85), 0x02, char(0xE0), 0x01, char(0xFC), 0x03};
  file.replace(3 * 30, 6, zone3);
  WriteFileBytes(Data("Default.zon"), file);
  ASSERT_TRUE(m_store.InitTimeZones());
  EXPECT_EQ("64", Cell("SELECT COUNT(*) FROM Tbl_TimeZoneName;"));
  EXPECT_EQ("TZone63", Cell("SELECT Name FROM Tbl_TimeZoneName WHERE fid=63;"));
  EXPECT_EQ("5,2,1,480,1020,", Column("SELECT Linkto,level,bHoli,Day1_On,Day1_Off FROM Tbl_TimeZone WHERE fid=3;")
                                   .substr(0, 15));
  EXPECT_TRUE(Exists("Default.zon_prev"));

  TimeZoneRecord zones[kTimeZoneCount];
  std::memset(zones, 0xEE, sizeof zones);
  ASSERT_TRUE(m_store.ReadTimeZones(zones));
  EXPECT_EQ(zone3, Bytes(zones[3]).substr(0, 6));
  zones[63].day[6][1] = 1439;
  zones[63].linkHoliday = 0x7F;
  ASSERT_TRUE(m_store.WriteTimeZones(zones));
  TimeZoneRecord back[kTimeZoneCount];
  ASSERT_TRUE(m_store.ReadTimeZones(back));
  EXPECT_EQ(Bytes(zones), Bytes(back));
}

// The writers of whole tables only update the rows the start-up made: against empty
// tables they succeed, tell nothing and store nothing.
TEST_F(SqlStore2, TableWritersStoreNothingWithoutTheirRows) {
  const struct {
    const char* table;
    std::function<bool()> write;
  } writers[] = {
      {"Tbl_TimeZone",
       [this] {
         TimeZoneRecord zones[kTimeZoneCount] = {};
         zones[1].linkHoliday = 0x85;
         return m_store.WriteTimeZones(zones);
       }},
      {"Tbl_DutyWeekly",
       [this] {
         DutyWeeklyRecord table[kDutyCount] = {};
         return m_store.WriteWeeklyDuties(table);
       }},
      {"Tbl_DutyMonthly",
       [this] {
         DutyMonthlyRecord table[kDutyCount] = {};
         return m_store.WriteMonthlyDuties(table, 3);
       }},
      {"Tbl_DutyName",
       [this] {
         DutyNames names = {};
         return m_store.WriteDutyNames(names);
       }},
      {"Tbl_Department",
       [this] {
         DepartmentNames names = {};
         return m_store.WriteDepartments(names);
       }},
      {"Tbl_InsuranceRate",
       [this] {
         float rates[kInsuranceRateCount] = {};
         return m_store.WriteInsuranceRates(rates);
       }},
  };
  for (const auto& w : writers) {
    SCOPED_TRACE(w.table);
    EXPECT_TRUE(w.write());
    EXPECT_EQ("0", Cell(wxString("SELECT COUNT(*) FROM ") + w.table + ";"));
  }
  EXPECT_TRUE(m_messages.Texts().empty());
}

// Once the time-zone file has been moved aside, a start finds the rows and changes none.
TEST_F(SqlStore2, TimeZonesOfALaterStartStayAsStored) {
  WriteFileBytes(Data("Default.zon"), std::string(1920, '\0'));
  ASSERT_TRUE(m_store.InitTimeZones());
  m_db.Exec("UPDATE Tbl_TimeZone SET Linkto=9,Day7_Off=1200 WHERE fid=2;");
  m_db.Exec("UPDATE Tbl_TimeZoneName SET Name='Night' WHERE fid=2;");
  ASSERT_TRUE(m_store.InitTimeZones());
  EXPECT_FALSE(Exists("Default.zon"));
  EXPECT_EQ("64", Cell("SELECT COUNT(*) FROM Tbl_TimeZone;"));
  EXPECT_EQ("9,1200,", Column("SELECT Linkto,Day7_Off FROM Tbl_TimeZone WHERE fid=2;").substr(0, 7));
  EXPECT_EQ("Night", Cell("SELECT Name FROM Tbl_TimeZoneName WHERE fid=2;"));
  EXPECT_EQ("64", Cell("SELECT COUNT(*) FROM Tbl_TimeZoneName;"));
  EXPECT_TRUE(m_messages.Texts().empty());
}

// --- holidays ---------------------------------------------------------------------------------------

TEST_F(SqlStore2, HolidaysMigrateIntoBothListsAndReadInOrder) {
  WriteFileBytes(Data("Default.hol"), std::string{1, 1, 0, 5, 12, 25});
  ASSERT_TRUE(m_store.InitHolidays());
  ASSERT_TRUE(m_store.InitSpecialHolidays());
  ASSERT_TRUE(m_store.InitHolidayDuty());
  const int y = ThisYear();
  const std::string both = wxString::Format("%d,1,1,;%d,12,25,;", y, y).ToStdString();
  EXPECT_EQ(both, Column("SELECT Year,Month,Day FROM Tbl_Holiday ORDER BY Month;"));
  EXPECT_EQ(both, Column("SELECT Year,Month,Day FROM Tbl_HolidayDuty ORDER BY Month;"));

  m_db.Exec(wxString::Format("INSERT INTO Tbl_Holiday (Year,Month,Day) VALUES (%d,12,31),(%d,1,2);", y, y + 1));
  HolidayList list;
  ASSERT_TRUE(m_store.ReadHolidays(list));
  EXPECT_EQ((std::string{1, 1, 12, 31, 12, 25, 1, 2} + std::string(232, '\0')), Bytes(list));
}

TEST_F(SqlStore2, SavingOneYearsAttendanceHolidaysKeepsTheOtherYears) {
  m_db.Exec("INSERT INTO Tbl_HolidayDuty (Year,Month,Day) VALUES (2024,2,2),(2025,3,3),(2026,4,4);");
  const HolidayList list = {5, 5, 0, 9, 6, 6};
  ASSERT_TRUE(m_store.WriteHolidayDuty(list, 2025));
  EXPECT_EQ("2024,2,2,;2025,5,5,;2025,6,6,;2026,4,4,;",
            Column("SELECT Year,Month,Day FROM Tbl_HolidayDuty ORDER BY Year,Month;"));
  HolidayList back;
  ASSERT_TRUE(m_store.ReadHolidayDuty(back, 2024));
  EXPECT_EQ((std::string{2, 2, 5, 5, 6, 6} + std::string(234, '\0')), Bytes(back));
}

// A failed query of the special or the attendance holidays is told and fails the read:
// the access holidays never stand in for them.
TEST_F(SqlStore2, AFailedHolidayQueryIsToldAndNeverGivesTheAccessHolidays) {
  const int y = ThisYear();
  m_db.Exec(wxString::Format("INSERT INTO Tbl_Holiday (Year,Month,Day) VALUES (%d,7,7);", y));
  m_db.Exec("DROP TABLE Tbl_HolidaySpecial;");
  m_db.Exec("DROP TABLE Tbl_HolidayDuty;");
  HolidayList list = {};
  EXPECT_FALSE(m_store.ReadSpecialHolidays(list));
  EXPECT_EQ(std::string(240, '\0'), Bytes(list));
  EXPECT_EQ(1u, m_messages.Texts().size());
  EXPECT_FALSE(m_store.ReadHolidayDuty(list, y));
  EXPECT_EQ(std::string(240, '\0'), Bytes(list));
  EXPECT_EQ(2u, m_messages.Texts().size());
  ASSERT_TRUE(m_store.ReadHolidays(list));
  EXPECT_EQ(std::string(2, 7), Bytes(list).substr(0, 2));
}

TEST_F(SqlStore2, FailedHolidayInsertKeepsTheStoredList) {
  const int y = ThisYear();
  m_db.Exec(wxString::Format("INSERT INTO Tbl_Holiday (Year,Month,Day) VALUES (%d,7,7);", y));
  HolidayList bad = {};
  bad[0] = 200;  // a month the TINYINT column refuses
  bad[1] = 200;
  EXPECT_FALSE(m_store.WriteHolidays(bad));
  EXPECT_FALSE(m_messages.Texts().empty());
  EXPECT_EQ(wxString::Format("%d,7,7,;", y).ToStdString(), Column("SELECT Year,Month,Day FROM Tbl_Holiday;"));
}

// --- transactions -------------------------------------------------------------------------------------

// Writers that delete before they insert, or change several rows, run no statement when
// the transaction cannot be started: each would otherwise commit on its own, and a
// failure after the delete would lose the stored value. The failure is shown, the
// writer gives false, and what was stored stays.
TEST_F(SqlStore2, WritersStoreNothingWhenNoTransactionCanBeStarted) {
  const HolidayList oldList = {3, 3}, newList = {4, 4, 5, 5};
  struct Case {
    const char* writer;
    // Stores the old value (false) or the new one (true); gives the writer's result,
    // or true for a writer that gives none.
    std::function<bool(bool)> store;
    wxString query;  // what must read the same after the failed change
  };
  const Case cases[] = {
      {"SetDoorName",
       [&](bool change) {
         m_store.SetDoorName(2, 9, change ? "New" : "Old");
         return true;
       },
       "SELECT Name FROM Tbl_AreaDoorName WHERE Area_id=2 AND Door_id=9;"},
      {"SetIoPointName", [&](bool change) { return m_store.SetIoPointName(1, 5, 3, change ? "New" : "Old"); },
       "SELECT Name FROM Tbl_AreaIOName WHERE Area_id=1 AND Ctl_id=5 AND Pp_addr=3;"},
      {"WriteHolidays", [&](bool change) { return m_store.WriteHolidays(change ? newList : oldList); },
       "SELECT Year,Month,Day FROM Tbl_Holiday ORDER BY Month;"},
      {"WriteHolidayDuty", [&](bool change) { return m_store.WriteHolidayDuty(change ? newList : oldList, 2025); },
       "SELECT Year,Month,Day FROM Tbl_HolidayDuty ORDER BY Month;"},
      {"WriteDutyNames",
       [&](bool change) {
         DutyNames names = {};
         StoreU16Field(names[1], change ? "New" : "Old");
         StoreU16Field(names[2], change ? "New" : "Old");
         return (change || m_store.InitDutyNames()) && m_store.WriteDutyNames(names);
       },
       "SELECT fid,Name FROM Tbl_DutyName WHERE fid IN (1,2) ORDER BY fid;"},
      {"WriteAreaDoorGroup",
       [&](bool change) {
         AreaDoorGroupRecord rec = {};
         rec.level = change ? 2 : 1;
         rec.doorBits[0] = change ? 0x02 : 0x01;
         return m_store.WriteAreaDoorGroup(Conn(), 3, rec) == 1;
       },
       "SELECT level,LEFT(HEX(DoorBits),4) FROM Tbl_AreaDoorGroup WHERE Dgroup=3;"},
      {"WriteLiftRecord",
       [&](bool change) {
         LiftRecord rec;
         FillDefaultLiftRecord(rec, 4);
         rec.node = change ? 8 : 7;
         return m_store.WriteLiftRecord(Conn(), 4, rec);
       },
       "SELECT Node FROM Tbl_AreaLiftFloor WHERE LiftID=4;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writer);
    m_messages.Clear();
    ASSERT_TRUE(c.store(false));
    ASSERT_TRUE(m_messages.Texts().empty());
    const std::string before = Column(c.query);
    ASSERT_NE("", before);
    bool result = true;
    {
      TransactionFault fault;
      result = c.store(true);
    }
    if (std::string(c.writer) != "SetDoorName") {
      EXPECT_FALSE(result);
    }
    EXPECT_FALSE(m_messages.Texts().empty());
    EXPECT_EQ(before, Column(c.query));
  }
}

// A commit that fails (the session ends just before it) stores nothing, gives false and
// is shown once, for every writer of a picture or of a lift's floors.
TEST_F(SqlStore2, FailedCommitOfPicturesAndFloorsIsShown) {
  ASSERT_EQ(0, ::mkdir(Data("PopGra").c_str(), 0755));
  AppProfile().WriteProfileString("Files", "PopGra", wxString::FromUTF8(Data("PopGra/")));
  const std::vector<uint8_t> floors(kLiftFloorArraySize, 7);
  CBlobBuffer picture;
  ASSERT_TRUE(picture.SetData("jpeg", 4));
  struct Case {
    const char* writer;
    std::function<bool(int key)> store;
    const char* stored;  // counts the rows of `key`
  };
  const Case cases[] = {
      {"WriteLiftFloorArray", [&](int key) { return m_store.WriteLiftFloorArray(Conn(), key, floors.data()); },
       "SELECT COUNT(*) FROM Tbl_AreaLiftFloor WHERE LiftID=%d;"},
      {"WriteUserPicture", [&](int key) { return m_store.WriteUserPicture(Conn(), key, picture); },
       "SELECT COUNT(*) FROM Tbl_users_picture WHERE fid=%d;"},
      {"ReadUserPicture (copied from its file)",
       [&](int key) {
         WriteFileBytes(Data(wxString::Format("PopGra/User%04d.jpg", key).ToStdString()), "jpeg");
         CBlobBuffer read;
         return m_store.ReadUserPicture(Conn(), key, read);
       },
       "SELECT COUNT(*) FROM Tbl_users_picture WHERE fid=%d;"},
  };
  int key = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writer);
    // How many statements the write runs; its last step is the commit.
    int points = 0;
    {
      StatementPoints counted([](int) {});
      ASSERT_TRUE(c.store(key++));
      points = counted.Passed();
    }
    ASSERT_GT(points, 1);
    int64_t session = 0;
    {
      QueryStatement query(Conn());
      ASSERT_TRUE(query.Open("SELECT CONNECTION_ID() AS ID;", 1));
      ASSERT_TRUE(query.Int(0, "ID", session));
    }
    m_messages.Clear();
    bool result = true;
    {
      StatementPoints plan([&](int point) {
        if (point == points - 1) m_db.Exec(wxString::Format("KILL %lld;", static_cast<long long>(session)));
      });
      result = c.store(key);
    }
    EXPECT_FALSE(result);
    ASSERT_EQ(1u, m_messages.Texts().size());
    EXPECT_NE("", m_messages.Texts()[0]);
    EXPECT_EQ("0", m_db.Rows(wxString::Format(c.stored, key))[0][0].ToStdString());
    ++key;
  }
}

// --- duties, departments, insurance ----------------------------------------------------------------

TEST_F(SqlStore2, DutyNamesArePlacedByFid) {
  m_db.Exec("INSERT INTO Tbl_DutyName (fid,Name) VALUES (0,'Day'),(2,'Night');");
  DutyNames names;
  ASSERT_TRUE(m_store.ReadDutyNames(names));
  EXPECT_EQ("Day", LoadU16Field(names[0]));
  EXPECT_EQ("", LoadU16Field(names[1]));
  EXPECT_EQ("Night", LoadU16Field(names[2]));
  EXPECT_EQ("Night", LoadU16Field(m_store.m_dutyNames[2]));

  StoreU16Field(names[1], "Late 'B' \\");
  m_db.Exec("INSERT INTO Tbl_DutyName (fid,Name) VALUES (1,'x');");
  ASSERT_TRUE(m_store.WriteDutyNames(names));
  EXPECT_EQ("Late 'B' \\", Cell("SELECT Name FROM Tbl_DutyName WHERE fid=1;"));
  DutyNames back;
  ASSERT_TRUE(m_store.ReadDutyNames(back));
  EXPECT_EQ(LoadU16Field(names[1]), LoadU16Field(back[1]));
}

TEST_F(SqlStore2, DutyTablesMigrateAndRoundTrip) {
  ASSERT_TRUE(m_store.InitDutyNames());
  EXPECT_EQ("DutyName48", Cell("SELECT Name FROM Tbl_DutyName WHERE fid=48;"));
  EXPECT_EQ("Free Duty", Cell("SELECT Name FROM Tbl_DutyName WHERE fid=49;"));
  ASSERT_TRUE(m_store.InitWeeklyDuties());
  std::vector<DutyMonthlyRecord> may(kDutyCount);
  for (auto& rec : may) FillDefaultMonthlyDuty(rec);
  may[7].day[30] = {11, 22, 33, 44, 55};
  WriteFileBytes(Data("Default.wrk05"), std::string(reinterpret_cast<const char*>(may.data()), 15600));
  ASSERT_TRUE(m_store.InitMonthlyDuties());
  EXPECT_TRUE(m_messages.Texts().empty());
  EXPECT_EQ("600", Cell("SELECT COUNT(*) FROM Tbl_DutyMonthly;"));
  EXPECT_TRUE(Exists("Default.wrk05_prev"));

  DutyMonthlyRecord table[kDutyCount] = {};
  ASSERT_TRUE(m_store.ReadMonthlyDuties(table, 5));
  EXPECT_EQ(Bytes(may[7]), Bytes(table[7]));
  table[49].flexible = 1;
  ASSERT_TRUE(m_store.WriteMonthlyDuties(table, 5));
  DutyMonthlyRecord back[kDutyCount] = {};
  ASSERT_TRUE(m_store.ReadMonthlyDuties(back, 5));
  EXPECT_EQ(Bytes(table), Bytes(back));
  // A month without a file takes the last month read before it, or the defaults.
  ASSERT_TRUE(m_store.ReadMonthlyDuties(back, 6));
  EXPECT_EQ(33, back[7].day[30].breakEnd);
  ASSERT_TRUE(m_store.ReadMonthlyDuties(back, 4));
  EXPECT_EQ(780, back[7].day[30].breakEnd);

  DutyWeeklyRecord weekly[kDutyCount] = {};
  ASSERT_TRUE(m_store.ReadWeeklyDuties(weekly));
  EXPECT_EQ(810, weekly[0].day[6].breakEnd);
  weekly[30].day[3] = {1, 2, 3, 4};
  weekly[30].ovtOn[6] = 1439;
  ASSERT_TRUE(m_store.WriteWeeklyDuties(weekly));
  DutyWeeklyRecord weeklyBack[kDutyCount] = {};
  ASSERT_TRUE(m_store.ReadWeeklyDuties(weeklyBack));
  EXPECT_EQ(Bytes(weekly), Bytes(weeklyBack));
}

TEST_F(SqlStore2, DepartmentsMigrateAndKeepQuotes) {
  std::string wide(32000, '\0');
  const std::u16string sales = u"Sales";
  std::memcpy(wide.data() + 3 * 64, sales.data(), sales.size() * 2);
  WriteFileBytes(Data("Default.usrdep"), wide);
  ASSERT_TRUE(m_store.InitDepartments());
  EXPECT_EQ("500", Cell("SELECT COUNT(*) FROM Tbl_Department;"));
  EXPECT_EQ("Sales", Cell("SELECT Name FROM Tbl_Department WHERE fid=3;"));
  EXPECT_EQ("Dep2nd_499", Cell("SELECT Name FROM Tbl_Department_2nd WHERE fid=499;"));
  EXPECT_TRUE(Exists("Default.usrdep_prev"));

  DepartmentNames names;
  ASSERT_TRUE(m_store.ReadSecondDepartments(names));
  StoreU16Field(names[7], wxString::FromUTF8("R&D 'west' \\ 研發"));
  ASSERT_TRUE(m_store.WriteSecondDepartments(names));
  DepartmentNames back;
  ASSERT_TRUE(m_store.ReadSecondDepartments(back));
  EXPECT_EQ(Bytes(names), Bytes(back));
  EXPECT_EQ(Bytes(names), Bytes(m_store.m_dep2Names));
}

// Without its file, a name list of the start-up is what the table holds: a number whose
// row was removed has no name (not the default one), the others keep theirs.
TEST_F(SqlStore2, NameListsWithoutAFileHoldOnlyTheTablesNames) {
  const struct {
    const char* table;
    const char16_t (*names)[32];
    const char* kept;
  } lists[] = {
      {"Tbl_Department", m_store.m_depNames, "Dep_06"},
      {"Tbl_Department_2nd", m_store.m_dep2Names, "Dep2nd_06"},
      {"Tbl_DutyName", m_store.m_dutyNames, "DutyName06"},
  };
  // The first start fills the empty tables with the default names.
  ASSERT_TRUE(m_store.InitDepartments());
  ASSERT_TRUE(m_store.InitDutyNames());
  for (const auto& list : lists) {
    SCOPED_TRACE(list.table);
    EXPECT_EQ(list.kept, LoadU16Field(list.names[6]));
    EXPECT_NE("", LoadU16Field(list.names[7]));
    m_db.Exec(wxString("DELETE FROM ") + list.table + " WHERE fid=7;");
  }
  ASSERT_TRUE(m_store.InitDepartments());
  ASSERT_TRUE(m_store.InitDutyNames());
  for (const auto& list : lists) {
    SCOPED_TRACE(list.table);
    EXPECT_EQ(list.kept, LoadU16Field(list.names[6]));
    EXPECT_EQ("", LoadU16Field(list.names[7]));
  }
  EXPECT_TRUE(m_messages.Texts().empty());
}

// Beside a name file left in the data folder, a start-up name list is the file's names
// with the table's rows over them: a row whose name was emptied empties its entry, as a
// read gives it; a number without a row keeps the file's name.
TEST_F(SqlStore2, NameListsBesideAFileTakeTheTablesEmptyNames) {
  const struct {
    const char* table;
    const char* file;
    int count;
    const char16_t (*names)[32];
  } lists[] = {
      {"Tbl_Department", "Default.usrdep", kDepartmentCount, m_store.m_depNames},
      {"Tbl_Department_2nd", "Default.usrdep2", kDepartmentCount, m_store.m_dep2Names},
      {"Tbl_DutyName", "Default.wrkName", kDutyCount, m_store.m_dutyNames},
  };
  ASSERT_TRUE(m_store.InitDepartments());
  ASSERT_TRUE(m_store.InitDutyNames());
  for (const auto& list : lists) {
    m_db.Exec(wxString("UPDATE ") + list.table + " SET Name='Six' WHERE fid=6;");
    m_db.Exec(wxString("UPDATE ") + list.table + " SET Name='' WHERE fid=7;");
    m_db.Exec(wxString("DELETE FROM ") + list.table + " WHERE fid=8;");
    std::vector<char16_t> names(size_t(list.count) * 32, 0);
    for (int i = 0; i < list.count; ++i) StoreU16Field(names.data() + size_t(i) * 32, 32, wxString::Format("F_%d", i));
    WriteFileBytes(Data(list.file), std::string(reinterpret_cast<const char*>(names.data()), names.size() * 2));
  }
  ASSERT_TRUE(m_store.InitDepartments());
  ASSERT_TRUE(m_store.InitDutyNames());
  for (const auto& list : lists) {
    SCOPED_TRACE(list.table);
    EXPECT_EQ("Six", LoadU16Field(list.names[6]));
    EXPECT_EQ("", LoadU16Field(list.names[7]));
    EXPECT_EQ("F_8", LoadU16Field(list.names[8]));
  }
  EXPECT_TRUE(m_messages.Texts().empty());
}

// A name list the database refuses while the start-up copies it into its empty table:
// the store tells the driver's text once, with the stop icon, and stores none of it.
TEST_F(SqlStore2, NameListsTheTableRefusesAreToldOnceWithTheStopIcon) {
  const struct {
    const char* table;
    std::function<bool()> init;
  } lists[] = {
      {"Tbl_Department", [this] { return m_store.InitDepartments(); }},
      {"Tbl_Department_2nd", [this] { return m_store.InitDepartments(); }},
      {"Tbl_DutyName", [this] { return m_store.InitDutyNames(); }},
  };
  for (const auto& list : lists) {
    SCOPED_TRACE(list.table);
    m_db.Exec(wxString("DELETE FROM ") + list.table + ";");
    m_db.Exec(wxString::Format("CREATE TRIGGER refuse BEFORE INSERT ON %s FOR EACH ROW "
                               "IF NEW.fid = 7 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by test'; "
                               "END IF",
                               list.table));
    m_messages.Clear();
    EXPECT_FALSE(list.init());
    const std::vector<std::string> texts = m_messages.Texts();
    ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
    EXPECT_NE(texts[0].find("refused by test"), std::string::npos) << texts[0];
    EXPECT_EQ(m_messages.Messages()[0].style & MB_ICON_MASK, unsigned(MB_ICONERROR));
    EXPECT_EQ("0", Cell(wxString("SELECT COUNT(*) FROM ") + list.table + ";"));
    m_db.Exec("DROP TRIGGER refuse;");
  }
}

// Rows read by their fid whose fetch fails after the first block: the read says so once
// and gives FALSE, rather than passing the rows it did not get for missing ones.
TEST_F(SqlStore2, RowsByFidThatCannotAllBeFetchedAreReported) {
  ASSERT_TRUE(m_store.InitDepartments());
  ASSERT_TRUE(m_store.InitInsuranceRates());
  const struct {
    const char* table;
    std::function<bool()> read;
  } reads[] = {
      {"Tbl_Department", [this] {
         DepartmentNames names;
         return m_store.ReadDepartments(names);
       }},
      {"Tbl_InsuranceRate", [this] {
         float rates[kInsuranceRateCount];
         return m_store.ReadInsuranceRates(rates);
       }},
  };
  for (const auto& read : reads) {
    SCOPED_TRACE(read.table);
    m_messages.Clear();
    FetchFaultPlan plan([&](const wxString& sql) { return sql.Contains(wxString(" FROM ") + read.table + " "); });
    EXPECT_FALSE(read.read());
    ASSERT_EQ(1u, m_messages.Texts().size());
    EXPECT_NE(std::string::npos, m_messages.Texts()[0].find("The fetch failed as a test planned"));
  }
}

// A name list whose read fails is told, and the store's copy of the list keeps the names
// it held, as the reports and the punch export read them from there.
TEST_F(SqlStore2, NameListCopiesStayWhenTheirReadFails) {
  ASSERT_TRUE(m_store.InitDepartments());
  ASSERT_TRUE(m_store.InitDutyNames());
  const struct {
    const char* table;
    std::function<bool()> read;
    const char16_t (*copy)[32];
    size_t bytes;
  } lists[] = {
      {"Tbl_Department", [this] { DepartmentNames names; return m_store.ReadDepartments(names); },
       m_store.m_depNames, sizeof m_store.m_depNames},
      {"Tbl_Department_2nd", [this] { DepartmentNames names; return m_store.ReadSecondDepartments(names); },
       m_store.m_dep2Names, sizeof m_store.m_dep2Names},
      {"Tbl_DutyName", [this] { DutyNames names; return m_store.ReadDutyNames(names); },
       m_store.m_dutyNames, sizeof m_store.m_dutyNames},
  };
  for (const auto& list : lists) {
    SCOPED_TRACE(list.table);
    const std::string before(reinterpret_cast<const char*>(list.copy), list.bytes);
    m_db.Exec(wxString("UPDATE ") + list.table + " SET Name='Changed' WHERE fid=3;");
    m_messages.Clear();
    {
      FetchFaultPlan plan([&](const wxString& sql) { return sql.Contains(wxString(" FROM ") + list.table + " "); });
      EXPECT_FALSE(list.read());
    }
    EXPECT_EQ(1u, m_messages.Texts().size());
    EXPECT_EQ(before, std::string(reinterpret_cast<const char*>(list.copy), list.bytes));
    ASSERT_TRUE(list.read());
    EXPECT_EQ("Changed", LoadU16Field(list.copy[3]));
  }
}

TEST_F(SqlStore2, InsuranceRatesWithTwoDecimalsPlacedByFid) {
  ASSERT_TRUE(m_store.InitInsuranceRates());
  EXPECT_EQ("50", Cell("SELECT COUNT(*) FROM Tbl_InsuranceRate;"));
  float rates[kInsuranceRateCount];
  ASSERT_TRUE(m_store.ReadInsuranceRates(rates));
  EXPECT_EQ(15840.0f, rates[0]);
  EXPECT_EQ(147900.0f, rates[49]);
  rates[0] = 15840.6f;
  ASSERT_TRUE(m_store.WriteInsuranceRates(rates));
  m_db.Exec("DELETE FROM Tbl_InsuranceRate WHERE fid=1;");
  float back[kInsuranceRateCount];
  ASSERT_TRUE(m_store.ReadInsuranceRates(back));
  EXPECT_FLOAT_EQ(15840.6f, back[0]);
  EXPECT_EQ(0.0f, back[1]);          // the missing row, not the next one
  EXPECT_EQ(17400.0f, back[2]);
}

}  // namespace
}  // namespace vigil::test
