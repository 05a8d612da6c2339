#pragma once
// What the punch-export tests share: a lookup answering from a few users and names, a
// profile in a folder of the test's own, and punch records.
#include "attendance/export/punch_lookup.h"
#include "datastore/records/event_record.h"
#include "platform/named_semaphore.h"
#include "shell/settings/attendance_settings.h"
#include "test_support.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vigil::test {

class FakePunchLookup : public PunchLookup {
 public:
  bool ReadUser(int address, UserRecord& rec) override;
  wxString DepartmentName(int index) override;
  wxString SecondDepartmentName(int index) override;
  wxString DutyName(int index) override;
  wxString DoorName(uint8_t area, uint8_t door) override;
  uint8_t NodeFamily(uint8_t, uint8_t) override { return family; }
  bool HugeDoorGroupMode() override { return huge; }

  std::map<int, UserRecord> users;
  uint8_t family = 0;
  bool huge = true;
  // Every name index asked for, to show that none lies outside its table.
  std::vector<int> askedDepartments, askedDuties;
};

// A user with an employee number.
UserRecord MakeUser(const std::string& employId);

// The example punch: code 11, 2024-05-10 08:30:15 (a Friday), door 3, user 25, card
// words 0001 and 0002, area 0.
EventRecord ExamplePunch();

// The example punch moved to user `user` at `hour`:`minute`.
EventRecord PunchAt(int user, int hour, int minute);

// A day of punches for the sorted export, 2024-05-10, with the default attendance
// windows (A 06:00-07:00, B 11:00-13:00, C 17:00-18:00, D 21:00-22:00, E and F
// 20:50-23:30). User 25: 08:10 (none), 07:00 (A, its end minute), 12:00 and 11:30 (B),
// 17:45 (C), 18:30 (none). User 26: 06:30 (A), 21:00 (D, also in E). Besides: an alarm
// of user 25 at 05:00 and a punch of user 25 whose hour byte is 24 (24:05).
std::vector<EventRecord> SortingDay();

// Opens a profile in `dir` whose data folder is dir/data/ and event folder dir/events/.
void UseTestProfile(const TempDir& dir);

// What a conversion needs around it: a profile in a folder of its own (UseTestProfile),
// the export semaphore under a name of the test's own, removed at the end, and the
// attendance settings of the profile.
struct PunchConversionScene {
  // `name` and the process number name the semaphore; Ready() tells whether it was made.
  explicit PunchConversionScene(const char* name);
  ~PunchConversionScene();
  bool Ready() const { return ready; }

  TempDir dir;
  wxString semaphoreName;
  NamedSemaphore semaphore;
  bool ready = false;
  AttendanceSettings settings;
};

// The lines of a CR LF text file.
std::vector<std::string> FileLines(const std::string& path);

}  // namespace vigil::test
