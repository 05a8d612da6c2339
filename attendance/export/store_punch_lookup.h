#pragma once
// The program's answers to the punch exporter: users, department, shift-group and door
// names from the record store, controller families from the network table.
#include "attendance/export/punch_lookup.h"

namespace vigil {

class CClientRecordStore;
class ZOdbcConnection;
struct AreaNodeTable;

class StorePunchLookup : public PunchLookup {
 public:
  // `conn` is the calling thread's own connection; `network` may be null (families 0).
  StorePunchLookup(CClientRecordStore& store, ZOdbcConnection& conn, const AreaNodeTable* network);

  bool ReadUser(int address, UserRecord& rec) override;
  bool ForUsers(int first, int last, const UserVisitor& visit) override;
  wxString DepartmentName(int index) override;
  wxString SecondDepartmentName(int index) override;
  wxString DutyName(int index) override;
  wxString DoorName(uint8_t area, uint8_t door) override;
  uint8_t NodeFamily(uint8_t area, uint8_t node) override;
  bool HugeDoorGroupMode() override;

 private:
  CClientRecordStore& m_store;
  ZOdbcConnection& m_conn;
  const AreaNodeTable* m_network;
};

}  // namespace vigil
