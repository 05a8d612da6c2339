#pragma once
// String ids of the field-group dialog's check boxes, labels and buttons.
// A language library carries the same ids with its own texts.
#include <cstdint>

namespace vigil {

enum FieldGroupLabelId : uint32_t {
  IDS_FIELDGROUP_FIRST = 46500,  // the eleven field groups in the dialog's order: 46500 to 46510
  IDS_FIELDGROUP_START = 46511,
  IDS_FIELDGROUP_END = 46512,
  IDS_FIELDGROUP_CONFIRM = 46513,
};

}  // namespace vigil
