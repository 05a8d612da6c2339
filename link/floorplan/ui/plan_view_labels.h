#pragma once
// String ids of a plan's context menu of a reader object.
// A language library carries the same ids with its own texts.
#include <cstdint>

namespace vigil {

enum PlanViewLabelId : uint32_t {
  IDS_PLAN_STOP_OUTPUT = 46360,
  IDS_PLAN_MOMENTARY_OPEN = 46361,
  IDS_PLAN_CONTINUOUS_OPEN = 46362,
  IDS_PLAN_ARM = 46363,
  IDS_PLAN_DISARM = 46364,
};

}  // namespace vigil
