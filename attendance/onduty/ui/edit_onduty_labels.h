#pragma once
// String ids of the attendance-record dialog's labels and buttons.
// A language library carries the same ids with its own texts.
#include <cstdint>

namespace vigil {

enum OnDutyLabelId : uint32_t {
  IDS_ONDUTY_CARD = 46550,
  IDS_ONDUTY_HOURS = 46551,
  IDS_ONDUTY_LEAVE1 = 46552,
  IDS_ONDUTY_LEAVE2 = 46553,
  IDS_ONDUTY_LOCKED = 46554,
  IDS_ONDUTY_AUTO = 46555,
  IDS_ONDUTY_TIME_FIRST = 46560,  // the nine times' labels in the form's order: 46560 to 46568
};

}  // namespace vigil
