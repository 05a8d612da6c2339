#pragma once
// String ids of the parking over-stay dialog's caption, labels and buttons.
// A language library carries the same ids with its own texts.
#include <cstdint>

namespace vigil {

enum CarStayLabelId : uint32_t {
  IDS_CARSTAY_PARKING = 46860,
  IDS_CARSTAY_ENABLED = 46861,
  IDS_CARSTAY_DISABLED = 46862,
  IDS_CARSTAY_ALLOW_PASSAGE_AND_OPEN_THE_GATE = 46863,
  IDS_CARSTAY_STAY_CONTROL = 46864,
  IDS_CARSTAY_EXIT = 46865,
  IDS_CARSTAY_AREA = 46866,
  IDS_CARSTAY_NODE = 46867,
  IDS_CARSTAY_ENTRY = 46868,
  IDS_CARSTAY_STAYED = 46869,
  IDS_CARSTAY_ALLOWED = 46870,
};

}  // namespace vigil
