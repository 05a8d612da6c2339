#pragma once
// The users of a punch export run, read by blocks of addresses and kept until the run
// ends, so that a month of punches reads each user once and not once a punch: the first
// user asked for in a block is read alone, the next one not yet read makes the whole
// block be read through the lookup's range walk (in SQL mode one query for a thousand
// users). A run of a few punches thus reads no more than before. Everything else is asked
// of the lookup itself.
#include "attendance/export/punch_lookup.h"

#include <unordered_map>
#include <vector>

namespace vigil {

class PunchUserBlocks : public PunchLookup {
 public:
  static constexpr int kBlockUsers = 1000;

  explicit PunchUserBlocks(PunchLookup& lookup) : m_lookup(lookup) {}

  bool ReadUser(int address, UserRecord& rec) override;
  bool ForUsers(int first, int last, const UserVisitor& visit) override;
  wxString DepartmentName(int index) override;
  wxString SecondDepartmentName(int index) override;
  wxString DutyName(int index) override;
  wxString DoorName(uint8_t area, uint8_t door) override;
  uint8_t NodeFamily(uint8_t area, uint8_t node) override;
  bool HugeDoorGroupMode() override;

 private:
  struct Block {
    std::vector<UserRecord> users;
    std::vector<bool> kept;  // the address's record is in `users`
    bool walked = false;
  };
  // Reads the block of `first` through the range walk; a walk that stops part way keeps
  // what it gave.
  void Walk(Block& block, int first);

  PunchLookup& m_lookup;
  std::unordered_map<int, Block> m_blocks;  // by address / kBlockUsers
};

}  // namespace vigil
