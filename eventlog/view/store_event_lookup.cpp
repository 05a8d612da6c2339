/*
 * Answers the event decoder's questions from the record store, the network table and the operator
 * accounts. User reads first look in the open batch, which holds users read ahead and runs of the
 * table read on demand, and go to the store one by one when the batch cannot answer.
 * BeginUserBatch and EndUserBatch nest, and the records held are dropped when the outermost batch
 * ends. HoldUsers has an effect only between the two. Network names and families are read under
 * the table's shared lock.
 */
#include "eventlog/view/store_event_lookup.h"

#include "datastore/client_record_store.h"
#include "datastore/records/record_door_group.h"
#include "datastore/user_record_reader.h"
#include "link/area_node_table.h"
#include "platform/codepage.h"
#include "platform/utf16_field.h"
#include "shell/login/login_accounts.h"

#include <wx/log.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <shared_mutex>

namespace vigil {

StoreEventLookup::StoreEventLookup(CClientRecordStore& store, ZOdbcConnection& conn,
                                   const AreaNodeTable* network, const CLogin& accounts)
    : m_store(store), m_conn(conn), m_network(network), m_accounts(accounts) {}

int StoreEventLookup::UserLimit() const {
  return std::min(m_store.m_nMaxUsers, static_cast<int>(kUserFileRecords));
}

bool StoreEventLookup::ReadUserRecord(int address, UserRecord& rec) {
  // Cleared first, so an address out of range leaves a zeroed record and not the caller's old
  // data.
  std::memset(&rec, 0, sizeof rec);
  if (address < 0 || address >= UserLimit()) return false;
  if (const UserRecord* held = BatchUser(address)) {
    rec = *held;
    return true;
  }
  return m_store.ReadUserRecord(m_conn, address, rec);
}

// A pointer into the batch is valid only while the batch keeps that record: the end of the
// outermost batch, a failed read or a second read of the same run ends it.
const UserRecord* StoreEventLookup::FindUserRecord(int address) {
  if (address >= 0 && address < UserLimit())
    if (const UserRecord* held = BatchUser(address)) return held;
  return EventLookup::FindUserRecord(address);
}

// Looks in the users held ahead first, then in the run of the address, reading the run when it is
// absent or too narrow. With kBatchRun = 2048, address 3100 belongs to run 1; if that run was read
// from 3000 on, the user is users[100].
const UserRecord* StoreEventLookup::BatchUser(int address) {
  if (m_batchDepth == 0 || !m_store.m_bDbMode || m_batchFailed || address < m_batchFirst ||
      address > m_batchLast)
    return nullptr;
  if (const auto ahead = m_heldUsers.find(address); ahead != m_heldUsers.end()) return &ahead->second;
  const int run = address / kBatchRun;
  auto held = m_batchRuns.find(run);
  // A run read before a nested batch widened the range may lack the address.
  if (held == m_batchRuns.end() || address < held->second.first ||
      size_t(address - held->second.first) >= held->second.users.size()) {
    if (!ReadBatchRun(run)) return nullptr;
    held = m_batchRuns.find(run);
  }
  return &held->second.users[size_t(address - held->second.first)];
}

bool StoreEventLookup::ForEachUser(int count, const UserVisitor& visit) {
  const int last = std::min(count, UserLimit()) - 1;
  // Nothing to visit counts as success.
  if (last < 0) return true;
  UserRecordReader reader(m_store, m_conn, 0, last);
  int address = 0;
  UserRecord rec;
  while (reader.Next(address, rec)) visit(address, rec);
  // Next returns false both at the end and on an error; only Failed tells them apart.
  return !reader.Failed();
}

void StoreEventLookup::BeginUserBatch(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, UserLimit() - 1);
  // An outermost batch, or one nested in an empty range, sets the range; other nested batches only
  // widen it. 0 to 99 with 5000 to 5010 nested becomes 0 to 5010, and it stays that wide until the
  // outermost batch ends.
  if (m_batchDepth++ == 0 || m_batchFirst > m_batchLast) {
    m_batchFirst = first;
    m_batchLast = last;
  } else if (first <= last) {
    m_batchFirst = std::min(m_batchFirst, first);
    m_batchLast = std::max(m_batchLast, last);
  }
}

void StoreEventLookup::EndUserBatch() {
  // An end without a begin is ignored, so the depth never falls below 0.
  if (m_batchDepth == 0 || --m_batchDepth > 0) return;
  m_batchFirst = 0;
  m_batchLast = -1;
  m_batchRuns.clear();
  m_heldUsers.clear();
  m_batchFailed = false;
}

bool StoreEventLookup::BatchHolds(int address) const {
  if (m_heldUsers.count(address)) return true;
  const auto held = m_batchRuns.find(address / kBatchRun);
  return held != m_batchRuns.end() && address >= held->second.first &&
         size_t(address - held->second.first) < held->second.users.size();
}

// Reads the listed users that lie in the batch's range and are not held yet, sparing whole runs
// for a few scattered addresses.
void StoreEventLookup::HoldUsers(const std::vector<int>& addresses) {
  if (m_batchDepth == 0 || !m_store.m_bDbMode || m_batchFailed) return;
  std::vector<int> wanted;
  for (const int address : addresses)
    if (address >= m_batchFirst && address <= m_batchLast && address < UserLimit() && !BatchHolds(address))
      wanted.push_back(address);
  if (wanted.empty()) return;
  UserRecordReader reader(m_store, m_conn, std::move(wanted));
  int address = 0;
  UserRecord rec;
  while (reader.Next(address, rec)) m_heldUsers[address] = rec;
  if (reader.Failed()) FailBatch(reader.ErrorText());
}

void StoreEventLookup::FailBatch(const wxString& error) {
  // Stays set until the outermost batch ends. BatchUser and HoldUsers then return early, which is
  // why the message below appears once per batch.
  m_batchFailed = true;
  m_batchRuns.clear();
  m_heldUsers.clear();
  wxLogError("A stretch of the user table could not be read (%s): the users are read one at a time.", error);
}

void StoreEventLookup::BeginNameRound() { m_store.BeginNameRound(); }

void StoreEventLookup::EndNameRound() { m_store.EndNameRound(); }

// Reads the part of the run inside the batch's range: for a batch of 3000 to 5000, run 1 covers
// 3000 to 4095 and run 2 covers 4096 to 5000. The users are indexed by their distance from
// `first`, so a walk that yields fewer records than addresses is treated as a failure.
bool StoreEventLookup::ReadBatchRun(int run) {
  const int first = std::max(run * kBatchRun, m_batchFirst);
  const int last = std::min(run * kBatchRun + kBatchRun - 1, m_batchLast);
  BatchRun& held = m_batchRuns[run];
  held.first = first;
  held.users.clear();
  held.users.reserve(size_t(last - first + 1));
  UserRecordReader reader(m_store, m_conn, first, last);
  int address = 0;
  UserRecord rec;
  while (reader.Next(address, rec)) held.users.push_back(rec);
  if (!reader.Failed() && held.users.size() == size_t(last - first + 1)) return true;
  FailBatch(reader.ErrorText());
  return false;
}

void StoreEventLookup::AppendDoorName(uint8_t area, uint8_t door, wxString& out) {
  // An area out of range or a door without a name leaves `out` as it was.
  if (area >= CClientRecordStore::kDoorAreas) return;
  if (const char16_t* name = m_store.GetDoorName(area, door))
    AppendU16(out, U16FieldUnits(name, CClientRecordStore::kDoorNameChars));
}

const AreaDoorGroupRecord* StoreEventLookup::GetAreaDoorGroup(uint8_t group) {
  return m_store.GetAreaDoorGroup(m_conn, group);
}

bool StoreEventLookup::GetIoPointName(uint8_t area, uint8_t node, uint16_t point, wxString& name) {
  return m_store.KeptIoPointName(area, node, point, name) && !name.empty();
}

void StoreEventLookup::AppendAreaName(uint8_t area, wxString& out) {
  if (!m_network || area >= kAreaCount) return;
  // The name is copied out under the lock, because the link may be applying a reply to the table.
  // `node` needs no check in the methods below, as a uint8_t cannot exceed the 256 slots.
  std::shared_lock lock(AreaNodeTableMutex());
  AppendU16(out, U16FieldUnits(m_network->area[area].AreaName));
}

wxString StoreEventLookup::GetNodeName(uint8_t area, uint8_t node) {
  if (!m_network || area >= kAreaCount) return wxString();
  std::shared_lock lock(AreaNodeTableMutex());
  return LoadU16Field(m_network->area[area].NetIdName[node]);
}

uint8_t StoreEventLookup::GetNodeFamily(uint8_t area, uint8_t node) {
  if (!m_network || area >= kAreaCount) return 0;
  std::shared_lock lock(AreaNodeTableMutex());
  return m_network->area[area].NetFamily[node];
}

wxString StoreEventLookup::GetOperatorName(int index) { return m_accounts.UserName(index); }

}  // namespace vigil
