// The attendance record of one user-day without a window: the editor form's rules and
// the record read and written in place in the day's attendance file.
#include "eventlog/report/duty_day_entry.h"
#include "attendance/onduty/onduty_form_rules.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <cstring>
#include <string>
#include <vector>

namespace vigil {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// The time is hour * 60 + minute, even for missing selections. A stored -1 shows as hour 0 with no
// minute and comes back as 0 * 60 - 1 = -1, so an unset time survives. 48:00 lies past the hour
// list, shows no hour, and comes back as -60.
TEST(OnDutyFormRules, TimesAreHoursZeroToFortySevenAndNoSelectionCountsAsMinusOne) {
  const struct {
    int16_t stored;
    int hour, minute;  // selections shown
    int16_t taken;     // taken back untouched
  } shown[] = {{-1, 0, -1, -1},          {0, 0, 0, 0},
               {1530, 25, 30, 1530},     {47 * 60 + 59, 47, 59, 47 * 60 + 59},
               {48 * 60, -1, 0, -60},    {-61, -1, -1, -61}};
  for (const auto& c : shown) {
    EXPECT_EQ(c.hour, HourSelection(c.stored)) << c.stored;
    EXPECT_EQ(c.minute, MinuteSelection(c.stored)) << c.stored;
    EXPECT_EQ(c.taken, TimeFromSelections(c.hour, c.minute)) << c.stored;
  }
  EXPECT_EQ(1530, TimeFromSelections(25, 30));
  // An hour chosen without a minute: the missing minute counts as -1.
  EXPECT_EQ(8 * 60 - 1, TimeFromSelections(8, -1));
  // A missing hour counts as -1 as well, which gives -60 + 15 = -45.
  EXPECT_EQ(-60 + 15, TimeFromSelections(-1, 15));
}

// Selection -1 stands for a type the list cannot show, and the stored type is then kept. Whether
// hours are taken depends on the resulting type, not on the selection: stored type 2 with no
// selection still ends with zero hours, while 28 keeps the entered 8.
TEST(OnDutyFormRules, LeaveTypesWithoutHoursAndTypesTheListCannotShow) {
  const struct {
    uint8_t storedType;
    int selection;
    float entered;
    uint8_t type;
    float hours;
  } cases[] = {{0, 2, 8.0f, 2, 0.0f},  {0, 5, 8.0f, 5, 8.0f},   {9, 0, 4.5f, 0, 0.0f}, {9, 3, 4.5f, 3, 0.0f},
               {9, 4, 4.5f, 4, 4.5f}, {28, -1, 8.0f, 28, 8.0f}, {29, -1, 2.0f, 29, 2.0f}, {2, -1, 8.0f, 2, 0.0f}};
  for (const auto& c : cases) {
    uint8_t type = c.storedType;
    // A starting value that no case expects, so a call that leaves the hours unset is noticed.
    float hours = -1.0f;
    TakeLeaveEntry(type, hours, c.selection, c.entered);
    EXPECT_EQ(c.type, type) << int(c.storedType) << " " << c.selection;
    EXPECT_EQ(c.hours, hours) << int(c.storedType) << " " << c.selection;
  }
}

// Bits 0x01 and 0x20 are set in each case, bit 0x02 follows the second argument even when it was
// set before, and bit 0x80 is carried over from the old flags.
TEST(OnDutyFormRules, StoredRecordsAreMarkedComputedAndEditedWithTheLock) {
  EXPECT_EQ(0x23, StoredFlags(0x00, true));
  EXPECT_EQ(0x21, StoredFlags(0x02, false));
  EXPECT_EQ(0xA3, StoredFlags(0x80, true));
}

// A day file of `count` records, each byte telling its user and offset apart.
std::string DayFile(int count) {
  std::string bytes(size_t(count) * sizeof(DutyDayRecord), '\0');
  // Neighbouring bytes differ by 7. The same offset one record later differs by 48 * 7 + 1 = 337,
  // which is 81 in a byte, so a record read from the wrong address does not match.
  for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = char(k * 7 + k / 48);
  return bytes;
}

TEST(DutyDayEntry, OnlyTheUsersRecordIsWritten) {
  TempDir dir;
  const std::string original = DayFile(20);
  WriteFileBytes(dir.File("20260312.dut"), original);
  const wxString path = DutyDayFilePath(wxString::FromUTF8(dir.Path() + "/"), 2026, 3, 12);
  EXPECT_EQ(wxString::FromUTF8(dir.File("20260312.dut")), path);

  DutyDayRecord rec{};
  wxString error;
  // Address 19 is the last valid one for 20 users, and its record starts at byte 19 * 48 = 912.
  ASSERT_TRUE(ReadDutyDayEntry(path, 19, 20, rec, error)) << error;
  EXPECT_EQ(0, std::memcmp(&rec, original.data() + 19 * 48, 48));
  rec.clockIn = 480;
  rec.flags = 0x21;
  ASSERT_TRUE(WriteDutyDayEntry(path, 19, 20, rec, error)) << error;
  // The expected file is the original with just this record patched, so the full comparison also
  // catches a truncated file or a write that spills into another record.
  std::string expected = original;
  std::memcpy(expected.data() + 19 * 48, &rec, 48);
  EXPECT_EQ(expected, ReadFileBytes(dir.File("20260312.dut")));
}

TEST(DutyDayEntry, AddressesOutsideTheRecordsAndFilesWithoutThemAreRefusedUnchanged) {
  TempDir dir;
  const std::string original = DayFile(20);
  WriteFileBytes(dir.File("day.dut"), original);
  // Ten whole records and 20 bytes of the eleventh. Address 10 is within the user count, but its
  // 48 bytes are not all there.
  WriteFileBytes(dir.File("short.dut"), original.substr(0, 10 * 48 + 20));
  const wxString day = wxString::FromUTF8(dir.File("day.dut"));
  const struct {
    wxString path;
    int address, userCount;
    const char* reason;
  } cases[] = {{day, 20, 20, "outside"},
               {day, -1, 20, "outside"},
               {day, 15, 10, "outside"},  // the server's user count, not the file's length, decides
               {wxString::FromUTF8(dir.File("short.dut")), 10, 20, "holds no attendance record"},
               {wxString::FromUTF8(dir.File("missing.dut")), 0, 20, "Open Error !"}};
  for (const auto& c : cases) {
    DutyDayRecord rec = NewDutyDayRecord();
    wxString error;
    EXPECT_FALSE(ReadDutyDayEntry(c.path, c.address, c.userCount, rec, error)) << c.address;
    EXPECT_NE(wxNOT_FOUND, error.Find(c.reason)) << error;
    // Cleared so that the reason checked next comes from the write and not from the read before
    // it.
    error.clear();
    EXPECT_FALSE(WriteDutyDayEntry(c.path, c.address, c.userCount, rec, error)) << c.address;
    EXPECT_NE(wxNOT_FOUND, error.Find(c.reason)) << error;
  }
  EXPECT_EQ(original, ReadFileBytes(dir.File("day.dut")));
  // A refused write must neither pad the short file to full length nor create the missing one.
  EXPECT_EQ(original.substr(0, 10 * 48 + 20), ReadFileBytes(dir.File("short.dut")));
  EXPECT_FALSE(wxFileExists(wxString::FromUTF8(dir.File("missing.dut"))));
}

}  // namespace
}  // namespace vigil
