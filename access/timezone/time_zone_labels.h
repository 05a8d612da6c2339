#pragma once
// String ids of the time-zone editor's labels and buttons.
// A language library carries the same ids with its own texts.
#include <cstdint>

namespace vigil {

enum TimeZoneLabelId : uint32_t {
  IDS_TIMEZONE_HOLIDAY = 46160,
  IDS_TIMEZONE_ZONE = 46161,
  IDS_TIMEZONE_LINK = 46162,
  IDS_TIMEZONE_BEGIN = 46163,
  IDS_TIMEZONE_END = 46164,
  IDS_TIMEZONE_AREA = 46165,
  IDS_TIMEZONE_NODE = 46166,
  IDS_TIMEZONE_ZONE_FILE = 46167,
  IDS_TIMEZONE_DOWNLOAD = 46168,
};

}  // namespace vigil
