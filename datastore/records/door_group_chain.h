#pragma once
// The chain of linked door groups: a group, then the group its link names, and so on.
// Every reader of the chain walks it here, so all of them read the link byte alike.
#include "datastore/records/record_door_group.h"

#include <bitset>

namespace vigil {

// Calls `visit(record)` for each group of the chain that starts at `start`, in order, and
// gives true as soon as `visit` does. Gives false when the chain ends first: at a link of
// 0, at a group met before, at a group `read(group)` cannot give (a null pointer), and at
// a start outside 0-255. The link is bits 0-6 of byte 0; bit 7 is the group's holiday
// flag and never part of the link. `read` may hand out a cache that its next call
// overwrites: the record is used only before the next group is read.
template <class Read, class Visit>
bool WalkDoorGroupChain(unsigned start, Read&& read, Visit&& visit) {
  std::bitset<kDoorGroupCount> seen;
  for (unsigned group = start; group < unsigned(kDoorGroupCount) && !seen[group];) {
    seen[group] = true;
    const AreaDoorGroupRecord* record = read(group);
    if (!record) return false;
    if (visit(*record)) return true;
    group = record->linkHoliday & kDoorGroupLinkMask;
    if (group == 0) return false;
  }
  return false;
}

}  // namespace vigil
