/*
 * Remembers user records by blocks of 1000 addresses in front of another lookup. Address 2345
 * belongs to block 2, slot 345; the first miss in a block reads one user, and the next miss walks
 * the block from 2000 to 2999. The other questions are passed on without being remembered.
 */
#include "attendance/export/punch_user_blocks.h"

namespace vigil {

// The mark is set before the walk, so a walk that fails or leaves gaps is not repeated. Users it
// did not give are then read one at a time by ReadUser.
void PunchUserBlocks::Walk(Block& block, int first) {
  block.walked = true;
  m_lookup.ForUsers(first, first + kBlockUsers - 1, [&block, first](int user, const UserRecord& rec) {
    block.users[size_t(user - first)] = rec;
    block.kept[size_t(user - first)] = true;
  });
}

bool PunchUserBlocks::ReadUser(int address, UserRecord& rec) {
  // A negative address would give a negative remainder and thus an impossible slot, so it bypasses
  // the blocks.
  if (address < 0) return m_lookup.ReadUser(address, rec);
  Block& block = m_blocks[address / kBlockUsers];
  const size_t slot = size_t(address % kBlockUsers);
  // Empty vectors mark a block not asked for before; its storage is made here and the walk is left
  // to a later miss.
  if (block.users.empty()) {
    block.users.resize(kBlockUsers);
    block.kept.assign(kBlockUsers, false);
  } else if (!block.kept[slot] && !block.walked) {
    Walk(block, address - int(slot));
  }
  if (block.kept[slot]) {
    rec = block.users[slot];
    return true;
  }
  // The block's first user, or one its walk did not give.
  if (!m_lookup.ReadUser(address, rec)) return false;
  block.users[slot] = rec;
  block.kept[slot] = true;
  return true;
}

bool PunchUserBlocks::ForUsers(int first, int last, const UserVisitor& visit) {
  return m_lookup.ForUsers(first, last, visit);
}

wxString PunchUserBlocks::DepartmentName(int index) { return m_lookup.DepartmentName(index); }

wxString PunchUserBlocks::SecondDepartmentName(int index) { return m_lookup.SecondDepartmentName(index); }

wxString PunchUserBlocks::DutyName(int index) { return m_lookup.DutyName(index); }

wxString PunchUserBlocks::DoorName(uint8_t area, uint8_t door) { return m_lookup.DoorName(area, door); }

uint8_t PunchUserBlocks::NodeFamily(uint8_t area, uint8_t node) { return m_lookup.NodeFamily(area, node); }

bool PunchUserBlocks::HugeDoorGroupMode() { return m_lookup.HugeDoorGroupMode(); }

}  // namespace vigil
