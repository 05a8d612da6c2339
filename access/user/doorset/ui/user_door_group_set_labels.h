#pragma once
// String ids of the user's own door set window's buttons and its time-zone dialog.
// A language library carries the same ids with its own texts.
#include <cstdint>

namespace vigil {

enum DoorSetLabelId : uint32_t {
  IDS_DOORSET_MODIFY_ZONE = 46740,
  IDS_DOORSET_CLEAR_ALL = 46741,
  IDS_DOORSET_COPY = 46742,
  IDS_DOORSET_PASTE = 46743,
  IDS_DOORSET_EXIT = 46744,
  IDS_DOORSET_TIME_ZONE = 46745,
};

}  // namespace vigil
