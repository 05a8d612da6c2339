/*
 * Builds one synthetic month in two forms: MonthFolder writes it as binary day files and
 * LoadMonthEventlog inserts it as table rows. Both take their events from MonthEvent, whose result
 * depends on nothing but the day and the event number, so a report reads equal data in either
 * mode. MonthSources and MonthJob describe a report over that data, and StepToEnd works the fill
 * and times it. The sources and the job hold plain pointers to the lookup, connection, state and
 * tables passed in, so those must outlive them.
 */
#include "bench_month.h"

#include "eventlog/report/duty_day_record.h"
#include "platform/profile.h"
#include "tools/vigilserver-sim/server/eventlog_table.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace vigil::bench {

EventRecord MonthEvent(int day, int n) {
  EventRecord r{};
  r.LOG_LEN = 24;
  r.LOG_TYPE = 1;
  // Mostly passages; one in a hundred an anti-passback violation.
  r.LOG_CODE = n % 100 == 0 ? 30 : 11;
  r.CTL_NODE = r.node = uint8_t(1 + n % 30);
  // Spreads the events evenly over the day in rising order: event 50,000 falls on second 43,200
  // (12:00:00) and the last, 99,999, on 86,399 (23:59:59). The product reaches about 8.6 billion,
  // hence the 64-bit arithmetic.
  const int second = int(int64_t(n) * 86400 / kMonthEventsPerDay);
  r.hour = uint8_t(second / 3600);
  r.minute = uint8_t(second / 60 % 60);
  r.second = uint8_t(second % 60);
  r.day = uint8_t(day);
  r.month = 3;
  r.year = 26;
  r.AREA_CODE = 1;
  // 7 and 50,000 have no common factor, so 50,000 events in a row name each user once, and a day
  // holds two events for each. On day 1, events 0 and 1 belong to users 1 and 8.
  const int user = (n * 7 + day) % kMonthUsers;
  r.LOG_BUFFER[0] = 1;
  // The user address is stored high byte first: 49,999 (0xC34F) becomes 0xC3, 0x4F. AppendValues
  // joins the bytes again in this order for USER_ADDR.
  r.LOG_BUFFER[1] = uint8_t(user >> 8);
  r.LOG_BUFFER[2] = uint8_t(user);
  r.LOG_BUFFER[5] = 0xC0;
  r.LOG_BUFFER[9] = uint8_t(n % 16);
  return r;
}

MonthFolder::MonthFolder(int dayCount) : days(dayCount) {
  // The process id keeps two runs at the same time out of each other's folder, which the
  // destructor removes whole.
  folder = (std::filesystem::temp_directory_path() / ("vigil-month-bench-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(folder);
  OpenAppProfile(wxString::FromUTF8(folder + "/profile.conf"));
  AppProfile().WriteProfileString("Files", "Server", wxString::FromUTF8(folder + "/"));
  AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(folder + "/"));
  // Both buffers are filled anew for each day, so they are allocated once, outside the loop.
  std::vector<EventRecord> events(kMonthEventsPerDay);
  std::vector<DutyDayRecord> duty(kMonthUsers);
  for (int day = 1; day <= days; ++day) {
    for (int n = 0; n < kMonthEventsPerDay; ++n) events[size_t(n)] = MonthEvent(day, n);
    for (int user = 0; user < kMonthUsers; ++user) {
      DutyDayRecord& rec = duty[size_t(user)];
      rec = NewDutyDayRecord();
      rec.flags = kDutyComputed;
      // One user in 20 (0, 20, 40 and so on, 2,500 in all) keeps the blank record with nothing but
      // the computed flag set.
      if (user % 20 == 0) continue;
      rec.leaveType1 = 0;
      // Varies by user and day but is the same in each run. User 1 on day 1 gets clockIn 458,
      // clockOut 1004, work 1004 - 458 - 90 = 456 and late 0, as 458 is below 480.
      rec.clockIn = int16_t(450 + (user * 7 + day) % 60);
      rec.clockOut = int16_t(990 + (user * 13 + day) % 150);
      rec.work = int16_t(rec.clockOut - rec.clockIn - 90);
      rec.late = int16_t(std::max(0, rec.clockIn - 480));
    }
    char name[32];
    // `folder` has no trailing slash here, so the name brings it: day 1 gives "/20260301" and the
    // files end in ".msg" and ".dut".
    std::snprintf(name, sizeof name, "/202603%02d", day);
    eventFiles.push_back(folder + name + ".msg");
    attendanceFiles.push_back(folder + name + ".dut");
    // Records go out as they lie in memory, so record n starts at n * sizeof(EventRecord). The
    // temporary stream closes its file at the end of the statement.
    std::ofstream(eventFiles.back(), std::ios::binary)
        .write(reinterpret_cast<const char*>(events.data()), std::streamsize(events.size() * sizeof(EventRecord)));
    std::ofstream(attendanceFiles.back(), std::ios::binary)
        .write(reinterpret_cast<const char*>(duty.data()), std::streamsize(duty.size() * sizeof(DutyDayRecord)));
  }
}

MonthFolder::~MonthFolder() { std::filesystem::remove_all(folder); }

namespace {

// Rows a multi-row INSERT carries (about 700 KB of text).
constexpr int kRowsPerInsert = 5000;

// The VALUES tuple of a record, in the column order of the INSERT below.
void AppendValues(std::string& sql, const EventRecord& r) {
  static const char kHex[] = "0123456789ABCDEF";
  char head[128];
  // The year has two digits in the record, so 26 is written as 2026. SUB_NODE and DOORNO come from
  // bytes 0 and 9 of LOG_BUFFER. The text ends inside an open X'...' literal, which the loop below
  // fills and the last line closes.
  std::snprintf(head, sizeof head, "('20%02d-%02d-%02d %02d:%02d:%02d',%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,X'",
                int(r.year), int(r.month), int(r.day), int(r.hour), int(r.minute), int(r.second),
                unsigned(r.CTL_TYPE), unsigned(r.CTL_NODE), unsigned(r.LOG_BUFFER[0]),
                unsigned(r.LOG_BUFFER[9]), unsigned(r.LOG_CODE), unsigned(r.LOG_LEN),
                unsigned(r.LOG_TYPE), unsigned(r.LOG_IMAGE), unsigned(r.AREA_CODE),
                unsigned(r.LOG_BUFFER[1]) << 8 | r.LOG_BUFFER[2]);
  sql += head;
  for (uint8_t b : r.LOG_BUFFER) {
    // Two digits a byte, high half first: 0xC0 becomes "C0".
    sql += kHex[b >> 4];
    sql += kHex[b & 15];
  }
  sql += "')";
}

}  // namespace

bool LoadMonthEventlog(ZOdbcConnection& conn, int days) {
  // The server's table, its time index added once the rows are in (faster than keeping
  // it up to date row by row).
  if (!conn.ExecuteSql("DROP TABLE IF EXISTS Eventlog;") || !conn.ExecuteSql(sim::kEventlogTableSql) ||
      !conn.ExecuteSql("ALTER TABLE Eventlog DROP KEY TM_EVENT_IDX;"))
    return false;
  const std::string head =
      "INSERT INTO Eventlog (TM_EVENT, CTL_TYPE, CTL_NODE, SUB_NODE, DOORNO, LOG_CODE, LOG_LEN, "
      "LOG_TYPE, LOG_IMAGE, AREA_CODE, USER_ADDR, LOG_BUFFER) VALUES ";
  std::string sql;
  for (int day = 1; day <= days; ++day) {
    // One transaction a day, made of 20 INSERTs of 5,000 rows. A failed INSERT takes back its own
    // day, while the days committed before it stay in the table.
    if (!conn.BeginTransaction()) return false;
    for (int first = 0; first < kMonthEventsPerDay; first += kRowsPerInsert) {
      // Assigning to the same string lets it keep the memory it grew to for the earlier
      // statements.
      sql = head;
      for (int n = first; n < std::min(first + kRowsPerInsert, kMonthEventsPerDay); ++n) {
        if (n > first) sql += ',';
        AppendValues(sql, MonthEvent(day, n));
      }
      sql += ';';
      if (!conn.ExecuteSql(wxString::FromUTF8(sql))) {
        conn.Rollback();
        return false;
      }
    }
    if (!conn.Commit()) return false;
  }
  // Reached when every day is committed; an earlier return leaves the table without this index.
  return conn.ExecuteSql("ALTER TABLE Eventlog ADD KEY TM_EVENT_IDX (TM_EVENT);");
}

ReportSources MonthSources(const MonthFolder& month, EventLookup& lookup, int dbMode, ZOdbcConnection& conn) {
  ReportSources sources;
  sources.lookup = &lookup;
  sources.serverFolder = wxString::FromUTF8(month.folder + "/");
  sources.dataFolder = sources.serverFolder;
  sources.maxUsers = kMonthUsers;
  sources.dbMode = dbMode;
  sources.conn = &conn;
  return sources;
}

ReportJob MonthJob(const MonthFolder& month, int viewType, EventDocumentState& state,
                   const AttendanceTables& tables) {
  ReportJob job;
  job.viewType = viewType;
  job.range.start = {2026, 3, 1};
  job.range.end = {2026, 3, month.days};
  job.day = job.range.start;
  // The month must hold at least one day, as front() needs an element.
  job.path = wxString::FromUTF8(month.eventFiles.front());
  job.state = &state;
  job.tables = &tables;
  return job;
}

double StepToEnd(ReportFill& fill) {
  double longest = 0;
  for (bool more = true; more;) {
    const auto start = std::chrono::steady_clock::now();
    // The step that reports the end is timed as well, so closing work done in it counts towards
    // the longest batch.
    more = fill.Step(kFillBatch);
    longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return longest;
}

}  // namespace vigil::bench
