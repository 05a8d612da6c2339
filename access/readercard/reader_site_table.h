#pragma once
// The 48 site codes of an older reader's card memory, as a write builds them: a slot
// whose code is 0 is free; a new site code takes the free slot with the highest index.
#include <cstdint>
#include <vector>

#include "access/readercard/reader_card_frames.h"

namespace vigil {

class ReaderSiteTable {
 public:
  // The slot of `site`; a site not yet there goes into the last free slot (the table
  // then counts as changed). -1 when it is not there and no slot is free.
  int FindOrAddSlot(uint16_t site);
  bool Changed() const { return m_changed; }
  // The codes of slots `first` to `first` + 3, for a write-back of 8 bytes.
  std::vector<uint8_t> Bytes(int first) const;

  uint16_t codes[kReaderSiteSlots] = {};

 private:
  bool m_changed = false;
};

}  // namespace vigil
