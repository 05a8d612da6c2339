/*
 * Builds the convenience reads on the virtual ones, so an implementation need only supply
 * single-record and append-style reads.
 */
#include "eventlog/decode/event_lookup.h"

namespace vigil {

bool EventLookup::ForEachUser(int count, const UserVisitor& visit) {
  // One record is reused for every address, so a visitor must copy what it keeps.
  UserRecord rec{};
  for (int address = 0; address < count; ++address)
    if (ReadUserRecord(address, rec)) visit(address, rec);
  return true;
}

const UserRecord* EventLookup::FindUserRecord(int address) {
  return ReadUserRecord(address, m_found) ? &m_found : nullptr;
}

wxString EventLookup::GetDoorName(uint8_t area, uint8_t door) {
  wxString name;
  AppendDoorName(area, door, name);
  return name;
}

wxString EventLookup::GetAreaName(uint8_t area) {
  wxString name;
  AppendAreaName(area, name);
  return name;
}

}  // namespace vigil
