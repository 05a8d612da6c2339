#pragma once
// String ids of the reader card-data dialog's caption, labels, card-data kinds and buttons.
// A language library carries the same ids with its own texts.
#include <cstdint>

namespace vigil {

enum ReaderCardLabelId : uint32_t {
  IDS_READERCARD_CAPTION = 46520,
  IDS_READERCARD_RANGE = 46521,
  IDS_READERCARD_WRITE = 46522,
  IDS_READERCARD_READ = 46523,
  IDS_READERCARD_START = 46524,
  IDS_READERCARD_CANCEL = 46525,
  IDS_READERCARD_KIND_FIRST = 46530,  // the ten card-data kinds: 46530 to 46539
  IDS_READERCARD_LAN_BASE = 46526,
  IDS_READERCARD_CONTROLLER_TYPE = 46527,
};

}  // namespace vigil
