// The double click on an event row: which rows name a user for the user and card
// editor, and which carry a camera picture, read from the row's texts.
#include "eventlog/report/event_row_click.h"

#include <gtest/gtest.h>

#include <array>

namespace vigil {
namespace {

// Stands in for the list's row: called with a column it gives that cell's text, and an empty text
// from column 11 on.
struct Row {
  std::array<wxString, 11> cells;
  wxString operator()(int column) const { return column < 11 ? cells[size_t(column)] : wxString(); }
};

Row EventRow(const wxString& eventText, const wxString& user = "0012", const wxString& camera = "[02]",
             const wxString& index = "987654321012") {
  // The user number is in column 3, the name in 4, the event text in 8, the camera in 9 and the
  // record index in 10.
  return Row{{"1", "08:15:30", "Front", user, "Anna", "", "", "", eventText, camera, index}};
}

TEST(EventRowClick, EventValueIsReadFromTwoCharacters) {
  EXPECT_EQ(EventTextValue("(M04)Access granted"), 4);
  // Only the two characters after "(M" count, so 108 is read as 10.
  EXPECT_EQ(EventTextValue("(M108)Card swiped"), 10);
  EXPECT_EQ(EventTextValue("(M3"), std::nullopt);
  EXPECT_EQ(EventTextValue("(A04)Alarm"), std::nullopt);
  EXPECT_TRUE(IsUserEventValue(10));
  EXPECT_TRUE(IsUserEventValue(41));
  EXPECT_FALSE(IsUserEventValue(2));
  EXPECT_FALSE(IsUserEventValue(12));
}

TEST(EventRowClick, WhatEachRowAsksFor) {
  const struct {
    const char* name;
    Row row;
    std::optional<int> user;
    bool picture;
    wxString caption;
  } cases[] = {
      {"user event", EventRow("(M04)Access granted"), 12, true, "Anna"},
      {"(M108) counts as 10, a user event", EventRow("(M108)Card"), 12, true, "Anna"},
      {"door event: the picture only", EventRow("(M02)Door open"), std::nullopt, true, "(M02)Door open"},
      {"user not a number: nothing at all", EventRow("(M04)Access granted", "abc"), std::nullopt, false, ""},
      {"user beyond the user file: nothing", EventRow("(M04)Access granted", "0100"), std::nullopt, false, ""},
      {"no bracketed camera: no picture", EventRow("(M04)Access granted", "0012", "02"), 12, false, ""},
      {"three-digit camera: no picture", EventRow("(M04)Access granted", "0012", "[123]"), 12, false, ""},
      {"other event: nothing", EventRow("(M12)Alarm"), std::nullopt, false, ""},
      {"not an event text: nothing", EventRow("Operator login"), std::nullopt, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // With 100 users the highest valid number is 99: "0012" gives user 12, while "0100" is
    // refused.
    const EventRowClick click = ReadEventRowClick(c.row, 100);
    EXPECT_EQ(click.user, c.user);
    // An assertion, because the lines below dereference the picture.
    ASSERT_EQ(click.picture.has_value(), c.picture);
    if (!c.picture) continue;
    EXPECT_EQ(click.picture->hour, 8);
    EXPECT_EQ(click.picture->minute, 15);
    EXPECT_EQ(click.picture->second, 30);
    EXPECT_EQ(click.picture->camera, 2);
    // This index does not fit in 32 bits, so a narrower type on the way would change it.
    EXPECT_EQ(click.picture->recordIndex, 987654321012u);
    // A user event is captioned with the name from the row, a door event with its own event text.
    EXPECT_EQ(click.picture->caption, c.caption);
  }
}

}  // namespace
}  // namespace vigil
