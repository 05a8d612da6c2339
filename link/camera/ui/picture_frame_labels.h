#pragma once
// String ids of the picture window's buttons.
// A language library carries the same ids with its own texts.
#include <cstdint>

namespace vigil {

enum PictureFrameLabelId : uint32_t {
  IDS_PICTURE_SMALL = 46890,
  IDS_PICTURE_SNAPSHOT = 46891,
  IDS_PICTURE_VIDEO = 46892,
};

}  // namespace vigil
