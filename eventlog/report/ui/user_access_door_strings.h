#pragma once
// String table ids of the users' access-door report dialog. A language library carries
// the same ids with its own texts.
#include <cstdint>

namespace vigil {

enum UserAccessDoorStringId : uint32_t {
  IDS_ACCESSDOOR_CAPTION = 44210,
  IDS_ACCESSDOOR_BY_DEPARTMENT = 44211,
  IDS_ACCESSDOOR_BY_RANGE = 44212,
  IDS_ACCESSDOOR_BY_DOOR = 44213,
  IDS_ACCESSDOOR_BY_AREA = 44214,
  IDS_ACCESSDOOR_DOORS_SHOWN = 44215,
  IDS_ACCESSDOOR_CONDITION = 44216,
  IDS_ACCESSDOOR_TO = 44204,  // shared with the swipe check
};

}  // namespace vigil
