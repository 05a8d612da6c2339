#include "datastore/user_door_sets.h"

#include "datastore/client_record_store.h"
#include "datastore/files/record_file.h"
#include "datastore/record_sql.h"
#include "platform/system_error.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace vigil {

namespace {

// The bytes of a set that a read covers: all of it, or one area's door bits and zones.
struct SetParts {
  size_t bitsAt, bitsBytes, zonesAt, zonesBytes;
};

SetParts PartsOf(int area) {
  if (area == UserDoorSets::kAllAreas) return {0, kDoorBitsBytes, 0, kDoorZoneBytes};
  return {size_t(area) * 32, 32, size_t(area) * 256, 256};
}

// The blobs' parts cast to their fixed widths: a shorter one comes padded with zero
// bytes, a longer one cut, as a single set's read copies them; and the block binds a
// few kilobytes a row instead of the 64 KiB a BLOB column would take.
wxString SetsQuery(const SetParts& parts) {
  return wxString::Format(
      "SELECT userAddr, wFlag, wDat, holiday, CAST(SUBSTRING(DoorBits, %zu, %zu) AS BINARY(%zu)) AS DoorBits, "
      "CAST(SUBSTRING(Zone, %zu, %zu) AS BINARY(%zu)) AS Zone FROM Tbl_DoorGroupSet "
      "WHERE userAddr BETWEEN ? AND ? ORDER BY userAddr;",
      parts.bitsAt + 1, parts.bitsBytes, parts.bitsBytes, parts.zonesAt + 1, parts.zonesBytes, parts.zonesBytes);
}

void ClearInvalidZones(UserDoorGroupSet& set) {
  for (uint8_t& zone : set.zone)
    if (zone >= kFirstInvalidZone) zone = 0;
}

}  // namespace

bool UserDoorSets::Read(CClientRecordStore& store, ZOdbcConnection& conn, int first, int last, int area) {
  m_sets.clear();
  m_error.clear();
  first = std::max(first, 0);
  last = std::min({last, store.m_nMaxUsers - 1, kDoorMapIndexEntries - 1});
  if (first > last) return true;
  const bool read = store.m_bDbMode ? ReadTable(conn, first, last, area) : ReadDoorMap(store, first, last, area);
  if (!read) return false;
  for (auto& [user, set] : m_sets) ClearInvalidZones(set);
  return true;
}

const UserDoorGroupSet& UserDoorSets::Of(int user) const {
  static const UserDoorGroupSet kNone{};
  const auto it = m_sets.find(user);
  return it == m_sets.end() ? kNone : it->second;
}

bool UserDoorSets::Fail(const wxString& error) {
  m_sets.clear();
  m_error = error;
  return false;
}

bool UserDoorSets::ReadTable(ZOdbcConnection& conn, int first, int last, int area) {
  const SetParts parts = PartsOf(area);
  QueryStatement query(conn);
  if (!query.Open(SetsQuery(parts), kBlockRows, {SqlParam::Int(first), SqlParam::Int(last)}))
    return Fail(conn.m_strLastError);
  for (;;) {
    for (int row = 0; row < query.Rows(); ++row) {
      int64_t user = 0;
      if (!query.IntAt(row, 0, user)) continue;
      UserDoorGroupSet set{};
      uint64_t flag = 0, dat = 0, holiday = 0;
      query.UIntAt(row, 1, flag);
      query.UIntAt(row, 2, dat);
      query.UIntAt(row, 3, holiday);
      set.wFlag = static_cast<uint16_t>(flag | (holiday ? kDoorSetHolidayFlag : 0));
      set.wDat = static_cast<uint16_t>(dat);
      // A NULL blob leaves its part zero.
      query.BytesAt(row, 4, set.doorBits + parts.bitsAt, uint32_t(parts.bitsBytes));
      query.BytesAt(row, 5, set.zone + parts.zonesAt, uint32_t(parts.zonesBytes));
      m_sets.emplace(int(user), set);
    }
    if (query.FetchNext()) continue;
    if (conn.LastFetchFailed()) return Fail(conn.m_strLastError);
    return true;
  }
}

bool UserDoorSets::ReadDoorMap(CClientRecordStore& store, int first, int last, int area) {
  const SetParts parts = PartsOf(area);
  // The index lock is held while the records are read: a save of a set by another
  // thread writes its record under it, so no set is read half written.
  std::lock_guard<std::mutex> lock(store.m_doorMapMutex);
  std::vector<std::pair<int, uint32_t>> slots;
  for (int user = first; user <= last; ++user)
    if (store.m_pDoorMapIndex[user] >= 0) slots.emplace_back(user, uint32_t(store.m_pDoorMapIndex[user]));
  if (slots.empty()) return true;
  const wxString path = CClientRecordStore::DoorMapPath();
  RecordFile file;
  if (!file.Open(path, RecordFile::kRead)) return Fail(path + ": " + SystemErrorText(file.Error()));
  UserDoorGroupSet stored;
  for (const auto& [user, slot] : slots) {
    if (!file.ReadAt(kDoorMapRecordsOffset + uint64_t(slot) * sizeof stored, &stored, sizeof stored))
      return Fail(path + ": " + SystemErrorText(file.Error()));
    UserDoorGroupSet& set = m_sets.emplace(user, UserDoorGroupSet{}).first->second;
    std::memcpy(set.doorBits + parts.bitsAt, stored.doorBits + parts.bitsAt, parts.bitsBytes);
    std::memcpy(set.zone + parts.zonesAt, stored.zone + parts.zonesAt, parts.zonesBytes);
    set.wFlag = stored.wFlag;
    set.wDat = stored.wDat;
  }
  return true;
}

}  // namespace vigil
