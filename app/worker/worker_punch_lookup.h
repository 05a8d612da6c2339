#pragma once
// The scheduled punch export's answers on the worker's thread: users, departments, shift
// groups and door names read through the worker's own connection, never through the
// main thread's connection or its copies of the names. The names are read when first
// asked for and kept as long as the lookup, one run of the export: a run shows what the
// tables hold when it runs.
#include "attendance/export/store_punch_lookup.h"
#include "datastore/door_name_cache.h"
#include "datastore/records/record_duty.h"
#include "datastore/records/record_payroll.h"

#include <memory>

namespace vigil {

class WorkerPunchLookup : public StorePunchLookup {
 public:
  // `conn` is the worker's own connection; `network` may be null (families 0).
  WorkerPunchLookup(CClientRecordStore& store, ZOdbcConnection& conn, const AreaNodeTable* network);
  ~WorkerPunchLookup() override;

  wxString DepartmentName(int index) override;
  wxString SecondDepartmentName(int index) override;
  wxString DutyName(int index) override;
  wxString DoorName(uint8_t area, uint8_t door) override;

 private:
  // The three lists, read together at the first name asked for (a list that cannot be
  // read gives empty names for this run; the store has said why).
  struct NameLists;
  const NameLists& Lists();

  CClientRecordStore& m_store;
  ZOdbcConnection& m_conn;
  std::unique_ptr<NameLists> m_lists;
  DoorNameCache m_doorNames;
};

}  // namespace vigil
