#pragma once
// String ids of the door-group editor's labels.
// A language library carries the same ids with its own texts.
#include <cstdint>

namespace vigil {

enum DoorGroupLabelId : uint32_t {
  IDS_DOORGROUP_GROUP = 46120,
  IDS_DOORGROUP_LINK = 46121,
};

}  // namespace vigil
