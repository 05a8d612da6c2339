#include "eventlog/decode/event_lookup.h"

namespace vigil {

bool EventLookup::ForEachUser(int count, const UserVisitor& visit) {
  UserRecord rec{};
  for (int address = 0; address < count; ++address)
    if (ReadUserRecord(address, rec)) visit(address, rec);
  return true;
}

}  // namespace vigil
