// Per-user door-group sets: the door-map file (named after the user file, with a slot
// index of 100,000 users and the records in slot order) or Tbl_DoorGroupSet, with a
// cache per thread. Slots are handed out under a lock, in increasing order, for good.
#include "datastore/client_record_store.h"
#include "datastore/files/file_reset.h"
#include "datastore/files/record_file.h"
#include "datastore/record_sql.h"
#include "platform/message_box.h"
#include "platform/system_error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace vigil {

namespace {

constexpr size_t kSetBytes = sizeof(UserDoorGroupSet);
constexpr size_t kIndexBytes = sizeof(int32_t) * kDoorMapIndexEntries;
constexpr int32_t kNoSlot = -1;
constexpr int kOneAreaUsers = 20000;

using SetCache = PerThreadRecordCache<UserDoorGroupSet>;

uint64_t SlotOffset(uint32_t slot) { return kDoorMapRecordsOffset + uint64_t(slot) * kSetBytes; }

bool HasDoorsOrZones(const UserDoorGroupSet& set) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&set);
  return std::any_of(bytes, bytes + kDoorBitsBytes + kDoorZoneBytes, [](uint8_t b) { return b != 0; });
}

// A record of 256 areas cut to the 16 areas kept.
void CutWideRecord(const uint8_t* wide, UserDoorGroupSet& set) {
  std::memcpy(set.doorBits, wide, kDoorBitsBytes);
  std::memcpy(set.zone, wide + kWideDoorSetZoneOffset, kDoorZoneBytes);
  std::memcpy(&set.wFlag, wide + kWideDoorSetFlagOffset, 2);
  std::memcpy(&set.wDat, wide + kWideDoorSetFlagOffset + 2, 2);
}

// A headerless record of one area, placed in area 1.
void PlaceOneAreaRecord(const uint8_t* old, UserDoorGroupSet& set) {
  std::memset(&set, 0, kSetBytes);
  std::memcpy(set.doorBits + 32, old, 32);
  std::memcpy(set.zone + 256, old + 32, 256);
  std::memcpy(&set.wFlag, old + 288, 2);
  std::memcpy(&set.wDat, old + 290, 2);
}

bool WriteHeader(RecordFile& file, uint32_t count, const int32_t* index) {
  const uint32_t head[3] = {kDoorMapMagic1, kDoorMapMagic2, count};
  return file.WriteAt(0, head, sizeof head) && file.WriteAt(kDoorMapIndexOffset, index, kIndexBytes);
}

// Writes `path` anew as a map of no slots with an empty index; 0, or errno.
int WriteEmptyDoorMap(const wxString& path, const int32_t* index) {
  RecordFile file;
  if (file.Open(path, RecordFile::kCreateTruncate) && WriteHeader(file, 0, index) && file.Close()) return 0;
  return file.Error();
}

}  // namespace

wxString CClientRecordStore::DoorMapPath() { return EntityPath("UserCards", "Default.usr") + "DoorMap"; }

bool CClientRecordStore::CreateDoorMap(const wxString& path) {
  if (const int error = WriteEmptyDoorMap(path, m_pDoorMapIndex.get())) {
    ShowSystemErrorMessage(error, path);
    return false;
  }
  return true;
}

bool CClientRecordStore::InitDoorMap(ZOdbcConnection& conn) {
  const wxString path = DoorMapPath();
  std::unique_lock<std::mutex> lock(m_doorMapMutex);
  std::fill_n(m_pDoorMapIndex.get(), kDoorMapIndexEntries, kNoSlot);
  m_nDoorMapSlots = 0;

  const int64_t length = FileLength(path);
  if (length < 0) return m_bDbMode ? true : CreateDoorMap(path);

  uint32_t head[3] = {};
  RecordFile file;
  if (!file.Open(path, RecordFile::kRead)) {
    ShowSystemErrorMessage(file.Error(), path);
    return false;
  }
  const bool haveHeader = length >= int64_t(kDoorMapRecordsOffset) && file.ReadAt(0, head, sizeof head);
  const bool current = haveHeader && head[0] == kDoorMapMagic1 && head[1] == kDoorMapMagic2;
  const bool olderHeader = haveHeader && head[0] == kOldDoorMapMagic1 && head[1] == kDoorMapMagic2;
  if (current) {
    if (!file.ReadAt(kDoorMapIndexOffset, m_pDoorMapIndex.get(), kIndexBytes)) {
      ShowSystemErrorMessage(file.Error(), path);
      std::fill_n(m_pDoorMapIndex.get(), kDoorMapIndexEntries, kNoSlot);
      return false;
    }
    // A file cut short keeps the whole records it still has.
    const uint64_t whole = (uint64_t(length) - kDoorMapRecordsOffset) / kSetBytes;
    m_nDoorMapSlots = static_cast<uint32_t>(std::min<uint64_t>(head[2], whole));
    bool forgotten = m_nDoorMapSlots != head[2];
    for (int u = 0; u < kDoorMapIndexEntries; ++u)
      if (m_pDoorMapIndex[u] < kNoSlot || m_pDoorMapIndex[u] >= int32_t(m_nDoorMapSlots)) {
        forgotten = forgotten || m_pDoorMapIndex[u] != kNoSlot;
        m_pDoorMapIndex[u] = kNoSlot;
      }
    file.Close();
    // The file forgets them too: the next new slot would otherwise give a lost user's
    // stale index entry another user's record at the following start.
    if (forgotten && (!file.Open(path, RecordFile::kReadWrite) ||
                      !WriteHeader(file, m_nDoorMapSlots, m_pDoorMapIndex.get()) || !file.Close())) {
      ShowSystemErrorMessage(file.Error(), path);
      return false;
    }
  } else if (olderHeader || length == kOneAreaDoorMapBytes || length == kWideDoorMapBytes) {
    file.Close();
    if (!ConvertDoorMap(path, olderHeader ? -1 : length)) return false;
  } else {
    // No known layout: kept aside, never deleted, and a fresh map takes its place; the
    // operator is told where the old one went.
    file.Close();
    if (!KeepAsideAndReset(path, length,
                           {kDoorMapRecordsOffset, "a new, empty door map takes its place",
                            [&] { return WriteEmptyDoorMap(path, m_pDoorMapIndex.get()); }}))
      return false;
  }
  if (!m_bDbMode) return true;
  lock.unlock();
  return MigrateDoorMap(conn, path);
}

// `length` -1: the older header form; otherwise the length of a headerless file.
bool CClientRecordStore::ConvertDoorMap(const wxString& path, int64_t length) {
  const wxString tmp = path + "tmp";
  RecordFile in, out;
  if (!in.Open(path, RecordFile::kRead)) {
    ShowSystemErrorMessage(in.Error(), path);
    return false;
  }
  if (!out.Open(tmp, RecordFile::kCreateTruncate)) {
    ShowSystemErrorMessage(out.Error(), tmp);
    return false;
  }
  bool ok = true;
  UserDoorGroupSet set;
  uint32_t converted = 0;
  auto append = [&](const UserDoorGroupSet& rec) {
    ok = out.WriteAt(SlotOffset(converted), &rec, kSetBytes);
    if (ok) ++converted;
    return ok;
  };
  if (length < 0) {
    // Count and index kept; records cut from 256 areas to 16. A file cut short keeps the
    // whole records it still has; a record that is there but cannot be read stops the
    // conversion, so that the original is kept.
    uint32_t count = 0;
    const int64_t size = in.Length();
    ok = size >= int64_t(kDoorMapRecordsOffset) && in.ReadAt(kDoorMapCountOffset, &count, 4) &&
         in.ReadAt(kDoorMapIndexOffset, m_pDoorMapIndex.get(), kIndexBytes);
    const uint64_t whole = ok ? (uint64_t(size) - kDoorMapRecordsOffset) / kWideDoorSetBytes : 0;
    std::vector<uint8_t> wide(kWideDoorSetBytes);
    for (uint32_t s = 0; ok && s < std::min<uint64_t>(count, whole); ++s) {
      ok = in.ReadAt(kDoorMapRecordsOffset + uint64_t(s) * kWideDoorSetBytes, wide.data(), wide.size());
      if (!ok) break;
      CutWideRecord(wide.data(), set);
      append(set);
    }
    for (int u = 0; u < kDoorMapIndexEntries; ++u)
      if (m_pDoorMapIndex[u] < kNoSlot || m_pDoorMapIndex[u] >= int32_t(converted))
        m_pDoorMapIndex[u] = kNoSlot;
  } else {
    // Record u belongs to user address u; only users with a door or a zone get a slot.
    const bool oneArea = length == kOneAreaDoorMapBytes;
    const size_t recordBytes = oneArea ? kOneAreaDoorSetBytes : kWideDoorSetBytes;
    const int users = oneArea ? kOneAreaUsers : int(length / int64_t(kWideDoorSetBytes));
    std::vector<uint8_t> old(recordBytes);
    for (int u = 0; ok && u < users && u < kDoorMapIndexEntries; ++u) {
      ok = in.ReadAt(uint64_t(u) * recordBytes, old.data(), old.size());
      if (!ok) break;
      if (oneArea) {
        PlaceOneAreaRecord(old.data(), set);
      } else {
        CutWideRecord(old.data(), set);
      }
      if (!HasDoorsOrZones(set)) continue;
      m_pDoorMapIndex[u] = int32_t(converted);
      append(set);
    }
  }
  m_nDoorMapSlots = converted;
  ok = ok && WriteHeader(out, m_nDoorMapSlots, m_pDoorMapIndex.get()) && out.Close();
  in.Close();
  if (!ok || !RenameFileReplace(tmp, path)) {
    const int error = in.Error() ? in.Error() : out.Error() ? out.Error() : errno;
    out.Close();
    RemoveFile(tmp);
    std::fill_n(m_pDoorMapIndex.get(), kDoorMapIndexEntries, kNoSlot);
    m_nDoorMapSlots = 0;
    ShowSystemErrorMessage(error, path);
    return false;
  }
  return true;
}

bool CClientRecordStore::MigrateDoorMap(ZOdbcConnection& conn, const wxString& path) {
  // The lowest user address of each slot owns it.
  std::vector<int32_t> owner(m_nDoorMapSlots, kNoSlot);
  for (int32_t u = kDoorMapIndexEntries - 1; u >= 0; --u)
    if (m_pDoorMapIndex[u] >= 0) owner[size_t(m_pDoorMapIndex[u])] = u;

  RecordFile file;
  if (!file.Open(path, RecordFile::kRead)) {
    ShowSystemErrorMessage(file.Error(), path);
    return false;
  }
  // One transaction; users that already have a row keep it, so a file left in place by
  // an earlier start is copied again without clashing with the rows.
  Transaction transaction(conn);
  if (!transaction.Started()) return false;
  UserDoorGroupSet set;
  for (uint32_t s = 0; s < m_nDoorMapSlots; ++s) {
    if (owner[s] == kNoSlot) continue;
    if (!file.ReadAt(SlotOffset(s), &set, kSetBytes)) {
      ShowSystemErrorMessage(file.Error(), path);
      return false;
    }
    if (!StoreUserDoorGroupSetSql(conn, owner[s], set, true)) return false;
  }
  if (!transaction.Commit()) {
    ReportLastError(conn);
    return false;
  }
  file.Close();
  RenameFileNoReplace(path, path + "_prev");
  return true;
}

bool CClientRecordStore::StoreUserDoorGroupSetSql(ZOdbcConnection& conn, int32_t user,
                                                  const UserDoorGroupSet& set, bool insertOnly) {
  bool exists = false;
  if (!QueryHasRows(conn, wxString::Format("SELECT userAddr From Tbl_DoorGroupSet WHERE userAddr = %d;", user),
                    exists))
    return false;
  if (exists && insertOnly) return true;
  // wDat has the type of wFlag in both dialects: the same bits go in the same way.
  const SqlParam flag = Dialect().BitsParam(BitsColumn::DoorGroupSetFlag, set.wFlag);
  const SqlParam dat = Dialect().BitsParam(BitsColumn::DoorGroupSetFlag, set.wDat);
  const SqlParam holiday = SqlParam::UInt(set.wFlag >> 15);
  const bool stored =
      exists ? conn.RunSql("UPDATE Tbl_DoorGroupSet SET wFlag=?,wDat=?,holiday=? WHERE userAddr=? ",
                           {flag, dat, holiday, SqlParam::Int(user)})
             : conn.RunSql("INSERT INTO Tbl_DoorGroupSet (userAddr,wFlag,wDat,holiday) VALUES (?,?,?,?);",
                           {SqlParam::Int(user), flag, dat, holiday});
  if (!stored) {
    ReportLastError(conn);
    return false;
  }
  CBlobBuffer doors, zones;
  if (!doors.SetData(set.doorBits, kDoorBitsBytes) || !zones.SetData(set.zone, kDoorZoneBytes) ||
      !conn.WriteBlob(wxString::Format("UPDATE Tbl_DoorGroupSet SET DoorBits = ? WHERE userAddr=%d ;", user),
                      doors) ||
      !conn.WriteBlob(wxString::Format("UPDATE Tbl_DoorGroupSet SET Zone = ? WHERE userAddr=%d ;", user), zones)) {
    ReportLastError(conn);
    return false;
  }
  return true;
}

bool CClientRecordStore::StoreUserDoorGroupSetFile(int32_t user, const UserDoorGroupSet& set) {
  const wxString path = DoorMapPath();
  std::lock_guard<std::mutex> lock(m_doorMapMutex);
  RecordFile file;
  if (!file.Open(path, RecordFile::kReadWrite)) {
    ShowSystemErrorMessage(file.Error(), path);
    return false;
  }
  // Only into a current map that holds at least the slots known here: a file left in an
  // older form (its conversion failed) or replaced since start-up would be overwritten in
  // the wrong places. A map that another client sharing the data folder has given more
  // slots is read again first, so that its new slots are not handed out a second time.
  uint32_t head[3] = {};
  const bool current = file.ReadAt(0, head, sizeof head) && head[0] == kDoorMapMagic1 &&
                       head[1] == kDoorMapMagic2 && head[2] >= m_nDoorMapSlots;
  if (current && head[2] > m_nDoorMapSlots) {
    std::vector<int32_t> index(kDoorMapIndexEntries);
    if (!file.ReadAt(kDoorMapIndexOffset, index.data(), kIndexBytes)) {
      ShowSystemErrorMessage(file.Error(), path);
      return false;
    }
    for (int32_t& slot : index)
      if (slot < kNoSlot || slot >= int32_t(head[2])) slot = kNoSlot;
    std::copy(index.begin(), index.end(), m_pDoorMapIndex.get());
    m_nDoorMapSlots = head[2];
  }
  if (!current) {
    AfxMessageBox(wxString::Format("The door-map file [%s] is not the one loaded at start-up; "
                                   "the door set was not stored !",
                                   path),
                  MB_OK | MB_ICONERROR);
    return false;
  }
  const bool newSlot = m_pDoorMapIndex[user] == kNoSlot;
  const uint32_t slot = newSlot ? m_nDoorMapSlots : uint32_t(m_pDoorMapIndex[user]);
  const int32_t entry = int32_t(slot);
  const uint32_t count = newSlot ? slot + 1 : m_nDoorMapSlots;
  // The record first, then its index entry, then the count: a failure part-way never
  // leaves an index entry pointing past the records.
  if (!file.WriteAt(SlotOffset(slot), &set, kSetBytes) ||
      (newSlot && (!file.WriteAt(kDoorMapIndexOffset + 4ull * uint64_t(user), &entry, 4) ||
                   !file.WriteAt(kDoorMapCountOffset, &count, 4))) ||
      !file.Close()) {
    ShowSystemErrorMessage(file.Error(), path);
    return false;
  }
  m_pDoorMapIndex[user] = entry;
  m_nDoorMapSlots = count;
  return true;
}

bool CClientRecordStore::LoadUserDoorGroupSet(ZOdbcConnection& conn, int32_t user, UserDoorGroupSet& set) {
  std::memset(&set, 0, kSetBytes);
  if (m_bDbMode) {
    {
      QueryStatement query(conn);
      if (!query.Open(wxString::Format("SELECT wFlag,wDat,holiday From Tbl_DoorGroupSet WHERE userAddr = %d;", user),
                      1)) {
        ReportLastError(conn);
        return false;
      }
      if (query.Rows() == 0) return true;
      uint64_t flag = 0, dat = 0, holiday = 0;
      query.UInt(0, "wFlag", flag);
      query.UInt(0, "wDat", dat);
      query.UInt(0, "holiday", holiday);
      set.wFlag = static_cast<uint16_t>(flag | (holiday ? kDoorSetHolidayFlag : 0));
      set.wDat = static_cast<uint16_t>(dat);
    }
    struct Part {
      const char* column;
      uint8_t* out;
      size_t size;
    } parts[] = {{"DoorBits", set.doorBits, kDoorBitsBytes}, {"Zone", set.zone, kDoorZoneBytes}};
    for (const Part& part : parts) {
      CBlobBuffer blob;
      conn.m_strLastError.clear();
      if (conn.ReadBlob(wxString::Format("SELECT %s FROM Tbl_DoorGroupSet WHERE userAddr=%d;", part.column, user),
                        blob)) {
        std::memcpy(part.out, blob.Lock(), std::min<size_t>(blob.GetSize(), part.size));
        blob.Unlock();
      } else if (!conn.m_strLastError.empty()) {
        // An empty or NULL blob leaves its part zero; a failed read gives no doors.
        std::memset(&set, 0, kSetBytes);
        ReportLastError(conn);
        return false;
      }
    }
    return true;
  }
  const wxString path = DoorMapPath();
  std::lock_guard<std::mutex> lock(m_doorMapMutex);
  const int32_t slot = m_pDoorMapIndex[user];
  if (slot == kNoSlot) return true;
  RecordFile file;
  if (!file.Open(path, RecordFile::kRead) || !file.ReadAt(SlotOffset(uint32_t(slot)), &set, kSetBytes)) {
    std::memset(&set, 0, kSetBytes);
    ShowSystemErrorMessage(file.Error(), path);
    return false;
  }
  return true;
}

UserDoorGroupSet* CClientRecordStore::GetUserDoorGroupSet(ZOdbcConnection& conn, int32_t user) {
  auto& cache = m_doorGroupSetCache.Mine();
  if (user < 0 || user >= m_nMaxUsers || user >= kDoorMapIndexEntries) {
    std::memset(&cache.record, 0, kSetBytes);
    cache.key = SetCache::kNone;
    return &cache.record;
  }
  if (cache.key.load() == user && !cache.stale.load()) return &cache.record;
  // The user goes in before the load: a save by another thread while this one reads
  // the old set then marks it stale, and the next call reads it again. A set that could
  // not be read is not cached under its user, so it cannot be saved over the stored one.
  cache.stale = false;
  cache.key = user;
  if (!LoadUserDoorGroupSet(conn, user, cache.record)) cache.key = SetCache::kNone;
  for (uint8_t& zone : cache.record.zone)
    if (zone >= kFirstInvalidZone) zone = 0;
  return &cache.record;
}

int CClientRecordStore::DoorGroupSetUser() { return m_doorGroupSetCache.Mine().key.load(); }

void CClientRecordStore::ForgetUserDoorGroupSet() { m_doorGroupSetCache.Mine().key = SetCache::kNone; }

int CClientRecordStore::SaveUserDoorGroupSet(ZOdbcConnection& conn) {
  auto& cache = m_doorGroupSetCache.Mine();
  const int32_t user = cache.key.load();
  if (user < 0 || user >= m_nMaxUsers || user >= kDoorMapIndexEntries) return -1;
  if (m_bDbMode) {
    Transaction transaction(conn);
    if (!transaction.Started()) return false;
    if (!StoreUserDoorGroupSetSql(conn, user, cache.record, false)) return 0;
    if (!transaction.Commit()) {
      ReportLastError(conn);
      return 0;
    }
  } else if (!StoreUserDoorGroupSetFile(user, cache.record)) {
    return 0;
  }
  m_doorGroupSetCache.MarkStale(user, &cache);
  return 1;
}

}  // namespace vigil
