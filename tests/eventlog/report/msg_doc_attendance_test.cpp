// The event document's attendance side over a record store in file mode: the tables it
// loads, a day's attendance file computed against them, and the document's helpers.
#include "datastore/client_record_store.h"
#include "eventlog/report/attendance_tables.h"
#include "eventlog/ui/event_view_context.h"
#include "eventlog/ui/msg_doc.h"
#include "eventlog/view/search_marks.h"
#include "eventlog/view/store_event_lookup.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "shell/login/login_accounts.h"
#include "test_support.h"
#include "bare_record_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vigil::test {
namespace {

using PlainStore = test::BareRecordStore;

std::string Bytes(const DutyDayRecord& rec) {
  return std::string(reinterpret_cast<const char*>(&rec), sizeof rec);
}

DutyDayRecord RecordAt(const std::string& file, int user) {
  DutyDayRecord rec;
  std::memcpy(&rec, file.data() + size_t(user) * sizeof rec, sizeof rec);
  return rec;
}

DutyDayRecord Punched(int clockIn, int clockOut, uint8_t flags = 0) {
  DutyDayRecord rec = NewDutyDayRecord();
  rec.flags = flags;
  rec.leaveType1 = 0;
  rec.clockIn = static_cast<int16_t>(clockIn);
  rec.clockOut = static_cast<int16_t>(clockOut);
  return rec;
}

// The program's lookup, counting the user reads made outside a batch of them (in SQL mode
// a query each).
class BatchWatchingLookup : public StoreEventLookup {
 public:
  using StoreEventLookup::StoreEventLookup;
  bool ReadUserRecord(int address, UserRecord& rec) override {
    ++(m_batches > 0 ? readsInBatch : readsAlone);
    return StoreEventLookup::ReadUserRecord(address, rec);
  }
  void BeginUserBatch(int first, int last) override {
    ++m_batches;
    StoreEventLookup::BeginUserBatch(first, last);
  }
  void EndUserBatch() override {
    --m_batches;
    StoreEventLookup::EndUserBatch();
  }
  int readsAlone = 0;
  int readsInBatch = 0;

 private:
  int m_batches = 0;
};

// Users 0 to 3 on the default weekly duties (08:00-17:00, break 12:00-13:30, overtime
// from 18:00, 15 flex minutes): 450 planned minutes. User 3 has no schedule.
class MsgDocAttendance : public ::testing::Test {
 protected:
  void SetUp() override {
    m_data = m_tmp.File("data") + "/";
    ASSERT_EQ(0, ::mkdir(m_data.c_str(), 0755));
    OpenAppProfile(wxString::FromUTF8(m_tmp.File("profile.conf")));
    AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(m_data));
    AppProfile().WriteProfileString("Files", "UserCards", wxString::FromUTF8(m_data + "Default.usr"));
    m_store.m_nMaxUsers = 4;
    ASSERT_TRUE(m_store.InitUserFile());
    ASSERT_TRUE(m_store.InitWeeklyDuties());
    ASSERT_TRUE(m_store.InitHolidays());
    ASSERT_TRUE(m_store.InitSpecialHolidays());
    ASSERT_TRUE(m_store.InitHolidayDuty());
    ASSERT_TRUE(m_store.InitInsuranceRates());
    ASSERT_TRUE(m_store.InitDepartments());
    HolidayList duty2024 = {1, 2};
    ASSERT_TRUE(m_store.WriteHolidayDuty(duty2024, 2024));
    for (int user = 0; user < 4; ++user) {
      UserRecord rec{};
      ASSERT_TRUE(m_store.ReadUserRecord(m_conn, user, rec));
      StoreU16Field(rec.name, wxString::Format("Worker %d", user));
      rec.dutyGroup = user == 3 ? 49 : 0;
      ASSERT_TRUE(m_store.WriteUserRecord(m_conn, user, rec));
    }
    EventViewContext context;
    context.store = &m_store;
    context.lookup = &m_lookup;
    SetEventViewContext(std::move(context));
    m_doc.m_nYear = 2024;
    m_doc.m_nMonth = 1;
    m_doc.m_state.options.CardStart = 1;
    ASSERT_TRUE(m_doc.LoadAttendanceTables());
  }
  void TearDown() override { SetEventViewContext(EventViewContext()); }

  std::string Data(const std::string& name) const { return m_data + name; }

  TempDir m_tmp;
  std::string m_data;
  MessageRecorder m_messages;
  PlainStore m_store;
  ZOdbcConnection m_conn;
  CLogin m_accounts;
  BatchWatchingLookup m_lookup{m_store, m_conn, nullptr, m_accounts};
  CMsgDoc m_doc;
};

TEST_F(MsgDocAttendance, TablesComeFromTheStore) {
  EXPECT_EQ(LoadU16Field(m_doc.m_attendance.currentUser.name), "Worker 1");
  EXPECT_EQ(m_doc.m_attendance.weekly[0].day[1].on, 480);
  EXPECT_EQ(m_doc.m_attendance.weekly[0].flexible, 15);
  EXPECT_EQ(m_doc.IsDutyHoliday(1, 2), 0);
  EXPECT_EQ(m_doc.IsDutyHoliday(1, 3), std::nullopt);
  // No special holidays: nothing is one.
  EXPECT_EQ(m_doc.IsSpecialHoliday(0, 0), 0);
  m_doc.m_attendance.specialHolidays[0] = 12;
  m_doc.m_attendance.specialHolidays[1] = 25;
  m_doc.m_attendance.specialHolidayCount = 1;
  EXPECT_EQ(m_doc.IsSpecialHoliday(12, 25), 1);
  EXPECT_EQ(m_doc.IsSpecialHoliday(12, 24), 0);
}

TEST_F(MsgDocAttendance, WorkingDayFileIsComputedPerUser) {
  DutyDayRecord locked = Punched(600, 700, kDutyLocked);
  locked.late = 77;
  const std::string path = Data("20240101.dut");  // a Monday
  WriteFileBytes(path, Bytes(Punched(480, 1020)) + Bytes(NewDutyDayRecord()) + Bytes(locked) +
                           Bytes(Punched(480, 1020)));
  m_lookup.readsAlone = m_lookup.readsInBatch = 0;
  ASSERT_TRUE(m_doc.ProcessDutyDayFile(path, false)) << m_messages.Texts().size();
  // The users are read as one batch, not a query each.
  EXPECT_EQ(m_lookup.readsAlone, 0);
  EXPECT_EQ(m_lookup.readsInBatch, 3);  // the locked record is not computed
  EXPECT_EQ(m_doc.m_attendanceDay.weekdayIndex, 1);
  EXPECT_FALSE(m_doc.m_attendanceDay.dayOff);
  const std::string file = ReadFileBytes(path);
  ASSERT_EQ(file.size(), 4u * 48);

  const DutyDayRecord present = RecordAt(file, 0);
  EXPECT_EQ(present.work, 450);
  EXPECT_EQ(present.late, 0);
  EXPECT_EQ(present.earlyLeave, 0);
  EXPECT_EQ(present.flags, kDutyComputed);
  const DutyDayRecord absent = RecordAt(file, 1);
  EXPECT_EQ(absent.leaveType1, kLeaveAbsent);
  EXPECT_FLOAT_EQ(absent.leaveHours1, 7.5f);
  EXPECT_EQ(absent.flags, kDutyComputed);
  EXPECT_EQ(Bytes(RecordAt(file, 2)), Bytes(locked));
  EXPECT_EQ(Bytes(RecordAt(file, 3)), Bytes(Punched(480, 1020))) << "no schedule: not computed";
  EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(MsgDocAttendance, DutyHolidayWorkIsOvertime) {
  const std::string path = Data("20240102.dut");
  WriteFileBytes(path, Bytes(Punched(480, 1020)));
  ASSERT_TRUE(m_doc.ProcessDutyDayFile(path, false));
  EXPECT_TRUE(m_doc.m_attendanceDay.dayOff);
  const DutyDayRecord rec = RecordAt(ReadFileBytes(path), 0);
  EXPECT_EQ(rec.work, 0);
  EXPECT_EQ(rec.overtime, 450);
  EXPECT_EQ(rec.leaveType1, kLeaveOvertime);
}

TEST_F(MsgDocAttendance, FilesOfOtherMonthsUseTheirOwnTables) {
  HolidayList duty2025 = {1, 6};
  ASSERT_TRUE(m_store.WriteHolidayDuty(duty2025, 2025));
  const std::string monday2025 = Data("20250106.dut");
  WriteFileBytes(monday2025, Bytes(Punched(480, 1020)));
  ASSERT_TRUE(m_doc.ProcessDutyDayFile(monday2025, false));
  EXPECT_TRUE(m_doc.m_attendanceDay.dayOff) << "a duty holiday of 2025";
  EXPECT_EQ(RecordAt(ReadFileBytes(monday2025), 0).overtime, 450);

  // Monthly shifts: February starts at 09:00, so 08:00 to 17:00 is early enough.
  AppProfile().WriteProfileInt("Settings", "DutyType", 1);
  ASSERT_TRUE(m_store.InitMonthlyDuties());
  DutyMonthlyRecord february[kDutyCount];
  ASSERT_TRUE(m_store.ReadMonthlyDuties(february, 2));
  for (DutyMonthlyRecord::Day& day : february[0].day) day = {540, 720, 780, 1080, 1140};
  february[0].flexible = 0;
  ASSERT_TRUE(m_store.WriteMonthlyDuties(february, 2));
  ASSERT_TRUE(m_doc.LoadAttendanceTables());
  const std::string february5 = Data("20240205.dut");
  WriteFileBytes(february5, Bytes(Punched(540, 1080)) + Bytes(Punched(600, 1080)));
  ASSERT_TRUE(m_doc.ProcessDutyDayFile(february5, false));
  const std::string file = ReadFileBytes(february5);
  EXPECT_EQ(RecordAt(file, 0).late, 0);
  EXPECT_EQ(RecordAt(file, 0).work, 480);
  EXPECT_EQ(RecordAt(file, 1).late, 60);
  EXPECT_TRUE(m_messages.Messages().empty());
}

// The settings the computation reads ("DutyTime", "OvertimeBase", "DutyType") count as
// they are set when a file is computed, not as they were when the report opened.
TEST_F(MsgDocAttendance, EachComputationTakesTheSettingsAsSetNow) {
  ASSERT_TRUE(m_store.InitMonthlyDuties());
  DutyMonthlyRecord january[kDutyCount];
  ASSERT_TRUE(m_store.ReadMonthlyDuties(january, 1));
  for (DutyMonthlyRecord::Day& day : january[0].day) day = {540, 720, 780, 1080, 1140};
  january[0].flexible = 0;
  ASSERT_TRUE(m_store.WriteMonthlyDuties(january, 1));
  struct Case {
    const char* key;
    int value;
    int clockIn, clockOut;
    int16_t DutyDayRecord::*field;
    int16_t opened, changed;
  };
  // Weekly shift 08:00-17:00, break 12:00-13:30, overtime from 18:00, 15 flex minutes;
  // the monthly shift of January 09:00-18:00 without flex.
  const Case cases[] = {
      {"DutyTime", 1, 480, 1190, &DutyDayRecord::work, 450, 620},
      {"OvertimeBase", 60, 480, 1190, &DutyDayRecord::overtime, 90, 60},
      {"DutyType", 1, 540, 1080, &DutyDayRecord::late, 45, 0},
  };
  for (const Case& c : cases) {
    Profile& p = AppProfile();
    p.WriteProfileInt("Settings", "DutyTime", 0);
    p.WriteProfileInt("Settings", "OvertimeBase", 30);
    p.WriteProfileInt("Settings", "DutyType", 0);
    CMsgDoc doc;
    doc.m_nYear = 2024;
    doc.m_nMonth = 1;
    ASSERT_TRUE(doc.LoadAttendanceTables());
    const std::string path = Data("20240101.dut");  // a Monday
    WriteFileBytes(path, Bytes(Punched(c.clockIn, c.clockOut)));
    ASSERT_TRUE(doc.ProcessDutyDayFile(path, true));
    EXPECT_EQ(RecordAt(ReadFileBytes(path), 0).*c.field, c.opened) << c.key;
    p.WriteProfileInt("Settings", c.key, c.value);
    WriteFileBytes(path, Bytes(Punched(c.clockIn, c.clockOut)));
    ASSERT_TRUE(doc.ProcessDutyDayFile(path, true));
    EXPECT_EQ(RecordAt(ReadFileBytes(path), 0).*c.field, c.changed) << c.key;
  }
  AppProfile().WriteProfileInt("Settings", "DutyType", 0);
  EXPECT_TRUE(m_messages.Messages().empty());
}

// Shifts that cannot be read are told once, by the store that failed to read them; the
// attendance file is then not computed.
TEST_F(MsgDocAttendance, UnreadableShiftsAreToldOnce) {
  AppProfile().WriteProfileInt("Settings", "DutyType", 1);
  ASSERT_TRUE(m_store.InitMonthlyDuties());
  ASSERT_TRUE(m_doc.LoadAttendanceTables());
  // February's shifts: a folder where their file should be.
  std::filesystem::remove(Data("Default.wrk02"));
  std::filesystem::create_directory(Data("Default.wrk02"));
  const std::string path = Data("20240205.dut");
  WriteFileBytes(path, Bytes(Punched(540, 1080)));
  EXPECT_FALSE(m_doc.ProcessDutyDayFile(path, false));
  EXPECT_EQ(m_messages.Texts().size(), 1u);
  EXPECT_EQ(ReadFileBytes(path), Bytes(Punched(540, 1080)));
  // Asked again, the shifts are read again, not taken as read: still unreadable, the
  // file stays as it was.
  EXPECT_FALSE(m_doc.ProcessDutyDayFile(path, false));
  EXPECT_EQ(m_messages.Texts().size(), 2u);
  EXPECT_EQ(ReadFileBytes(path), Bytes(Punched(540, 1080)));
  // Readable again: the file is computed.
  std::filesystem::remove(Data("Default.wrk02"));
  ASSERT_TRUE(m_doc.ProcessDutyDayFile(path, false));
  EXPECT_EQ(RecordAt(ReadFileBytes(path), 0).flags & kDutyComputed, kDutyComputed);
  EXPECT_EQ(m_messages.Texts().size(), 2u);
  AppProfile().WriteProfileInt("Settings", "DutyType", 0);
}

// A day list opened on a month whose shifts cannot be read: the open tells it, and the
// fill's computation that follows takes that failure without a second box; a later
// computation reads them again.
TEST_F(MsgDocAttendance, ShiftsThatFailAtOpenAreToldOnceByTheFirstFill) {
  AppProfile().WriteProfileInt("Settings", "DutyType", 1);
  ASSERT_TRUE(m_store.InitMonthlyDuties());
  std::filesystem::remove(Data("Default.wrk02"));
  std::filesystem::create_directory(Data("Default.wrk02"));
  const std::string path = Data("20240205.dut");
  WriteFileBytes(path, Bytes(Punched(540, 1080)));
  EventViewContext context;
  context.store = &m_store;
  context.lookup = &m_lookup;
  context.reportMode = [] { return 1; };
  SetEventViewContext(std::move(context));
  CMsgDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(wxString::FromUTF8(path)));
  EXPECT_EQ(m_messages.Texts().size(), 1u);
  EXPECT_FALSE(doc.ProcessDutyDayFile(wxString::FromUTF8(path), false));
  EXPECT_EQ(m_messages.Texts().size(), 1u);
  EXPECT_EQ(ReadFileBytes(path), Bytes(Punched(540, 1080)));
  // The next fill reads them again and tells again.
  EXPECT_FALSE(doc.ProcessDutyDayFile(wxString::FromUTF8(path), false));
  EXPECT_EQ(m_messages.Texts().size(), 2u);
  // Readable again: the file is computed.
  std::filesystem::remove(Data("Default.wrk02"));
  ASSERT_TRUE(doc.ProcessDutyDayFile(wxString::FromUTF8(path), false));
  EXPECT_EQ(RecordAt(ReadFileBytes(path), 0).flags & kDutyComputed, kDutyComputed);
  EXPECT_EQ(m_messages.Texts().size(), 2u);
  AppProfile().WriteProfileInt("Settings", "DutyType", 0);
}

TEST_F(MsgDocAttendance, AttendanceViewsLoadTheTablesAtOpen) {
  AppProfile().WriteProfileInt("Settings", "CardStart", 2);
  for (int viewType : {0, 1}) {
    EventViewContext context;
    context.store = &m_store;
    context.lookup = &m_lookup;
    context.reportMode = [viewType] { return viewType; };
    SetEventViewContext(std::move(context));
    CMsgDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(wxString::FromUTF8(Data("20240101.dut"))));
    EXPECT_EQ(LoadU16Field(doc.m_attendance.currentUser.name), viewType == 1 ? "Worker 2" : "")
        << viewType;
    EXPECT_EQ(doc.m_attendance.year, viewType == 1 ? 2024 : 0);
  }
}

TEST_F(MsgDocAttendance, MonthlyReportOfAnExpiredUser) {
  UserRecord rec{};
  ASSERT_TRUE(m_store.ReadUserRecord(m_conn, 2, rec));
  rec.endYear = 2024, rec.endMonth = 3, rec.endDay = 14;
  ASSERT_TRUE(m_store.WriteUserRecord(m_conn, 2, rec));
  Profile& p = AppProfile();
  p.WriteProfileInt("Settings", "CardStart", 2);
  p.WriteProfileInt("Settings", "YearStr", 2024);
  p.WriteProfileInt("Settings", "MonthStr", 3);
  EventViewContext context;
  context.store = &m_store;
  context.lookup = &m_lookup;
  context.reportMode = [] { return 2; };
  SetEventViewContext(std::move(context));
  struct ExpiryCase {
    int expiryUser, startDay;
    bool opens;
  };
  for (const ExpiryCase& c : {ExpiryCase{1, 15, false}, ExpiryCase{1, 14, true}, ExpiryCase{0, 15, true}}) {
    p.WriteProfileInt("Settings", "ExpiryUser", c.expiryUser);
    p.WriteProfileInt("Settings", "DayStr", c.startDay);
    CMsgDoc doc;
    EXPECT_EQ(doc.OnOpenDocument("month.msg"), c.opens) << c.expiryUser << " " << c.startDay;
  }

  // A user without a search mark is shown without the search filter.
  p.WriteProfileInt("Settings", "ExpiryUser", 0);
  p.WriteProfileInt("Settings", "SimilarCheck", 1);
  p.WriteProfileString("Settings", "SimilarString", "Worker 3");
  CMsgDoc unmarked;
  ASSERT_TRUE(unmarked.OnOpenDocument("month.msg"));
  EXPECT_EQ(unmarked.m_state.options.SimilarCheck, 0);
  p.WriteProfileString("Settings", "SimilarString", "Worker 2");
  CMsgDoc marked;
  ASSERT_TRUE(marked.OnOpenDocument("month.msg"));
  EXPECT_EQ(marked.m_state.options.SimilarCheck, 1);
}

TEST_F(MsgDocAttendance, UnusableFilesAreReported) {
  EXPECT_FALSE(m_doc.ProcessDutyDayFile(Data("attendance.dut"), false));
  const std::string broken(50, '\x01');
  WriteFileBytes(Data("20240103.dut"), broken);
  EXPECT_FALSE(m_doc.ProcessDutyDayFile(Data("20240103.dut"), false));
  EXPECT_EQ(ReadFileBytes(Data("20240103.dut")), broken);
  EXPECT_FALSE(CMsgDoc::ConvertDutyDayFile(Data("20240104.dut"), 4));
  ASSERT_EQ(m_messages.Texts().size(), 3u);
  EXPECT_NE(m_messages.Texts()[0].find("attendance.dut"), std::string::npos);
  EXPECT_NE(m_messages.Texts()[1].find("50 bytes"), std::string::npos);
  EXPECT_NE(m_messages.Texts()[2].find("20240104.dut"), std::string::npos);
}

TEST_F(MsgDocAttendance, IntervalMarksAreAllForgotten) {
  m_doc.m_state.lastEntry[0] = 10;
  m_doc.m_state.lastEntry[4] = 20;
  m_doc.m_state.lastEntry[65535] = 30;
  m_doc.ResetIntervalMarks();
  for (uint16_t word : m_doc.m_state.lastEntry) ASSERT_EQ(word, kNoLastEntry);
}

TEST_F(MsgDocAttendance, SalaryRoundsToTheLeaveSettingsDecimals) {
  float value = 10.456f;
  m_doc.m_attendance.leave.decimals = 1;
  m_doc.RoundSalary(value);
  EXPECT_FLOAT_EQ(value, 10.5f);
  m_doc.m_attendance.leave.decimals = 0;
  m_doc.RoundSalary(value);
  EXPECT_FLOAT_EQ(value, 10.0f);
}

// The search marks walk the stored user table; a user file cut short stops the walk
// with a failure and keeps the marks of the users before the cut.
TEST_F(MsgDocAttendance, SearchMarksWalkTheStoredUsers) {
  std::vector<uint16_t> marks(10, 0x7777);
  ASSERT_TRUE(MarkSearchMatches(m_lookup, 10, "worker 2", m_doc.m_state.depNames, marks));
  EXPECT_EQ(marks, (std::vector<uint16_t>{0, 0, 0x0002, 0, 0, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(MarkSearchMatches(m_lookup, 4, "worker", m_doc.m_state.depNames, marks));
  EXPECT_EQ(marks, (std::vector<uint16_t>{2, 2, 2, 2, 0, 0, 0, 0, 0, 0}));

  std::filesystem::resize_file(Data("Default.usr"), 2 * sizeof(UserRecord) + 7);
  EXPECT_FALSE(MarkSearchMatches(m_lookup, 4, "worker", m_doc.m_state.depNames, marks));
  EXPECT_EQ(marks, (std::vector<uint16_t>{2, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
}


// A lookup with no users, for tables read without a user file.
class NoUsers : public EventLookup {
 public:
  bool ReadUserRecord(int, UserRecord&) override { return false; }
  void AppendDoorName(uint8_t, uint8_t, wxString&) override {}
  const AreaDoorGroupRecord* GetAreaDoorGroup(uint8_t) override { return nullptr; }
  bool GetIoPointName(uint8_t, uint8_t, uint16_t, wxString&) override { return false; }
  void AppendAreaName(uint8_t, wxString&) override {}
  wxString GetNodeName(uint8_t, uint8_t) override { return {}; }
  uint8_t GetNodeFamily(uint8_t, uint8_t) override { return 0; }
  wxString GetOperatorName(int) override { return {}; }
};

// The names of the files in `folder`, sorted.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A report opened over a data folder that lacks the files the first save creates (the
// shifts, holidays, departments, insurance amounts, duty names): each table holds its
// defaults and no message is shown. Nothing is read from or made in the current
// directory, which holds files of those names, whether the profile names the files,
// names only the data folder, or names no data folder at all.
TEST(AttendanceTablesWithoutFiles, DefaultsWithoutMessagesAndNothingFromTheCurrentDirectory) {
  TempDir tmp;
  const std::string here = tmp.File("here"), data = tmp.File("data") + "/";
  ASSERT_EQ(0, ::mkdir(here.c_str(), 0755));
  ASSERT_EQ(0, ::mkdir(data.c_str(), 0755));
  const std::vector<std::string> decoys = {"Default.hol", "Default.usrdep", "Default.usrdep2", "Default.wrk",
                                           "Default.wrk03", "Default.wrkName", "InsuRate.dat", "Leave.set",
                                           "dep", "dep2"};
  for (const std::string& name : decoys) WriteFileBytes(here + "/" + name, std::string(40000, '\x7F'));
  // The current directory is the decoys' folder until the test ends, however it ends.
  struct WorkingFolder {
    const std::filesystem::path before = std::filesystem::current_path();
    explicit WorkingFolder(const std::string& path) { std::filesystem::current_path(path); }
    ~WorkingFolder() { std::filesystem::current_path(before); }
  } workingFolder(here);

  enum class Names { kFiles, kDataFolderOnly, kNothing };
  for (const Names names : {Names::kFiles, Names::kDataFolderOnly, Names::kNothing}) {
    SCOPED_TRACE(int(names));
    OpenAppProfile(wxString::FromUTF8(tmp.File("profile" + std::to_string(int(names)) + ".conf")));
    Profile& p = AppProfile();
    p.WriteProfileInt("Settings", "DutyType", 0);
    if (names != Names::kNothing) p.WriteProfileString("Files", "Path", wxString::FromUTF8(data));
    if (names == Names::kFiles) {
      for (const auto& [key, file] : {std::pair{"UserCards", "Default.usr"}, {"Wrk", "Default.wrk"},
                                      {"WrkName", "Default.wrkName"}, {"Holiday", "Default.hol"}})
        p.WriteProfileString("Files", key, wxString::FromUTF8(data + file));
    }
    MessageRecorder messages;
    BareRecordStore store;
    NoUsers lookup;
    auto tables = std::make_unique<AttendanceTables>();
    tables->dutyHolidays[0] = 5;
    LoadAttendanceTables(store, lookup, 2026, 3, 0, *tables);
    EXPECT_TRUE(LoadDutiesOfMonth(store, 2027, 3, *tables));
    tables->monthly[0].day[0].on = 500;
    EXPECT_TRUE(store.ReadMonthlyDuties(tables->monthly, 3));
    EXPECT_EQ(tables->monthly[0].day[0].on, 500) << "a month without its file keeps the shifts it had";
    DutyNames duties;
    EXPECT_TRUE(store.ReadDutyNames(duties));

    EXPECT_EQ(messages.Texts(), std::vector<std::string>{});
    EXPECT_EQ(LoadU16Field(tables->depNames[0]), "Dep_00");
    EXPECT_EQ(LoadU16Field(tables->dep2Names[499]), "Dep2nd_499");
    EXPECT_EQ(tables->insuranceRates[0], 15840.0f);
    EXPECT_EQ(tables->insuranceRates[49], 147900.0f);
    EXPECT_EQ(tables->weekly[0].day[1].on, 480) << "the default weekly shift";
    EXPECT_EQ(tables->weekly[0].flexible, 15);
    EXPECT_EQ(CountHolidays(tables->dutyHolidays), 0);
    EXPECT_EQ(LoadU16Field(duties[0]), "Duty_00");
    EXPECT_EQ(LoadU16Field(duties[49]), "Free");
    EXPECT_EQ(FilesIn(here), decoys) << "the current directory is left alone";
  }
}

}  // namespace
}  // namespace vigil::test
