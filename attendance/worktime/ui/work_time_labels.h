#pragma once
// String ids of the work-time editor's labels.
// A language library carries the same ids with its own texts.
#include <cstdint>

namespace vigil {

enum WorkTimeLabelId : uint32_t {
  IDS_WORKTIME_SHIFT = 46200,
  IDS_WORKTIME_FLEX = 46201,
  IDS_WORKTIME_FIELD_FIRST = 46202,  // on duty, lunch begins, lunch ends, off duty, overtime begins: 46202 to 46206
  IDS_WORKTIME_COPY_TIP = 46207,
  IDS_WORKTIME_PASTE_TIP = 46208,
};

}  // namespace vigil
