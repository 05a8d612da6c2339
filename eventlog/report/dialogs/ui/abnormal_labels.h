#pragma once
// String ids of the abnormal-event rules dialog's caption and check boxes.
// A language library carries the same ids with its own texts.
#include <cstdint>

namespace vigil {

enum AbnormalLabelId : uint32_t {
  IDS_ABNORMAL_CAPTION = 46600,
  IDS_ABNORMAL_PERIOD = 46601,
  IDS_ABNORMAL_ZONE_FIRST = 46602,  // zones A to D: 46602 to 46605
  IDS_ABNORMAL_INVALID_CARD = 46610,
  IDS_ABNORMAL_EXPIRY = 46611,
  IDS_ABNORMAL_OPEN_TOO_LONG = 46612,
  IDS_ABNORMAL_FORCE_OPEN = 46613,
  IDS_ABNORMAL_FP_ERROR = 46614,
  IDS_ABNORMAL_OFF_LINE = 46615,
  IDS_ABNORMAL_INTERVAL = 46616,
};

}  // namespace vigil
