/*
 * Looks up or adds site codes in the fixed slot array and cuts it into pieces of at most four
 * codes.
 */
#include "access/readercard/reader_site_table.h"

#include "link/download/download_bytes.h"

namespace vigil {

int ReaderSiteTable::FindOrAddSlot(uint16_t site) {
  int candidate = -1;
  for (int s = 0; s < kReaderSiteSlots; ++s) {
    // The search runs past free slots, because the site may already sit in a later one.
    if (codes[s] == site) return s;
    if (codes[s] == 0) candidate = s;
  }
  if (candidate < 0) return -1;
  codes[candidate] = site;
  m_changed = true;
  return candidate;
}

std::vector<uint8_t> ReaderSiteTable::Bytes(int first) const {
  std::vector<uint8_t> out;
  for (int s = first; s < first + 4 && s < kReaderSiteSlots; ++s) Put16(out, codes[s]);
  return out;
}

}  // namespace vigil
