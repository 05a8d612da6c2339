// The parking over-stay commands against the stand-in: every command goes to the
// event's own area and node, the settings and slots read back, the gate.
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "link/control/parking_control.h"
#include "platform/profile.h"

namespace vigil::test {
namespace {

// Area 0 node 1 is a car park too, with other data: a command that went there would show.
const char* kParkingNetwork = R"({"areas": [
  {"area": 0, "nodes": [{"node": 1, "family": 5,
     "parking": {"allow": 40, "stay_control": false, "slots": {"1": [1, 1]}}}]},
  {"area": 3, "nodes": [{"node": 9, "family": 5,
     "parking": {"allow": 3, "stay_control": true,
                 "slots": {"0": [2, 17], "7": [4, 0], "300": [12, 250], "511": [1, 254]}}}]}]})";

// Runs the parking calls against a simulated network whose two car parks hold different data, and
// checks the values returned, the state the simulator reports and the frames it received. A read
// fetches the settings first and then the slots in blocks, so a cancelled read can leave new
// settings beside old slots. The profile test needs no simulator.
class ParkingTest : public ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    StartSim(kParkingNetwork);
  }
  // Every frame the stand-in received went to area 3, node 9.
  void ExpectOnlyArea3Node9() {
    for (const std::string& frame : Frames()) {
      // The node digits end at position 14; a shorter frame would make the substr calls below
      // compare nothing useful or throw.
      ASSERT_GE(frame.size(), 14u);
      EXPECT_EQ(frame.substr(0, 9), "FF005AA53") << frame;  // extended frame, area 3
      EXPECT_EQ(frame.substr(12, 2), "09") << frame;        // node 9
    }
  }
  const ParkingTarget kEventTarget{3, 9, 2};
};

TEST_F(ParkingTest, OverStayEventReadsAndCommandsItsOwnController) {
  ParkingControl control(*client);
  ParkingSettings settings;
  ParkingSlots slots;
  ASSERT_TRUE(control.ReadParking(kEventTarget, settings, slots));
  EXPECT_EQ(settings.allowMinutes, 5) << "an allowed stay of 3 shows as 5";
  EXPECT_EQ(settings.stayControlRadio, 0);
  const auto rows =
      ParkingRows(slots, [](int address) { return wxString::Format("U%d", address); });
  // Four slots are configured as taken and free ones give no row. A row's number is 10000 plus the
  // slot index, so slot 300 becomes 10300, and the callback gets that same number.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].number, "10000");
  EXPECT_EQ(rows[0].name, "U10000");
  EXPECT_EQ(rows[0].station, "002");
  EXPECT_EQ(rows[0].time, "17");
  EXPECT_EQ(rows[1].time, "0") << "a slot with time 0 is a car";
  EXPECT_EQ(rows[2].number, "10300");
  EXPECT_EQ(rows[3].number, "10511");

  settings.allowMinutes = 30;
  // The radio value is inverted: stay control that is on reads as 0, and writing 1 turns it off,
  // which the simulator reports as the 0 in "30/0".
  settings.stayControlRadio = 1;
  ASSERT_TRUE(control.WriteParkingSettings(kEventTarget, settings));
  ASSERT_TRUE(control.OpenGate(kEventTarget));
  EXPECT_EQ(NodeValue(3, 9, "park"), "30/0");
  EXPECT_EQ(NodeValue(3, 9, "gate"), "1:2");
  EXPECT_EQ(NodeValue(0, 1, "park"), "40/0");
  EXPECT_EQ(NodeValue(0, 1, "gate"), "");
  ExpectOnlyArea3Node9();
  // 00B is the length, 11 bytes, counted from the node byte 09 to the end.
  EXPECT_EQ(Frames().back(),
            "FF005AA5300B09300100640003022184"
            "00");
}

TEST_F(ParkingTest, CancelledReadLeavesTheSlotsAndStopsThere) {
  // These two are used up in order: the settings query is answered, the next one is not.
  ASSERT_EQ(sim->Control("MISBEHAVE normal"), "OK");
  ASSERT_EQ(sim->Control("MISBEHAVE noreply"), "OK");  // the first block
  ParkingControl control(*client);
  ParkingSettings settings;
  ParkingSlots slots;
  // A marker: slot 4 must keep 9 and slot 0 must stay free, although the simulator holds a 17
  // there.
  slots.time[4] = 9;
  EXPECT_FALSE(control.ReadParking(kEventTarget, settings, slots));
  EXPECT_EQ(settings.allowMinutes, 5) << "the settings read so far stay";
  EXPECT_EQ(slots.time[4], 9);
  EXPECT_EQ(slots.time[0], kParkingFree);
  EXPECT_EQ(Frames().size(), 2u);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].style & MB_BUTTON_MASK, unsigned(MB_RETRYCANCEL));
}

TEST(ParkingProfile, DefaultsAndWrittenValues) {
  TempDir dir;
  Profile profile(wxString::FromUTF8(dir.File("profile.conf")));
  EXPECT_EQ(ReadParkingProfile(profile), (ParkingSettings{15, 1}));
  WriteParkingProfile(profile, {25, 0});
  EXPECT_EQ(profile.GetProfileInt("Settings", "CARPARK_AllowTime", 0), 25);
  // The fallback 9 differs from the written 0, so a missing key would show.
  EXPECT_EQ(profile.GetProfileInt("Settings", "CARPARK_AllowTimeDIS", 9), 0);
  EXPECT_EQ(ReadParkingProfile(profile), (ParkingSettings{25, 0}));
}

}  // namespace
}  // namespace vigil::test
