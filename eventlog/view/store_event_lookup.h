#pragma once
// The program's answers to the event decoder's questions: users, door names, door
// groups and I/O point names from the record store, names and families from the
// network table, operator names from the operator accounts.
#include "eventlog/decode/event_lookup.h"

namespace vigil {

class CClientRecordStore;
class CLogin;
class ZOdbcConnection;
struct AreaNodeTable;

class StoreEventLookup : public EventLookup {
 public:
  // `network` may be null (no table loaded): names are then empty and families 0.
  StoreEventLookup(CClientRecordStore& store, ZOdbcConnection& conn, const AreaNodeTable* network,
                   const CLogin& accounts);

  bool ReadUserRecord(int address, UserRecord& rec) override;
  bool ForEachUser(int count, const UserVisitor& visit) override;
  wxString GetDoorName(uint8_t area, uint8_t door) override;
  const uint8_t* GetAreaDoorGroup(uint8_t group) override;
  bool GetIoPointName(uint8_t area, uint8_t node, uint16_t point, wxString& name) override;
  wxString GetAreaName(uint8_t area) override;
  wxString GetNodeName(uint8_t area, uint8_t node) override;
  uint8_t GetNodeFamily(uint8_t area, uint8_t node) override;
  wxString GetOperatorName(int index) override;

 private:
  CClientRecordStore& m_store;
  ZOdbcConnection& m_conn;
  const AreaNodeTable* m_network;
  const CLogin& m_accounts;
};

}  // namespace vigil
