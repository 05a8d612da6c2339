/*
 * Answers the exporter's questions from the record store and the network table. Users are read
 * through the connection given at construction, while names and node families come from tables in
 * memory. The store, the connection and the network table are borrowed and must outlive this
 * object.
 */
#include "attendance/export/store_punch_lookup.h"

#include "datastore/client_record_store.h"
#include "datastore/user_record_reader.h"
#include "link/area_node_table.h"
#include "platform/utf16_field.h"

#include <mutex>
#include <shared_mutex>

namespace vigil {

StorePunchLookup::StorePunchLookup(CClientRecordStore& store, ZOdbcConnection& conn,
                                   const AreaNodeTable* network)
    : m_store(store), m_conn(conn), m_network(network) {}

bool StorePunchLookup::ReadUser(int address, UserRecord& rec) {
  return m_store.ReadUserRecord(m_conn, address, rec);
}

bool StorePunchLookup::ForUsers(int first, int last, const UserVisitor& visit) {
  // The reader hands out one record after another into the same `rec`, so a visitor that wants to
  // keep a record must copy it. The loop also ends on a failed read, which is why Failed is asked
  // afterwards.
  UserRecordReader reader(m_store, m_conn, first, last);
  int address = 0;
  UserRecord rec;
  while (reader.Next(address, rec)) visit(address, rec);
  return !reader.Failed();
}

wxString StorePunchLookup::DepartmentName(int index) {
  // An index outside the table gives an empty name and does not touch the array; the other two
  // indexed names follow the same rule.
  if (index < 0 || index >= kDepartmentCount) return wxString();
  return LoadU16Field(m_store.m_depNames[index]);
}

wxString StorePunchLookup::SecondDepartmentName(int index) {
  if (index < 0 || index >= kDepartmentCount) return wxString();
  return LoadU16Field(m_store.m_dep2Names[index]);
}

wxString StorePunchLookup::DutyName(int index) {
  if (index < 0 || index >= kDutyCount) return wxString();
  return LoadU16Field(m_store.m_dutyNames[index]);
}

wxString StorePunchLookup::DoorName(uint8_t area, uint8_t door) {
  return LoadU16Field(m_store.GetDoorName(area, door), CClientRecordStore::kDoorNameChars);
}

uint8_t StorePunchLookup::NodeFamily(uint8_t area, uint8_t node) {
  if (!m_network || area >= kAreaCount) return 0;
  // The lock is shared, so several readers can look up families at once, and it is held until the
  // byte has been copied for the return.
  std::shared_lock lock(AreaNodeTableMutex());
  return m_network->area[area].NetFamily[node];
}

bool StorePunchLookup::HugeDoorGroupMode() { return m_store.m_bHugeDoorGroupMode != 0; }

}  // namespace vigil
