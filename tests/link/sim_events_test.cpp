// The stand-in server's event writing to day files, driven through its control port.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "datastore/files/day_file_writer.h"
#include "datastore/records/event_record.h"
#include "link/hex_text.h"
#include "sim_process.h"
#include "test_support.h"

namespace vigil::test {
namespace {

// Fills the whole record with seed + 7 * i, modulo 256, then sets the code and date over it. With
// seed 9 the bytes run 9, 16, 23 and so on, so a shifted or cut record does not compare equal. The
// year is stored as an offset from 2000 in one byte.
EventRecord MakeEvent(uint8_t code, int year, int month, int day, uint8_t seed) {
  EventRecord r{};
  auto* bytes = reinterpret_cast<uint8_t*>(&r);
  for (size_t i = 0; i < sizeof r; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
  r.LOG_CODE = code;
  r.day = static_cast<uint8_t>(day);
  r.month = static_cast<uint8_t>(month);
  r.year = static_cast<uint8_t>(year - 2000);
  return r;
}

std::string Hex(const EventRecord& r) { return HexTextFromBytes(&r, sizeof r).substr(2); }

// The record's raw memory image, which is what a day file is expected to hold.
std::string Bytes(const EventRecord& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

class SimEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is made before the server is started with its path.
    std::filesystem::create_directory(events);
    sim = std::make_unique<SimProcess>(dir.Path(), "{}", std::vector<std::string>{"--events", events});
    ASSERT_TRUE(sim->Running());
  }
  // `dir` stays first: `events` is initialised from it, and members are destroyed in reverse, so
  // the server goes before its folder.
  TempDir dir;
  std::string events = dir.File("events");
  std::unique_ptr<SimProcess> sim;
};

TEST_F(SimEvents, RecordsAreAppendedToTheDayFileOfTheirDate) {
  const EventRecord a = MakeEvent(3, 2026, 3, 9, 1);
  const EventRecord b = MakeEvent(4, 2026, 3, 9, 2);
  const EventRecord c = MakeEvent(5, 2026, 3, 10, 3);
  EXPECT_EQ(sim->Control("EVENT " + Hex(a)), "OK " + events + "/20260309.msg");
  EXPECT_EQ(sim->Control("EVENT " + Hex(b)), "OK " + events + "/20260309.msg");
  EXPECT_EQ(sim->Control("EVENT " + Hex(c)), "OK " + events + "/20260310.msg");
  // Plain concatenation: records follow one another in the order sent, with nothing between them.
  EXPECT_EQ(ReadFileBytes(events + "/20260309.msg"), Bytes(a) + Bytes(b));
  EXPECT_EQ(ReadFileBytes(events + "/20260310.msg"), Bytes(c));
}

TEST_F(SimEvents, HalfWrittenRecordIsCompletedLater) {
  const EventRecord a = MakeEvent(3, 2026, 1, 2, 1);
  const EventRecord b = MakeEvent(7, 2026, 1, 2, 9);
  const std::string path = events + "/20260102.msg";
  ASSERT_EQ(sim->Control("EVENT " + Hex(a)), "OK " + path);
  // Writes only the first 37 bytes of the 100-byte record; EVENT-END supplies the other 63.
  ASSERT_EQ(sim->Control("EVENT-BEGIN 37 " + Hex(b)), "OK " + path);
  EXPECT_EQ(ReadFileBytes(path), Bytes(a) + Bytes(b).substr(0, 37));
  // Accepting a whole record now would put it in the middle of the unfinished one.
  EXPECT_EQ(sim->Control("EVENT " + Hex(a)).rfind("ERR", 0), 0u) << "the half record comes first";
  ASSERT_EQ(sim->Control("EVENT-END"), "OK " + path);
  EXPECT_EQ(ReadFileBytes(path), Bytes(a) + Bytes(b));
  // Nothing is pending any more, so a second EVENT-END is an error.
  EXPECT_EQ(sim->Control("EVENT-END").rfind("ERR", 0), 0u);
}

TEST_F(SimEvents, AFragmentLeftInTheDayFileIsCompletedBeforeTheNextRecord) {
  const EventRecord lost = MakeEvent(3, 2026, 1, 2, 1);
  const EventRecord b = MakeEvent(7, 2026, 1, 2, 9);
  const std::string path = events + "/20260102.msg";
  // Stands for a writer that went away after 37 bytes. The file is written directly, so the server
  // has no pending record to finish.
  WriteFileBytes(path, Bytes(lost).substr(0, 37));
  ASSERT_EQ(sim->Control("EVENT " + Hex(b)), "OK " + path);
  // 100 - 37 = 63 fill bytes close the fragment, so the next record starts at offset 100 and the
  // file stays a whole number of records.
  EXPECT_EQ(ReadFileBytes(path), Bytes(lost).substr(0, 37) +
                                     std::string(63, static_cast<char>(kFragmentFill)) + Bytes(b));
}

TEST_F(SimEvents, ARecordTheServerIsWritingIsNotCompletedByAnotherWriter) {
  const EventRecord a = MakeEvent(3, 2026, 1, 2, 1);
  const EventRecord b = MakeEvent(7, 2026, 1, 2, 9);
  const EventRecord client = MakeEvent(20, 2026, 1, 2, 5);
  const std::string path = events + "/20260102.msg";
  ASSERT_EQ(sim->Control("EVENT " + Hex(a)), "OK " + path);
  ASSERT_EQ(sim->Control("EVENT-BEGIN 37 " + Hex(b)), "OK " + path);
  DayFileWriter other;
  int error = 0;
  // A pending record looks just like an abandoned fragment. The other writer must therefore wait,
  // here for 50 ms, and give up with EBUSY instead of filling it.
  EXPECT_FALSE(other.Open(path, std::chrono::milliseconds(50), error));
  EXPECT_EQ(error, EBUSY);
  EXPECT_EQ(ReadFileBytes(path), Bytes(a) + Bytes(b).substr(0, 37));
  ASSERT_EQ(sim->Control("EVENT-END"), "OK " + path);
  // After EVENT-END the file is free again and the client's record lands behind the completed one.
  ASSERT_TRUE(AppendRecordToDayFile(path, client, error)) << error;
  EXPECT_EQ(ReadFileBytes(path), Bytes(a) + Bytes(b) + Bytes(client));
}

TEST_F(SimEvents, BadEventCommandsAreRefusedAndWriteNothing) {
  const EventRecord a = MakeEvent(3, 2026, 1, 2, 1);
  const std::string hex = Hex(a);
  // In turn: 99 bytes, 101 bytes, the right length with digits that are not hex, and split
  // positions 0 and 101, just outside a 100-byte record.
  for (const std::string& line :
       {"EVENT " + hex.substr(0, 198), "EVENT " + hex + "00", "EVENT " + hex.substr(0, 198) + "ZZ",
        "EVENT-BEGIN 0 " + hex, "EVENT-BEGIN 101 " + hex}) {
    EXPECT_EQ(sim->Control(line).rfind("ERR", 0), 0u) << line;
  }
  // A refused command must not even leave an empty day file behind.
  EXPECT_TRUE(std::filesystem::is_empty(events));
}

// Started with neither an event folder nor a database, the server still runs and answers its
// control port, but has to refuse events.
TEST(SimEventsWithoutFolder, EventWithoutFolderOrDatabaseIsAnError) {
  TempDir dir;
  SimProcess sim(dir.Path(), "{}");
  ASSERT_TRUE(sim.Running());
  EXPECT_EQ(sim.Control("EVENT " + Hex(MakeEvent(1, 2026, 1, 1, 0))).rfind("ERR", 0), 0u);
}

}  // namespace
}  // namespace vigil::test
