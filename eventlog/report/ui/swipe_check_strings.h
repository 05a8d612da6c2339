#pragma once
// String table ids of the swipe check dialog. A language library carries the same ids
// with its own texts.
#include <cstdint>

namespace vigil {

enum SwipeCheckStringId : uint32_t {
  IDS_SWIPECHECK_CAPTION = 44200,
  IDS_SWIPECHECK_NOT_SWIPED = 44201,
  IDS_SWIPECHECK_LAST_SWIPE = 44202,
  IDS_SWIPECHECK_RANGE = 44203,
  IDS_SWIPECHECK_TO = 44204,
  IDS_SWIPECHECK_DAY = 44205,
  IDS_SWIPECHECK_TIME_LIMIT = 44206,
  IDS_SWIPECHECK_KIND = 44207,
  IDS_SWIPECHECK_OPEN_ERROR = 44208,
};

}  // namespace vigil
