/*
 * Checks the daily attendance file, which holds one 48-byte record per user at offset user * 48,
 * from the single record up to whole files. Most tests write a file into a temporary folder, run
 * the processing or the conversion on it and read the bytes back from disk. The computation is a
 * callback supplied by the test, so counting its calls or changing a field shows which users were
 * picked and whose results reached the file. The record's flags decide both, and the cases also
 * cover the older 28-byte form, missing or short files and files that must be refused.
 */
#include "eventlog/report/duty_day_file.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace vigil {
namespace {

using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// The raw bytes include the reserved fields, so comparing two results compares whole records and
// not just the named values.
std::string Bytes(const DutyDayRecord& rec) {
  return std::string(reinterpret_cast<const char*>(&rec), sizeof rec);
}

// The file must hold at least user + 1 records. The bytes are copied out because a position inside
// a string need not be aligned for the record type.
DutyDayRecord RecordAt(const std::string& file, int user) {
  DutyDayRecord rec;
  std::memcpy(&rec, file.data() + size_t(user) * sizeof rec, sizeof rec);
  return rec;
}

// An older 28-byte record whose fields tell the user apart.
std::string OldRecord(int user) {
  std::string old(kOldDutyDayRecordBytes, '\0');
  // Stores a 16-bit value low byte first: 1020 is 0x03FC and becomes FC 03.
  auto word = [&](size_t at, int value) {
    old[at] = static_cast<char>(value & 0xFF);
    old[at + 1] = static_cast<char>((value >> 8) & 0xFF);
  };
  word(0, user % 60);          // late
  word(2, 3);                  // early leave
  word(4, 30);                 // overtime
  word(6, 480 + user % 100);   // clock-in
  for (int i = 0; i < 4; ++i) word(8 + 2 * i, 700 + i);
  word(16, 1020);              // clock-out
  old[18] = 5;                 // leave type
  old[19] = static_cast<char>(kDutyComputed);
  word(20, 470);               // work
  // A filler other than zero, so that a conversion carrying these bytes into the new fields would
  // be caught by the checks for 0.
  for (size_t i = 22; i < 28; ++i) old[i] = static_cast<char>(0xEE);  // unused bytes
  return old;
}

TEST(DutyDayRecord, NewRecordBytes) {
  const std::string bytes = Bytes(NewDutyDayRecord());
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned expected = 0;
    // These four bytes are the two reserved words, which a converted record must also hold as
    // 0xFFFF.
    if (i >= 12 && i < 16) expected = 0xFF;
    if (i == 24) expected = 0x09;
    if (i == 25) expected = 0x80;
    EXPECT_EQ(static_cast<uint8_t>(bytes[i]), expected) << "offset " << i;
  }
}

TEST(DutyDayRecord, OlderRecordFieldsMove) {
  const std::string old = OldRecord(1234);
  uint8_t raw[kOldDutyDayRecordBytes];
  std::memcpy(raw, old.data(), sizeof raw);
  const DutyDayRecord rec = ConvertOldDutyDayRecord(raw);
  EXPECT_EQ(rec.late, 1234 % 60);
  EXPECT_EQ(rec.earlyLeave, 3);
  EXPECT_EQ(rec.overtime, 30);
  // 1234 % 100 is 34, so this user clocked in at minute 514.
  EXPECT_EQ(rec.clockIn, 480 + 34);
  // The four older punches move to slots 2 to 5, and the two slots before them stay empty.
  EXPECT_EQ(rec.punch[0], 0);
  EXPECT_EQ(rec.punch[1], 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rec.punch[2 + i], 700 + i);
  EXPECT_EQ(rec.clockOut, 1020);
  EXPECT_EQ(rec.leaveType1, 5);
  EXPECT_EQ(rec.flags, kDutyComputed);
  EXPECT_EQ(rec.work, 470);
  EXPECT_EQ(rec.reserved12, 0xFFFF);
  EXPECT_EQ(rec.reserved14, 0xFFFF);
  EXPECT_EQ(rec.leaveType2, 0);
  // The older form has no source for these fields, so they start at zero.
  EXPECT_EQ(rec.leaveHours1, 0.0f);
  EXPECT_EQ(rec.overtimeIn, 0);
  EXPECT_EQ(rec.overtimeOut, 0);
}

// Leaves every record as it is; counts the calls.
struct CountingComputer {
  int calls = 0;
  // The returned callback points at this counter, which must therefore outlive it. With setFlags
  // at 0 a new record stays without kDutyComputed, so its result is not written.
  DutyDayComputer Computer(uint8_t setFlags = 0) {
    return [this, setFlags](int, DutyDayRecord& rec) {
      ++calls;
      rec.flags |= setFlags;
    };
  }
};

TEST(DutyDayFile, OlderFormOf5000UsersBecomes8000NewRecords) {
  TempDir dir;
  const std::string path = dir.File("20240105.dut");
  std::string old;
  for (int user = 0; user < kOldDutyDayRecords; ++user) old += OldRecord(user);
  // 5000 records of 28 bytes; the processed file below has 8000 of 48 bytes, 384000 in all.
  ASSERT_EQ(old.size(), 140000u);
  WriteFileBytes(path, old);

  CountingComputer counter;
  wxString error;
  ASSERT_TRUE(ProcessDutyDayFile(path, 8000, false, counter.Computer(), error)) << error;
  const std::string file = ReadFileBytes(path);
  ASSERT_EQ(file.size(), 384000u);
  for (int user : {0, 1, 2500, 4999}) {
    const DutyDayRecord rec = RecordAt(file, user);
    EXPECT_EQ(rec.late, user % 60) << user;
    EXPECT_EQ(rec.clockIn, 480 + user % 100) << user;
    EXPECT_EQ(rec.flags, kDutyComputed) << user;
  }
  // The first user beyond the older file and the last one of the new file.
  for (int user : {5000, 7999})
    EXPECT_EQ(Bytes(RecordAt(file, user)), Bytes(NewDutyDayRecord())) << user;
  // The converted records were computed already; only the 3000 new ones are computed.
  EXPECT_EQ(counter.calls, 3000);
}

TEST(DutyDayFile, OlderFormWithFewerUsersKeepsThoseUsers) {
  TempDir dir;
  const std::string path = dir.File("20240105.dut");
  std::string old;
  for (int user = 0; user < kOldDutyDayRecords; ++user) old += OldRecord(user);
  WriteFileBytes(path, old);
  // The server shares the file through its group.
  ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
  wxString error;
  ASSERT_TRUE(ConvertDutyDayFile(path, 100, error)) << error;
  const std::string file = ReadFileBytes(path);
  ASSERT_EQ(file.size(), 4800u);
  EXPECT_EQ(RecordAt(file, 99).late, 99 % 60);
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask drops the file type and leaves the permission bits, which must survive the
  // conversion.
  EXPECT_EQ(info.st_mode & 07777, 0664u);
  // No file of this name may stay behind in the folder after a successful conversion.
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

TEST(DutyDayFile, MissingFileIsCreatedWithNewRecords) {
  TempDir dir;
  const std::string path = dir.File("20240106.dut");
  CountingComputer counter;
  wxString error;
  ASSERT_TRUE(ProcessDutyDayFile(path, 10, false, counter.Computer(), error)) << error;
  const std::string file = ReadFileBytes(path);
  ASSERT_EQ(file.size(), 480u);
  for (int user = 0; user < 10; ++user)
    EXPECT_EQ(Bytes(RecordAt(file, user)), Bytes(NewDutyDayRecord()));
  // A new record already carries a flag, kDutyLeaveEntered, but that does not count as computed or
  // edited, so all ten are offered to the callback.
  EXPECT_EQ(counter.calls, 10);
}

TEST(DutyDayFile, UserCountIsBoundedByTheUserFile) {
  TempDir dir;
  struct CountCase {
    int serverUsers;
    size_t bytes;
  };
  // The count is held between 0 and 50000: 70000 users give 2400000 bytes, and -3 gives an empty
  // file and still succeeds.
  const CountCase cases[] = {{70000, 50000u * 48}, {-3, 0u}, {1, 48u}};
  for (const CountCase& c : cases) {
    const std::string path = dir.File("20240107.dut");
    // Each case has to start without a file, or it would find the records of the case before.
    std::remove(path.c_str());
    CountingComputer counter;
    wxString error;
    ASSERT_TRUE(ProcessDutyDayFile(path, c.serverUsers, false, counter.Computer(), error)) << error;
    EXPECT_EQ(ReadFileBytes(path).size(), c.bytes) << c.serverUsers;
    EXPECT_EQ(size_t(counter.calls) * 48, c.bytes) << c.serverUsers;
  }
}

TEST(DutyDayFile, OnlyComputedOrEditedRecordsAreWrittenAndKeptUnlessAllAreAsked) {
  TempDir dir;
  const std::string path = dir.File("20240108.dut");
  DutyDayRecord computed = NewDutyDayRecord(), edited = NewDutyDayRecord(), open = NewDutyDayRecord();
  computed.flags = kDutyComputed;
  computed.late = 11;
  edited.flags = kDutyEdited;
  edited.late = 22;
  open.flags = 0;
  open.late = 33;
  WriteFileBytes(path, Bytes(computed) + Bytes(edited) + Bytes(open));

  // Marks the record with a late value of its own and, for user 2, no flag.
  auto compute = [](int user, DutyDayRecord& rec) {
    rec.late = static_cast<int16_t>(100 + user);
    if (user != 2) rec.flags |= kDutyComputed;
  };
  wxString error;
  ASSERT_TRUE(ProcessDutyDayFile(path, 3, false, compute, error)) << error;
  std::string file = ReadFileBytes(path);
  // Users 0 and 1 keep their values because their flags exclude them from this pass.
  EXPECT_EQ(RecordAt(file, 0).late, 11);
  EXPECT_EQ(RecordAt(file, 1).late, 22);
  EXPECT_EQ(RecordAt(file, 2).late, 33);  // computed without a flag: not written

  // Asking for all records overrides the flags of users 0 and 1, but a result without a flag is
  // still not written, so user 2 keeps 33.
  ASSERT_TRUE(ProcessDutyDayFile(path, 3, true, compute, error)) << error;
  file = ReadFileBytes(path);
  EXPECT_EQ(RecordAt(file, 0).late, 100);
  EXPECT_EQ(RecordAt(file, 1).late, 101);
  EXPECT_EQ(RecordAt(file, 2).late, 33);
}

TEST(DutyDayFile, PunchWrittenByTheServerDuringTheComputationStays) {
  TempDir dir;
  const std::string path = dir.File("20240112.dut");
  DutyDayRecord done = NewDutyDayRecord();
  done.flags = kDutyComputed;
  // Only user 1 is computed already, so the callback runs for users 0 and 2.
  WriteFileBytes(path, Bytes(NewDutyDayRecord()) + Bytes(done) + Bytes(NewDutyDayRecord()));
  // While user 0 is computed, the server writes a clock-out into user 1's record.
  auto compute = [&](int user, DutyDayRecord& rec) {
    rec.flags |= kDutyComputed;
    rec.work = 1;
    if (user != 0) return;
    std::string file = ReadFileBytes(path);
    DutyDayRecord punched = RecordAt(file, 1);
    punched.clockOut = 1020;
    // User 1's record occupies bytes 48 to 95; the others are put back as they were read.
    file.replace(48, 48, Bytes(punched));
    WriteFileBytes(path, file);
  };
  wxString error;
  ASSERT_TRUE(ProcessDutyDayFile(path, 3, false, compute, error)) << error;
  const std::string file = ReadFileBytes(path);
  EXPECT_EQ(RecordAt(file, 0).work, 1);
  // Writing back the whole file as it was read at the start would lose this punch, so records that
  // were not computed must not be written.
  EXPECT_EQ(RecordAt(file, 1).clockOut, 1020);
  EXPECT_EQ(RecordAt(file, 2).work, 1);
}

TEST(DutyDayFile, ShortFileGetsNewRecordsForTheUsersBeyondIt) {
  TempDir dir;
  const std::string path = dir.File("20240109.dut");
  DutyDayRecord kept = NewDutyDayRecord();
  kept.flags = kDutyEdited;
  kept.work = 321;
  WriteFileBytes(path, Bytes(kept) + Bytes(kept));
  CountingComputer counter;
  wxString error;
  ASSERT_TRUE(ProcessDutyDayFile(path, 5, false, counter.Computer(kDutyComputed), error)) << error;
  const std::string file = ReadFileBytes(path);
  ASSERT_EQ(file.size(), 240u);
  EXPECT_EQ(RecordAt(file, 1).work, 321);
  // The first flag comes with every new record and the second from the callback.
  EXPECT_EQ(RecordAt(file, 4).flags, kDutyLeaveEntered | kDutyComputed);
  // Users 2, 3 and 4; the two edited records are not offered.
  EXPECT_EQ(counter.calls, 3);
}

TEST(DutyDayFile, FileOfBrokenLengthIsLeftAsItWas) {
  TempDir dir;
  const std::string path = dir.File("20240110.dut");
  // 151 bytes, which is neither a whole number of 48-byte records nor the 140000 bytes of the
  // older form.
  const std::string broken(48 * 3 + 7, '\x05');
  WriteFileBytes(path, broken);
  CountingComputer counter;
  wxString error;
  EXPECT_FALSE(ProcessDutyDayFile(path, 3, true, counter.Computer(kDutyComputed), error));
  EXPECT_NE(error.Find("151 bytes"), wxNOT_FOUND) << error;
  EXPECT_EQ(ReadFileBytes(path), broken);
  // The length is refused before any user is computed, even though all records were asked for.
  EXPECT_EQ(counter.calls, 0);
}

TEST(DutyDayFile, FileThatCannotBeCreatedIsReported) {
  TempDir dir;
  CountingComputer counter;
  wxString error;
  // The folder "missing" does not exist, so the file can be neither opened nor created.
  EXPECT_FALSE(ProcessDutyDayFile(dir.File("missing/20240111.dut"), 3, false, counter.Computer(), error));
  EXPECT_NE(error.Find("Cannot create"), wxNOT_FOUND) << error;
  EXPECT_EQ(counter.calls, 0);
}

}  // namespace
}  // namespace vigil
