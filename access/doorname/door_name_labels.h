#pragma once
// String ids of the door-name editor's buttons and of its entry dialog.
// A language library carries the same ids with its own texts.
#include <cstdint>

namespace vigil {

enum DoorNameLabelId : uint32_t {
  IDS_DOORNAME_ADD = 46100,
  IDS_DOORNAME_RENAME = 46101,
  IDS_DOORNAME_REMOVE = 46102,
  IDS_DOORNAME_ENTRY_CAPTION = 46103,
  IDS_DOORNAME_ENTRY_AREA = 46104,
  IDS_DOORNAME_ENTRY_DOOR = 46105,
  IDS_DOORNAME_ENTRY_NAME = 46106,
};

}  // namespace vigil
