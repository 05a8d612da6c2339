// `vigilserver-sim inject` against a running stand-in: named events reach the day file
// with the fields a controller would report, the control port is found by option, file
// or environment, and every refusal is an exit status with a message.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "datastore/records/event_record.h"
#include "sim_process.h"
#include "test_support.h"

namespace vigil::test {
namespace {

class SimInject : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::mkdir(Events().c_str(), 0755), 0);
    sim = std::make_unique<SimProcess>(dir.Path(), "{}", std::vector<std::string>{"--events", Events()});
    ASSERT_TRUE(sim->Running());
  }
  std::string Events() const { return dir.File("events"); }

  // The records of today's day file (none when there is no such file).
  std::vector<EventRecord> TodaysRecords() const {
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    char name[32];
    std::strftime(name, sizeof name, "/%Y%m%d.msg", &today);
    struct stat st {};
    if (::stat((Events() + name).c_str(), &st) != 0) return {};  // no event written today
    const std::string bytes = ReadFileBytes(Events() + name);
    std::vector<EventRecord> records(bytes.size() / sizeof(EventRecord));
    if (!records.empty()) std::memcpy(records.data(), bytes.data(), records.size() * sizeof(EventRecord));
    EXPECT_EQ(bytes.size() % sizeof(EventRecord), 0u);
    return records;
  }

  TempDir dir;
  std::unique_ptr<SimProcess> sim;
};

uint8_t At(const EventRecord& r, size_t offset) { return reinterpret_cast<const uint8_t*>(&r)[offset]; }

TEST_F(SimInject, SwipeAndAlarmReachTheDayFileAsControllerEvents) {
  const InjectRun run = RunInject({"--control-file", sim->ControlFile(), "--swipe", "3", "17", "258",
                                   "--alarm", "3", "18"},
                                  dir.Path());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("2 events written"), std::string::npos) << run.output;
  const std::vector<EventRecord> records = TodaysRecords();
  ASSERT_EQ(records.size(), 2u);

  const EventRecord& swipe = records[0];
  EXPECT_EQ(swipe.LOG_TYPE, 1);
  EXPECT_EQ(swipe.LOG_CODE, 11);
  EXPECT_EQ(swipe.AREA_CODE, 3);
  EXPECT_EQ(swipe.CTL_NODE, 17);
  EXPECT_EQ(swipe.node, 17);
  EXPECT_EQ(At(swipe, event_offset::USER_ADDR), 1);      // 258, high byte first
  EXPECT_EQ(At(swipe, event_offset::USER_ADDR + 1), 2);
  EXPECT_EQ(At(swipe, event_offset::DOORNO), 17);

  const EventRecord& alarm = records[1];
  EXPECT_EQ(alarm.LOG_TYPE, 1);
  EXPECT_EQ(alarm.LOG_CODE, 17);
  EXPECT_EQ(alarm.AREA_CODE, 3);
  EXPECT_EQ(alarm.CTL_NODE, 18);
}

// The control port found each way; a burst alone is swipes by users 1 to N, and with a
// named event repeats it.
TEST_F(SimInject, ControlPortByOptionEnvironmentOrWorkingFolderAndBursts) {
  const std::string address = "127.0.0.1:" + std::to_string(sim->ControlPort());
  InjectRun run = RunInject({"--control", address, "--burst", "40"}, dir.Path());
  ASSERT_EQ(run.status, 0) << run.output;
  run = RunInject({"--swipe", "0", "1", "7", "--burst", "3"}, dir.Path(), address);
  ASSERT_EQ(run.status, 0) << run.output;
  // The stand-in wrote vigilserver-sim.control into this folder: found without options.
  run = RunInject({"--alarm", "0", "2"}, dir.Path());
  ASSERT_EQ(run.status, 0) << run.output;

  const std::vector<EventRecord> records = TodaysRecords();
  ASSERT_EQ(records.size(), 44u);
  for (int n = 0; n < 40; ++n) {
    EXPECT_EQ(records[n].LOG_CODE, 11);
    EXPECT_EQ(At(records[n], event_offset::USER_ADDR + 1), n + 1) << "burst event " << n;
  }
  for (int n = 40; n < 43; ++n) EXPECT_EQ(At(records[n], event_offset::USER_ADDR + 1), 7);
  EXPECT_EQ(records[43].LOG_CODE, 17);
}

TEST_F(SimInject, RefusalsAreAnExitStatusWithAMessageAndWriteNothing) {
  TempDir empty;
  struct Case {
    std::vector<std::string> args;
    std::string folder;
    int status;
    const char* says;
  };
  const std::string control = sim->ControlFile();
  const Case cases[] = {
      {{"--control-file", control}, dir.Path(), 2, "name an event"},
      {{"--control-file", control, "--swipe", "0", "0", "1"}, dir.Path(), 2, "--swipe takes"},
      {{"--control-file", control, "--swipe", "16", "1", "1"}, dir.Path(), 2, "--swipe takes"},
      {{"--control-file", control, "--alarm", "0"}, dir.Path(), 2, "--alarm takes"},
      {{"--control-file", control, "--burst", "0"}, dir.Path(), 2, "--burst takes"},
      {{"--control-file", control, "--bogus"}, dir.Path(), 2, "unknown option --bogus"},
      {{"--control", "nowhere", "--alarm", "0", "1"}, dir.Path(), 2, "--control takes HOST:PORT"},
      {{"--alarm", "0", "1"}, empty.Path(), 1, "cannot read the control address"},
  };
  for (const Case& c : cases) {
    const InjectRun run = RunInject(c.args, c.folder);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
  EXPECT_TRUE(TodaysRecords().empty());

  // A stand-in that has nowhere to write events refuses them.
  TempDir other;
  SimProcess bare(other.Path(), "{}");
  ASSERT_TRUE(bare.Running());
  const InjectRun run = RunInject({"--control-file", bare.ControlFile(), "--swipe", "0", "1", "1"}, other.Path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("refused event 1 of 1: ERR no event folder"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace vigil::test
