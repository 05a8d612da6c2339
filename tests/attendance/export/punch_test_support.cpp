/*
 * Supplies the punch-export tests with records, settings and names that need no real user tables.
 * Punches are built in layers: SortingDay calls PunchAt, which alters the record from
 * ExamplePunch. The profile must be opened before attendance settings are loaded from it, and
 * PunchConversionScene keeps that order. FileLines then splits an exported file for comparison.
 */
#include "punch_test_support.h"

#include "platform/profile.h"
#include "platform/utf16_field.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace vigil::test {

// An unknown address returns false and leaves rec as the caller passed it.
bool FakePunchLookup::ReadUser(int address, UserRecord& rec) {
  const auto it = users.find(address);
  if (it == users.end()) return false;
  rec = it->second;
  return true;
}

wxString FakePunchLookup::DepartmentName(int index) {
  askedDepartments.push_back(index);
  return wxString::Format("D%d", index);
}

wxString FakePunchLookup::SecondDepartmentName(int index) {
  // Both department lookups record into the same list; only the D or S prefix of the name tells
  // them apart.
  askedDepartments.push_back(index);
  return wxString::Format("S%d", index);
}

wxString FakePunchLookup::DutyName(int index) {
  askedDuties.push_back(index);
  return wxString::Format("Shift%d", index);
}

wxString FakePunchLookup::DoorName(uint8_t area, uint8_t door) {
  return wxString::Format("Door %d-%d", area, door);
}

UserRecord MakeUser(const std::string& employId) {
  UserRecord rec{};
  StoreU16Field(rec.employId, wxString::FromUTF8(employId));
  return rec;
}

EventRecord ExamplePunch() {
  EventRecord r{};
  r.LOG_LEN = 34;
  r.LOG_CODE = 11;
  r.CTL_NODE = 1;
  r.second = 15;
  r.minute = 30;
  r.hour = 8;
  r.weekday = 6;
  r.day = 10;
  r.month = 5;
  r.year = 24;
  // Two-byte values go in by offset, high byte first: 0 and 25 at bytes 11 and 12 make user 25.
  auto* b = reinterpret_cast<uint8_t*>(&r);
  b[11] = 0;
  b[12] = 25;
  b[17] = 0;
  b[18] = 1;
  b[19] = 3;
  b[21] = b[56] = 0;  // the card's low word, and the readers' copy of it
  b[22] = b[57] = 2;
  r.LOG_TYPE = 1;
  r.CTL_TYPE = 1;
  return r;
}

EventRecord PunchAt(int user, int hour, int minute) {
  EventRecord r = ExamplePunch();
  auto* b = reinterpret_cast<uint8_t*>(&r);
  b[11] = static_cast<uint8_t>(user >> 8);
  b[12] = static_cast<uint8_t>(user);
  r.hour = static_cast<uint8_t>(hour);
  r.minute = static_cast<uint8_t>(minute);
  r.second = 0;
  return r;
}

std::vector<EventRecord> SortingDay() {
  // Code 17 is no attendance code, so this earliest punch of user 25 must not become the first one
  // of the day.
  EventRecord alarm = PunchAt(25, 5, 0);
  alarm.LOG_CODE = 17;
  // The records are out of time order: 12:00 stands before 11:30, yet 11:30 is the earliest in
  // window B.
  return {PunchAt(26, 6, 30), PunchAt(25, 8, 10), alarm,           PunchAt(25, 7, 0),
          PunchAt(25, 12, 0), PunchAt(25, 11, 30), PunchAt(25, 24, 5), PunchAt(25, 17, 45),
          PunchAt(26, 21, 0), PunchAt(25, 18, 30)};
}

void UseTestProfile(const TempDir& dir) {
  OpenAppProfile(wxString::FromUTF8(dir.File("profile.conf")));
  ::mkdir(dir.File("data").c_str(), 0755);
  ::mkdir(dir.File("events").c_str(), 0755);
  AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(dir.File("data/")));
  AppProfile().WriteProfileString("Files", "Server", wxString::FromUTF8(dir.File("events/")));
}

PunchConversionScene::PunchConversionScene(const char* name)
    : semaphoreName(wxString::Format("%s.%d", name, int(::getpid()))) {
  UseTestProfile(dir);
  // A count of 1 lets one holder in at a time.
  ready = semaphore.Create(semaphoreName, 1);
  LoadAttendanceSettings(AppProfile(), settings);
}

PunchConversionScene::~PunchConversionScene() { NamedSemaphore::Remove(semaphoreName); }

std::vector<std::string> FileLines(const std::string& path) {
  const std::string bytes = ReadFileBytes(path);
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      // The marker makes a cut-off last line differ from a whole one, so a comparison fails on it.
      lines.push_back(bytes.substr(at) + "<no line end>");
      break;
    }
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace vigil::test
