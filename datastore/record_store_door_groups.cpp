// Area door groups (the group file "Default.grp" of 256 records, or Tbl_AreaDoorGroup)
// with a cache per thread, and the names of door groups 1 to 255 ("Default.dgn", or
// Tbl_DoorGroupName).
#include "datastore/client_record_store.h"
#include "datastore/files/file_reset.h"
#include "datastore/files/record_file.h"
#include "datastore/files/record_fixed_file.h"
#include "datastore/records/record_name_list.h"
#include "datastore/record_sql.h"
#include "platform/profile.h"
#include "platform/system_error.h"
#include "platform/utf16_field.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace vigil {

namespace {

// Stores door-group records and door-group names in files or tables, as m_bDbMode decides.
// InitAreaDoorGroups runs first: it brings an older group file to the current layout and, in
// database mode, has MigrateAreaDoorGroups copy it into a table without rows. Afterwards
// GetAreaDoorGroup answers from the calling thread's one cached record, filled by
// LoadAreaDoorGroup, and WriteAreaDoorGroup stores a record and marks other cached copies of it
// stale. Those later file reads and writes take m_doorGroupFileMutex; initialisation does not. The
// names have no cache and are read or written as a whole list.
constexpr size_t kGroupBytes = sizeof(AreaDoorGroupRecord);
constexpr int64_t kGroupFileBytes = int64_t(kDoorGroupCount) * int64_t(kGroupBytes);
// Older group files.
constexpr int64_t kSixteenGroupsBytes = 16 * int64_t(kGroupBytes);
constexpr size_t kOneAreaGroupBytes = 34;
constexpr int64_t kOneAreaFileBytes = int64_t(kDoorGroupCount) * int64_t(kOneAreaGroupBytes);
// Two leading bytes and 32 door bytes for each of 256 groups: 2 + 256 * 32 = 8,194.
constexpr size_t kAreaBlockBytes = 8194;
constexpr int64_t kAreaBlockFileBytes = int64_t(kDoorGroupCount) * int64_t(kAreaBlockBytes);
constexpr size_t kAreaDoorBytes = 32;
constexpr int kAreas = 16;

constexpr size_t kNamesBytes = sizeof(DoorGroupNames);

// The 256 current records of an older file of 34-byte records (one area, copied into
// all 16) or of 8,194-byte blocks (block a holds area a of every group).
std::vector<uint8_t> ConvertGroupFile(const std::vector<uint8_t>& old) {
  std::vector<uint8_t> out(kGroupFileBytes, 0);
  const bool oneArea = old.size() == size_t(kOneAreaFileBytes);
  for (int g = 0; g < kDoorGroupCount; ++g) {
    uint8_t* rec = out.data() + size_t(g) * kGroupBytes;
    // The two leading bytes of group g sit at the start of record g, or of block g in the block
    // form.
    const uint8_t* head = old.data() + size_t(g) * (oneArea ? kOneAreaGroupBytes : kAreaBlockBytes);
    rec[0] = head[0];
    rec[1] = head[1];
    for (int a = 0; a < kAreas; ++a) {
      // In the block form, area 2 of group 3 is read at 2 * 8,194 + 2 + 3 * 32 = 16,486 and goes
      // to byte 2 + 2 * 32 = 66 of record 3. In the one-area form the same 32 bytes serve every
      // area.
      const uint8_t* doors = oneArea ? head + 2
                                     : old.data() + size_t(a) * kAreaBlockBytes + 2 + size_t(g) * kAreaDoorBytes;
      std::memcpy(rec + 2 + size_t(a) * kAreaDoorBytes, doors, kAreaDoorBytes);
    }
  }
  return out;
}

wxString DoorGroupNamesPath() {
  return AppProfile().GetProfileString("Files", "Path") + "Default.dgn";
}

void FillDefaultGroupNames(DoorGroupNames& names) {
  for (int i = 0; i < kDoorGroupNameCount; ++i)
    StoreU16Field(names[i], wxString::Format("Group_%03d", i));
}

}  // namespace

bool CClientRecordStore::InitAreaDoorGroups(ZOdbcConnection& conn) {
  auto& cache = m_areaDoorGroupCache.Mine();
  std::memset(&cache.record, 0, kGroupBytes);
  cache.key = 0;
  cache.stale = false;

  const wxString path = EntityPath("DoorGroup", "Default.grp");
  const int64_t length = FileLength(path);
  const bool haveFile = length >= 0;
  RecordFile file;
  int error = 0;
  // The file's length alone tells its layout; no header is checked.
  if (length == kGroupFileBytes || length == kSixteenGroupsBytes) {
    // The 16-record form grows by 240 empty records.
    const auto mode = length == kGroupFileBytes ? RecordFile::kRead : RecordFile::kReadWrite;
    if (!file.Open(path, mode) || (length != kGroupFileBytes && !file.SetLength(kGroupFileBytes)) ||
        !file.ReadAt(0, &cache.record, kGroupBytes))
      error = file.Error();
  } else if (length == kOneAreaFileBytes || length == kAreaBlockFileBytes) {
    std::vector<uint8_t> old(static_cast<size_t>(length));
    if (!file.Open(path, RecordFile::kRead) || !file.ReadAt(0, old.data(), old.size())) {
      error = file.Error();
    } else {
      const std::vector<uint8_t> converted = ConvertGroupFile(old);
      // The cache takes group 0 only once the file has been replaced, so it does not show doors
      // that the file on disk lacks.
      error = ReplaceFileContent(path, converted.data(), converted.size());
      if (!error) std::memcpy(&cache.record, converted.data(), kGroupBytes);
    }
  } else if (haveFile) {
    // No known layout: kept aside, then reset to empty groups.
    // A failure is told there; the cache stays without doors.
    const std::vector<uint8_t> empty(kGroupFileBytes, 0);
    if (!KeepAsideAndReset(path, length, empty.data(), empty.size(), "every door group starts empty")) return false;
  } else if (!m_bDbMode) {
    if (!file.Open(path, RecordFile::kCreateTruncate) || !file.SetLength(kGroupFileBytes) ||
        !file.Close()) {
      ShowSystemErrorMessage(file.Error(), path);
      return false;
    }
  }
  // The error number is already saved, and the file is closed before MigrateAreaDoorGroups opens
  // the same path and later renames it.
  file.Close();
  if (error) {
    // The old file stays as it was; the cache holds no doors.
    std::memset(&cache.record, 0, kGroupBytes);
    ShowSystemErrorMessage(error, path);
    return false;
  }
  if (!m_bDbMode) return true;
  return MigrateAreaDoorGroups(conn, path, haveFile);
}

bool CClientRecordStore::MigrateAreaDoorGroups(ZOdbcConnection& conn, const wxString& path,
                                               bool haveFile) {
  auto& cache = m_areaDoorGroupCache.Mine();
  bool hasRows = false;
  // Rows in the table win: the file is then neither read nor renamed here.
  if (!QueryHasRows(conn, "SELECT Dgroup FROM Tbl_AreaDoorGroup;", hasRows)) return false;
  if (hasRows) {
    // A group 0 that could not be read is not cached as group 0, so the next GetAreaDoorGroup
    // tries again; start-up goes on.
    if (!LoadAreaDoorGroup(conn, 0, cache.record)) cache.key = PerThreadRecordCache<AreaDoorGroupRecord>::kNone;
    return true;
  }
  std::vector<uint8_t> groups(kGroupFileBytes, 0);
  RecordFile file;
  if (haveFile && (!file.Open(path, RecordFile::kRead) || !file.ReadAt(0, groups.data(), groups.size()))) {
    ShowSystemErrorMessage(file.Error(), path);
    return false;
  }
  file.Close();
  // All 256 groups in one transaction: a failure leaves the table empty and the file in
  // place, so the next start copies it again.
  Transaction transaction(conn);
  if (!transaction.Started()) return false;
  for (unsigned g = 0; g < unsigned(kDoorGroupCount); ++g) {
    AreaDoorGroupRecord rec;
    std::memcpy(&rec, groups.data() + size_t(g) * kGroupBytes, kGroupBytes);
    // The return rolls back the groups stored so far through the Transaction destructor; the error
    // has been shown by the callee.
    if (!StoreAreaDoorGroupSql(conn, g, rec)) return false;
  }
  if (!transaction.Commit()) {
    ReportLastError(conn);
    return false;
  }
  // Cache and file rename wait for the commit. If the program stops before the rename, the next
  // start finds rows and leaves the file alone.
  std::memcpy(&cache.record, groups.data(), kGroupBytes);
  if (haveFile) RenameFileNoReplace(path, path + "_prev");
  return true;
}

// Writes the row and then its blob as separate statements, so the caller must hold a transaction;
// otherwise a failed blob would leave a changed row with old doors. It shows its own errors, so
// callers just return.
bool CClientRecordStore::StoreAreaDoorGroupSql(ZOdbcConnection& conn, unsigned group,
                                               const AreaDoorGroupRecord& rec) {
  bool exists = false;
  // LoadAreaDoorGroup takes a missing row for an empty group, so a store has to be able to insert
  // one.
  if (!QueryHasRows(conn, wxString::Format("SELECT link From Tbl_AreaDoorGroup WHERE Dgroup = %u;", group), exists))
    return false;
  const SqlParam link = SqlParam::UInt(rec.linkHoliday & kDoorGroupLinkMask);
  const SqlParam level = Dialect().BitsParam(BitsColumn::AreaDoorGroupLevel, rec.level);
  // The top bit of the byte goes to its own column: 0x85 >> 7 = 1, 0x05 >> 7 = 0.
  const SqlParam holiday = SqlParam::UInt(rec.linkHoliday >> 7);
  const bool stored =
      exists ? conn.RunSql("UPDATE Tbl_AreaDoorGroup SET link=?,level=?,holiday=? WHERE Dgroup=? ",
                           {link, level, holiday, SqlParam::UInt(group)})
             : conn.RunSql("INSERT INTO Tbl_AreaDoorGroup (Dgroup,link,level,holiday) VALUES (?,?,?,?);",
                           {SqlParam::UInt(group), link, level, holiday});
  if (!stored) {
    ReportLastError(conn);
    return false;
  }
  CBlobBuffer bits;
  if (!bits.SetData(rec.doorBits, kDoorBitsBytes) ||
      !conn.WriteBlob(wxString::Format("UPDATE Tbl_AreaDoorGroup SET DoorBits = ? WHERE Dgroup=%u ;", group),
                      bits)) {
    ReportLastError(conn);
    return false;
  }
  return true;
}

bool CClientRecordStore::LoadAreaDoorGroup(ZOdbcConnection& conn, unsigned group,
                                           AreaDoorGroupRecord& rec) {
  // Whatever goes wrong, the record allows no door.
  std::memset(&rec, 0, kGroupBytes);
  if (group >= unsigned(kDoorGroupCount)) return false;
  if (m_bDbMode) {
    {
      // The enclosing block ends the query's life, freeing its statement before ReadBlob uses the
      // same connection.
      QueryStatement query(conn);
      if (!query.Open(wxString::Format("SELECT link,level,holiday From Tbl_AreaDoorGroup WHERE Dgroup = %u;",
                                       group),
                      1)) {
        ReportLastError(conn);
        return false;
      }
      // A group without a row is an empty group, as in the group file.
      if (query.Rows() == 0) return true;
      uint64_t link = 0, level = 0, holiday = 0;
      query.UInt(0, "link", link);
      query.UInt(0, "level", level);
      query.UInt(0, "holiday", holiday);
      // The reverse of StoreAreaDoorGroupSql: link bits and holiday bit share one byte again, and
      // a holiday value other than 0 sets the bit.
      rec.linkHoliday = static_cast<uint8_t>((link & kDoorGroupLinkMask) | (holiday ? kDoorGroupHolidayBit : 0));
      rec.level = static_cast<uint8_t>(level);
    }
    CBlobBuffer bits;
    // ReadBlob gives false for an empty blob and for a failure; only the error text tells them
    // apart, so text left by an earlier statement must go first.
    conn.m_strLastError.clear();
    if (!conn.ReadBlob(wxString::Format("SELECT DoorBits FROM Tbl_AreaDoorGroup WHERE Dgroup=%u;", group),
                       bits)) {
      // An empty or NULL blob is a group without doors; anything else is a failure.
      if (conn.m_strLastError.empty()) return true;
      std::memset(&rec, 0, kGroupBytes);
      ReportLastError(conn);
      return false;
    }
    // A shorter blob leaves the remaining door bits zero; a longer one is cut to the record's
    // size.
    std::memcpy(rec.doorBits, bits.Lock(), std::min<size_t>(bits.GetSize(), kDoorBitsBytes));
    bits.Unlock();
    return true;
  }
  const wxString path = EntityPath("DoorGroup", "Default.grp");
  std::lock_guard<std::mutex> lock(m_doorGroupFileMutex);
  RecordFile file;
  if (!file.Open(path, RecordFile::kRead) || !file.ReadAt(uint64_t(group) * kGroupBytes, &rec, kGroupBytes)) {
    std::memset(&rec, 0, kGroupBytes);
    ShowSystemErrorMessage(file.Error(), path);
    return false;
  }
  return true;
}

// The result is never null and points into the calling thread's single cache record, so the next
// call for another group on that thread overwrites what it points to.
AreaDoorGroupRecord* CClientRecordStore::GetAreaDoorGroup(ZOdbcConnection& conn, unsigned group) {
  auto& cache = m_areaDoorGroupCache.Mine();
  if (cache.key.load() == int32_t(group) && !cache.stale.load()) return &cache.record;
  // The number goes in before the load: a store by another thread while this one reads
  // the old record then marks it stale, and the next call reads it again.
  cache.stale = false;
  cache.key = int32_t(group);
  // After a failure the record allows no door and is cached under no number, so it is read anew
  // next time.
  if (!LoadAreaDoorGroup(conn, group, cache.record)) cache.key = PerThreadRecordCache<AreaDoorGroupRecord>::kNone;
  return &cache.record;
}

int CClientRecordStore::AreaDoorGroupNumber() { return m_areaDoorGroupCache.Mine().key.load(); }

void CClientRecordStore::ForgetAreaDoorGroup() {
  // Only the number is dropped; the record's bytes stay until the next GetAreaDoorGroup reloads
  // them.
  m_areaDoorGroupCache.Mine().key = PerThreadRecordCache<AreaDoorGroupRecord>::kNone;
}

int CClientRecordStore::WriteAreaDoorGroup(ZOdbcConnection& conn, unsigned group,
                                           const AreaDoorGroupRecord& rec) {
  if (group >= unsigned(kDoorGroupCount)) return 0;
  if (m_bDbMode) {
    Transaction transaction(conn);
    if (!transaction.Started()) return false;
    if (!StoreAreaDoorGroupSql(conn, group, rec)) return 0;
    if (!transaction.Commit()) {
      ReportLastError(conn);
      return 0;
    }
  } else {
    const wxString path = EntityPath("DoorGroup", "Default.grp");
    std::lock_guard<std::mutex> lock(m_doorGroupFileMutex);
    RecordFile file;
    if (!file.Open(path, RecordFile::kReadWrite) ||
        !file.WriteAt(uint64_t(group) * kGroupBytes, &rec, kGroupBytes) || !file.Close()) {
      ShowSystemErrorMessage(file.Error(), path);
      return 0;
    }
  }
  // Other copies of this group reload; the writer's own cache is current when it wrote
  // from it.
  auto& mine = m_areaDoorGroupCache.Mine();
  // A caller that changed the record from GetAreaDoorGroup and passes it back is spared; with a
  // record of its own, this thread's cached copy of the group goes stale too.
  m_areaDoorGroupCache.MarkStale(int32_t(group), &mine.record == &rec ? &mine : nullptr);
  return 1;
}

bool CClientRecordStore::InitDoorGroupNames() {
  const wxString path = DoorGroupNamesPath();
  // The struct lets make_unique allocate the two-dimensional array as one object and keeps it off
  // the stack.
  struct Buffer {
    DoorGroupNames names;
  };
  const auto buffer = std::make_unique<Buffer>();
  DoorGroupNames& names = buffer->names;
  FillDefaultGroupNames(names);
  const FixedFileState file =
      InitNameListFile(path, &names[0][0], kDoorGroupNameCount, kDoorGroupNameChars, !m_bDbMode);
  if (file == FixedFileState::kFailed) return false;
  if (!m_bDbMode) return true;
  bool hasRows = false;
  // The names loaded above serve only to fill a table without rows; existing rows win and the
  // buffer is dropped.
  if (!QueryHasRows(m_odbc, "SELECT fid FROM Tbl_DoorGroupName ORDER BY fid;", hasRows)) return false;
  if (!hasRows && !StoreAllInTransaction(m_odbc, kDoorGroupNameCount, [&](int i) {
        return m_odbc.RunSql("INSERT INTO Tbl_DoorGroupName (fid,Name) VALUES (?,?);",
                             {SqlParam::Int(i),
                              Dialect().TextParam("Tbl_DoorGroupName", "Name", LoadU16Field(names[i]))}) != 0;
      }))
    return false;
  if (file == FixedFileState::kPresent) RenameFileNoReplace(path, path + "_prev");
  return true;
}

bool CClientRecordStore::ReadDoorGroupNames(DoorGroupNames& names) {
  // Entries without a row stay empty, since ReadNamesByFid does not touch them.
  std::memset(names, 0, kNamesBytes);
  if (m_bDbMode)
    return ReadNamesByFid(m_odbc, "SELECT fid,Name FROM Tbl_DoorGroupName ORDER BY fid;", &names[0][0],
                          kDoorGroupNameCount, kDoorGroupNameChars);
  if (ReadFixedFile(DoorGroupNamesPath(), names, kNamesBytes)) return true;
  // Clears what a failed read may have left, so the caller gets an empty list and not part of one.
  std::memset(names, 0, kNamesBytes);
  return false;
}

bool CClientRecordStore::WriteDoorGroupNames(const DoorGroupNames& names) {
  if (m_bDbMode) {
    return StoreAllInTransaction(m_odbc, kDoorGroupNameCount, [&](int i) {
      return m_odbc.RunSql("UPDATE Tbl_DoorGroupName SET Name = ? WHERE fid = ?;",
                           {Dialect().TextParam("Tbl_DoorGroupName", "Name", LoadU16Field(names[i])),
                            SqlParam::Int(i)}) != 0;
    });
  }
  return WriteFixedFile(DoorGroupNamesPath(), names, kNamesBytes);
}

}  // namespace vigil
