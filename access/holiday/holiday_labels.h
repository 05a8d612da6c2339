#pragma once
// String ids of the holiday editor's labels and buttons.
// A language library carries the same ids with its own texts.
#include <cstdint>

namespace vigil {

enum HolidayLabelId : uint32_t {
  IDS_HOLIDAY_LOAD_DUTY = 46132,
  IDS_HOLIDAY_SAVE_DUTY = 46133,
  IDS_HOLIDAY_WEEKDAY_FIRST = 46140,  // the calendar's Sunday to Saturday: 46140 to 46146
};

}  // namespace vigil
