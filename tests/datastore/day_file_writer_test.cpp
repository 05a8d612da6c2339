// Appending records to a day file that another writer shares: a fragment left by a
// crashed writer is completed to the record boundary first, a record another writer is
// in the middle of is waited for and never completed, and a failed write leaves the file
// as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "datastore/files/day_file_writer.h"
#include "test_support.h"

namespace vigil::test {
namespace {

EventRecord Numbered(uint8_t seed) {
  EventRecord r{};
  auto* bytes = reinterpret_cast<uint8_t*>(&r);
  for (size_t i = 0; i < sizeof r; ++i) bytes[i] = static_cast<uint8_t>(seed + i);
  r.CTL_TYPE = 3;
  return r;
}

std::string Bytes(const EventRecord& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

std::string Fill(size_t count) { return std::string(count, static_cast<char>(kFragmentFill)); }

TEST(DayFileWriter, AFragmentIsCompletedToTheBoundaryBeforeTheRecord) {
  const EventRecord whole = Numbered(1);
  const EventRecord fresh = Numbered(50);
  // (records before it, fragment length)
  const std::pair<int, size_t> cases[] = {{0, 0}, {1, 0}, {0, 1}, {0, 37}, {2, 37}, {1, 99}};
  for (const auto& [records, fragment] : cases) {
    TempDir dir;
    const std::string path = dir.File("20260307.msg");
    std::string before;
    for (int i = 0; i < records; ++i) before += Bytes(whole);
    before += Bytes(Numbered(200)).substr(0, fragment);
    WriteFileBytes(path, before);
    int error = 0;
    ASSERT_TRUE(AppendRecordToDayFile(path, fresh, error)) << error;
    const std::string completed = fragment ? before + Fill(100 - fragment) : before;
    EXPECT_EQ(ReadFileBytes(path), completed + Bytes(fresh)) << records << " " << fragment;
    if (fragment) {
      EventRecord damaged{};
      std::memcpy(&damaged, completed.data() + records * 100, sizeof damaged);
      EXPECT_TRUE(IsCompletedFragment(damaged)) << fragment;
    }
  }
}

TEST(DayFileWriter, AMissingFileIsCreatedAndAMissingFolderReported) {
  TempDir dir;
  int error = 0;
  ASSERT_TRUE(AppendRecordToDayFile(dir.File("20260307.msg"), Numbered(1), error));
  EXPECT_EQ(ReadFileBytes(dir.File("20260307.msg")), Bytes(Numbered(1)));
  EXPECT_FALSE(AppendRecordToDayFile(dir.File("none/20260307.msg"), Numbered(1), error));
  EXPECT_EQ(error, ENOENT);
}

TEST(DayFileWriter, ARecordAnotherWriterIsWritingIsNeverCompleted) {
  TempDir dir;
  const std::string path = dir.File("20260307.msg");
  const EventRecord server = Numbered(1);
  DayFileWriter serverWriter;
  int error = 0;
  ASSERT_TRUE(serverWriter.Open(path, kDayFileLockWait, error));
  ASSERT_TRUE(serverWriter.Append(&server, 60, error));

  // The other writer holds the lock: a second writer waits, then gives up without writing.
  DayFileWriter client;
  EXPECT_FALSE(client.Open(path, std::chrono::milliseconds(50), error));
  EXPECT_EQ(error, EBUSY);
  EXPECT_EQ(ReadFileBytes(path), Bytes(server).substr(0, 60));

  ASSERT_TRUE(serverWriter.Append(reinterpret_cast<const char*>(&server) + 60, 40, error));
  ASSERT_TRUE(serverWriter.Close(error));
  ASSERT_TRUE(AppendRecordToDayFile(path, Numbered(9), error));
  EXPECT_EQ(ReadFileBytes(path), Bytes(server) + Bytes(Numbered(9)));
}

TEST(DayFileWriter, AFragmentLeftByAWriterThatDiedIsCompleted) {
  TempDir dir;
  const std::string path = dir.File("20260307.msg");
  const EventRecord server = Numbered(1);
  // A writer process that dies in the middle of its record; the kernel drops its lock.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DayFileWriter writer;
    int error = 0;
    const bool begun =
        writer.Open(path, kDayFileLockWait, error) && writer.Append(&server, 37, error);
    ::_exit(begun ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  int error = 0;
  ASSERT_TRUE(AppendRecordToDayFile(path, Numbered(9), error)) << error;
  EXPECT_EQ(ReadFileBytes(path), Bytes(server).substr(0, 37) + Fill(63) + Bytes(Numbered(9)));
}

TEST(DayFileWriter, AWriteThatFailsPartWayIsTakenBack) {
  TempDir dir;
  const std::string path = dir.File("20260307.msg");
  WriteFileBytes(path, Bytes(Numbered(1)));
  // A process whose files may not grow past 150 bytes: the record gets 50 bytes in, then
  // the write fails.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{150, 150};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
    int error = 0;
    const bool stored = AppendRecordToDayFile(path, Numbered(9), error);
    ::_exit(stored ? 0 : error == EFBIG ? 1 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "the write failed with EFBIG";
  EXPECT_EQ(ReadFileBytes(path), Bytes(Numbered(1)));
}

}  // namespace
}  // namespace vigil::test
