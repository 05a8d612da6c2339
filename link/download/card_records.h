#pragma once
// The record layouts in which users reach controllers, and the site-code table that
// the 12-byte records and the card memory refer to by slot. Multi-byte values go high
// byte first.
#include <cstdint>
#include <vector>

#include "datastore/records/record_user.h"

namespace vigil {

class DoorRights;

// Controller doors D0 to D15 as the controller query reported them.
using DoorNumbers = uint8_t[16];

class SiteCodeTable {
 public:
  static constexpr int kEntries = 200;

  // The slot of `code`: the hint when that entry holds the code, else the entry that
  // holds it or the first free one; the hint itself when the table is full.
  uint8_t Slot(uint8_t hint, uint16_t code);
  uint16_t Code(int entry) const { return m_codes[entry]; }
  int Used() const { return m_used; }

 private:
  uint16_t m_codes[kEntries] = {};
  int m_used = 0;
};

// Record size of the 0x29 command: 12 bytes for families 0 to 8, 13 for the others.
size_t Record29Size(uint8_t family);

// One user's record of a 0x29 command (families 0 to 8, 12, 13, 15, 17, 19), appended
// to `out`. `slot` is the site-code slot (12-byte records only).
void AppendRecord29(std::vector<uint8_t>& out, uint8_t family, const UserRecord& rec, uint8_t slot);

// Family 9: the card-memory write of user `address` (10 bytes with node and command).
std::vector<uint8_t> CardMemoryWrite(uint8_t node, uint32_t address, const UserRecord& rec,
                                     uint8_t slot, bool doorD0);
uint32_t CardMemoryAddress(uint32_t address);

// Families 10, 11, 16, 20, 21: the 13-byte 0x83 command of one user.
std::vector<uint8_t> SingleUserCommand(uint8_t node, uint32_t address, const UserRecord& rec,
                                       bool doorD0, bool doorD1);

// Families 18, 22: one 26-byte record of a counted 0x83 command. `rights` has been
// given the user.
void AppendRecord26(std::vector<uint8_t>& out, uint32_t address, const UserRecord& rec,
                    DoorRights& rights, const DoorNumbers& doors, int doorCount);

// Validity-period date: year mod 100 in bits 15-9, month in 8-5, day in 4-0.
uint16_t PackValidityDate(unsigned year, unsigned month, unsigned day);

}  // namespace vigil
