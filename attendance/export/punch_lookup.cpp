/*
 * Walks a range of user addresses with one ReadUser call each, skipping those that cannot be read.
 */
#include "attendance/export/punch_lookup.h"

namespace vigil {

bool PunchLookup::ForUsers(int first, int last, const UserVisitor& visit) {
  UserRecord rec{};
  for (int address = first; address <= last; ++address)
    if (ReadUser(address, rec)) visit(address, rec);
  return true;
}

}  // namespace vigil
