#pragma once
// String ids of the access-status dialog's caption, labels, legend and buttons.
// A language library carries the same ids with its own texts.
#include <cstdint>

namespace vigil {

enum CardAntiLabelId : uint32_t {
  IDS_CARDANTI_CAPTION = 46330,
  IDS_CARDANTI_NODE = 46331,
  IDS_CARDANTI_BLOCK = 46332,
  IDS_CARDANTI_ZONE = 46333,
  IDS_CARDANTI_CARDS_INSIDE = 46334,
  IDS_CARDANTI_FREE_SPACES = 46335,
  IDS_CARDANTI_INSIDE = 46336,
  IDS_CARDANTI_OUTSIDE = 46337,
  IDS_CARDANTI_INITIAL = 46338,
  IDS_CARDANTI_READ = 46339,
  IDS_CARDANTI_WRITE = 46340,
  IDS_CARDANTI_RESET = 46341,
  IDS_CARDANTI_EXIT = 46342,
};

}  // namespace vigil
