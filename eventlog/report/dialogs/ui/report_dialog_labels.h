#pragma once
// String ids of the report title and door-monitor format dialogs' captions and labels.
// A language library carries the same ids with its own texts.
#include <cstdint>

namespace vigil {

enum ReportDialogLabelId : uint32_t {
  IDS_REPORTTITLE_CAPTION = 46780,
  IDS_REPORTTITLE_GREGORIAN = 46781,
  IDS_REPORTTITLE_ROC = 46782,
  IDS_DOORMONITOR_CAPTION = 46783,
  IDS_DOORMONITOR_READERS = 46784,
  IDS_REPORTTITLE_TIME = 46785,
};

}  // namespace vigil
