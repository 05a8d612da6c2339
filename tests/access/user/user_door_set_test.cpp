// A user's own door set over the record store: the named doors listed with the user's
// zones, check marks stored, zones changed, Copy, Paste and Clear all.
#include "access/user/doorset/user_door_set.h"
#include "user_editor_fixture.h"

namespace vigil::test {
namespace {

class UserDoorSetTest : public UserEditorTest {
 protected:
  void SetUp() override {
    UserEditorTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(m_store.InitDoorMap(Conn()));
    m_store.SetDoorName(0, 1, "Front");
    m_store.SetDoorName(0, 9, "Back");
    m_store.SetDoorName(3, 200, "Gate");
    for (size_t a = 0; a < m_areas.size(); ++a) m_areas[a] = wxString::Format("Area%zu", a);
  }
  // Stores a set for `user` with the doors and zones given.
  void PutSet(int user, std::initializer_list<std::tuple<int, int, int>> doors, uint16_t flag = 0) {
    UserDoorGroupSet* set = m_store.GetUserDoorGroupSet(Conn(), user);
    ASSERT_NE(set, nullptr);
    *set = UserDoorGroupSet{};
    for (const auto& [area, door, zone] : doors) {
      set->doorBits[area * 32 + door / 8] |= uint8_t(1u << (door % 8));
      set->zone[area * 256 + door] = uint8_t(zone);
    }
    set->wFlag = flag;
    ASSERT_EQ(m_store.SaveUserDoorGroupSet(Conn()), 1);
  }
  UserDoorGroupSet StoredSet(int user) { return *m_store.GetUserDoorGroupSet(Conn(), user); }
  // The area names as the test holds them when the list is built.
  AreaNamesFn Areas() {
    return [this] { return m_areas; };
  }
  AreaNames m_areas;
};

TEST_P(UserDoorSetTest, ListsTheNamedDoorsWithTheUsersZones) {
  PutSet(42, {{0, 1, 5}, {3, 200, 70}, {5, 5, 9}});
  UserDoorSet doorSet(m_store, Conn(), Areas(), 42);
  const std::vector<DoorSetLine> lines = doorSet.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "00.001 Area0.Front      Zone(0005)");
  EXPECT_TRUE(lines[0].checked);
  EXPECT_EQ(lines[1].text, "00.009 Area0.Back       Zone(Free)");
  EXPECT_FALSE(lines[1].checked);
  EXPECT_EQ(lines[2].text, "03.200 Area3.Gate       Zone(Free)");  // zone 70 counts as free
  EXPECT_EQ(doorSet.ZoneOfEntry(2), 0);
}

// The area names are those of the moment the list is built: a network table loaded
// again shows its names at the next build.
TEST_P(UserDoorSetTest, TheListTakesTheAreaNamesAsTheyAreNow) {
  PutSet(42, {{3, 200, 5}});
  UserDoorSet doorSet(m_store, Conn(), Areas(), 42);
  EXPECT_EQ(doorSet.Lines()[2].text, "03.200 Area3.Gate       Zone(0005)");
  m_areas[3] = "North";
  EXPECT_EQ(doorSet.Lines()[2].text, "03.200 North.Gate       Zone(0005)");
}

TEST_P(UserDoorSetTest, ChecksAndZonesAreStoredDoorsWithoutANameKeepTheirs) {
  PutSet(42, {{0, 1, 5}, {5, 5, 9}});
  UserDoorSet doorSet(m_store, Conn(), Areas(), 42);
  ASSERT_EQ(doorSet.ApplyChecks({false, true, true}), 1);
  UserDoorGroupSet set = StoredSet(42);
  EXPECT_FALSE(DoorSetHasDoor(set, 0, 1));
  EXPECT_TRUE(DoorSetHasDoor(set, 0, 9));
  EXPECT_TRUE(DoorSetHasDoor(set, 3, 200));
  EXPECT_TRUE(DoorSetHasDoor(set, 5, 5));  // no name: kept with its zone
  EXPECT_EQ(DoorSetZone(set, 5, 5), 9);

  ASSERT_EQ(doorSet.SetZone(2, 63, {true, true, true}), 1);
  set = StoredSet(42);
  EXPECT_EQ(DoorSetZone(set, 3, 200), 63);
  EXPECT_TRUE(DoorSetHasDoor(set, 0, 1));
}

TEST_P(UserDoorSetTest, CopyPasteAndClearAll) {
  PutSet(1, {{0, 1, 5}}, 0x8000);
  PutSet(2, {{0, 9, 7}});
  UserDoorSet doorSet(m_store, Conn(), Areas(), 1);
  // Paste without a Copy puts the first user's set as it was when the window opened.
  doorSet.SetUser(2);
  ASSERT_EQ(doorSet.Paste(), 1);
  UserDoorGroupSet set = StoredSet(2);
  EXPECT_TRUE(DoorSetHasDoor(set, 0, 1));
  EXPECT_FALSE(DoorSetHasDoor(set, 0, 9));
  EXPECT_EQ(set.wFlag, 0x8000);

  ASSERT_EQ(doorSet.Copy({true, true, false}), 1);  // stores the shown checks first
  doorSet.SetUser(3);
  ASSERT_EQ(doorSet.Paste(), 1);
  set = StoredSet(3);
  EXPECT_TRUE(DoorSetHasDoor(set, 0, 9));
  EXPECT_EQ(DoorSetZone(set, 0, 1), 5);

  ASSERT_EQ(doorSet.ClearAll(), 1);
  set = StoredSet(3);
  EXPECT_EQ(set.wFlag, 0);
  EXPECT_FALSE(DoorSetHasDoor(set, 0, 9));
  EXPECT_EQ(DoorSetZone(set, 0, 1), 0);

  doorSet.SetUser(kUsers);  // outside the capacity: no set to store
  EXPECT_EQ(doorSet.ApplyChecks({true, true, true}), -1);
  EXPECT_TRUE(m_messages.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, UserDoorSetTest, ::testing::Values(StoreMode::kFiles, StoreMode::kSql), ModeName);

}  // namespace
}  // namespace vigil::test
