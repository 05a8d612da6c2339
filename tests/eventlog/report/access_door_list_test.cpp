// The doors and areas the users' access-door report is chosen from.
#include "event_test_data.h"
#include "eventlog/report/access_door_list.h"

#include <gtest/gtest.h>

namespace vigil::test {
namespace {

TEST(AccessDoorList, NamedDoorsOfEveryAreaOrOfAreaZero) {
  TableLookup lookup;
  lookup.areas[0] = "Main";
  lookup.areas[15] = "Annex";
  lookup.doors[{0, 1}] = "Lobby";
  // An empty name counts as no name: door 7 appears in neither list below.
  lookup.doors[{0, 7}] = "";
  lookup.doors[{15, 255}] = "Roof";
  const std::vector<AccessDoorEntry> all = NamedAccessDoors(lookup, true);
  ASSERT_EQ(all.size(), 2u);
  // The area has two digits and the door three, and the door's name is padded with spaces to 20
  // characters.
  EXPECT_EQ(all[0].item, "00:Main.001:Lobby               ");
  EXPECT_EQ(all[1].area, 15);
  EXPECT_EQ(all[1].door, 255);
  EXPECT_EQ(all[1].name, "Roof");
  EXPECT_EQ(all[1].item, "15:Annex.255:Roof                ");
  const std::vector<AccessDoorEntry> areaZero = NamedAccessDoors(lookup, false);
  ASSERT_EQ(areaZero.size(), 1u);
  EXPECT_EQ(areaZero[0].item, "001:Lobby               ");

  const std::vector<wxString> areas = AccessDoorAreas(lookup, true);
  // Areas without a name are listed too, so the position in the list stays the area's number:
  // Annex is at 15.
  ASSERT_EQ(areas.size(), 16u);
  EXPECT_EQ(areas[0], "00:Main");
  EXPECT_EQ(areas[15], "15:Annex");
  EXPECT_EQ(AccessDoorAreas(lookup, false), std::vector<wxString>{"00:Main"});
}

}  // namespace
}  // namespace vigil::test
