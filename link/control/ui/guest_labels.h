#pragma once
// String ids of the guest window's list columns and button.
// A language library carries the same ids with its own texts.
#include <cstdint>

namespace vigil {

enum GuestLabelId : uint32_t {
  IDS_GUEST_INDEX = 46880,
  IDS_GUEST_TIME = 46881,
  IDS_GUEST_DETAILS = 46882,
};

}  // namespace vigil
