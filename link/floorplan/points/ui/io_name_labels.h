#pragma once
// String ids of the I/O point name editor's caption, label and buttons.
// A language library carries the same ids with its own texts.
#include <cstdint>

namespace vigil {

enum IoNameLabelId : uint32_t {
  IDS_IONAME_CAPTION = 46720,
  IDS_IONAME_RANGE = 46721,
  IDS_IONAME_SAVE = 46722,
  IDS_IONAME_EXIT = 46723,
  IDS_IONAME_NODE = 46724,
};

}  // namespace vigil
