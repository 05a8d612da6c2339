#pragma once
// String ids of the text conversion dialog's labels.
// A language library carries the same ids with its own texts.
#include <cstdint>

namespace vigil {

enum TextConvertLabelId : uint32_t {
  IDS_TEXTCONVERT_START_DATE = 46760,
  IDS_TEXTCONVERT_END_DATE = 46761,
};

}  // namespace vigil
