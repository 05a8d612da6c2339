/*
 * Answers the export's questions for names from the worker's own database connection. The first
 * department or duty name asked for makes Lists() read all three lists at once; later ones come
 * from memory. Door names go through a separate cache that is handed to the store with each
 * question.
 */
#include "app/worker/worker_punch_lookup.h"

#include "datastore/client_record_store.h"
#include "platform/utf16_field.h"

#include <cstring>

namespace vigil {

struct WorkerPunchLookup::NameLists {
  DepartmentNames departments = {};
  DepartmentNames secondDepartments = {};
  DutyNames duties = {};
};

WorkerPunchLookup::WorkerPunchLookup(CClientRecordStore& store, ZOdbcConnection& conn,
                                     const AreaNodeTable* network)
    : StorePunchLookup(store, conn, network), m_store(store), m_conn(conn) {}

// Defined here because destroying m_lists needs the full NameLists, which the header only
// declares.
WorkerPunchLookup::~WorkerPunchLookup() = default;

const WorkerPunchLookup::NameLists& WorkerPunchLookup::Lists() {
  if (!m_lists) {
    m_lists = std::make_unique<NameLists>();
    NameLists& lists = *m_lists;
    // m_lists is already set at this point, so a failed read is not tried again; zeroing clears
    // whatever it left behind.
    if (!m_store.ReadDepartments(m_conn, lists.departments)) std::memset(lists.departments, 0, sizeof lists.departments);
    if (!m_store.ReadSecondDepartments(m_conn, lists.secondDepartments))
      std::memset(lists.secondDepartments, 0, sizeof lists.secondDepartments);
    if (!m_store.ReadDutyNames(m_conn, lists.duties)) std::memset(lists.duties, 0, sizeof lists.duties);
  }
  return *m_lists;
}

wxString WorkerPunchLookup::DepartmentName(int index) {
  // Checked before Lists(), so an index out of range costs no database read.
  if (index < 0 || index >= kDepartmentCount) return wxString();
  return LoadU16Field(Lists().departments[index]);
}

wxString WorkerPunchLookup::SecondDepartmentName(int index) {
  if (index < 0 || index >= kDepartmentCount) return wxString();
  return LoadU16Field(Lists().secondDepartments[index]);
}

wxString WorkerPunchLookup::DutyName(int index) {
  if (index < 0 || index >= kDutyCount) return wxString();
  return LoadU16Field(Lists().duties[index]);
}

wxString WorkerPunchLookup::DoorName(uint8_t area, uint8_t door) {
  return LoadU16Field(m_store.GetDoorName(m_conn, m_doorNames, area, door), CClientRecordStore::kDoorNameChars);
}

}  // namespace vigil
