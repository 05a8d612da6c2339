#pragma once
// String ids of the pop-up picture table's caption and buttons.
// A language library carries the same ids with its own texts.
#include <cstdint>

namespace vigil {

enum PopTblLabelId : uint32_t {
  IDS_POPTBL_CAPTION = 46700,
  IDS_POPTBL_CHOOSE_PLAN = 46701,
  IDS_POPTBL_ADD = 46702,
};

}  // namespace vigil
