// Door names: the file "Default.dor" (16 areas x 256 doors x 22 wide characters) or the
// table Tbl_AreaDoorName, with a cache of the area read last (of every area a name round
// reads).
#include <algorithm>
#include <cerrno>

#include "datastore/client_record_store.h"
#include "datastore/files/file_reset.h"
#include "datastore/files/record_file.h"
#include "datastore/record_sql.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/system_error.h"
#include "platform/utf16_field.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace vigil {

namespace {

constexpr size_t kOldDoorAreaBytes = 256 * 22;  // one area of narrow names
constexpr int64_t kDoorFileBytes = int64_t(CClientRecordStore::kDoorAreas) *
                                   int64_t(CClientRecordStore::kDoorAreaBytes);

// 256 narrow names of 22 bytes (the legacy code page) into the wide cache layout.
void WidenDoorArea(const uint8_t* narrow, char16_t (*names)[CClientRecordStore::kDoorNameChars]) {
  for (int door = 0; door < 256; ++door) {
    const uint8_t* field = narrow + door * 22;
    size_t length = 0;
    while (length < 22 && field[length] != 0) ++length;
    StoreU16Field(names[door], CClientRecordStore::kDoorNameChars,
                  FromAnsi(std::string_view(reinterpret_cast<const char*>(field), length)));
  }
}

}  // namespace

void CClientRecordStore::InitDoorNames() {
  const wxString path = EntityPath("DoorName", "Default.dor");
  std::memset(m_doorNames, 0, sizeof m_doorNames);
  const int64_t length = FileLength(path);
  const bool haveFile = length >= 0;
  // False when the file is still in a layout other than the current one.
  bool current = true;

  if (haveFile && (length == int64_t(kOldDoorAreaBytes) || length == 256 * int64_t(kOldDoorAreaBytes))) {
    // Older narrow forms: one area (copied into all 16) or 256 areas (the first 16 kept).
    const bool oneArea = length == int64_t(kOldDoorAreaBytes);
    const wxString tmp = path + "tmp";
    RecordFile in, out;
    bool ok = in.Open(path, RecordFile::kRead) && out.Open(tmp, RecordFile::kCreateTruncate);
    std::vector<uint8_t> narrow(kOldDoorAreaBytes);
    for (int area = 0; ok && area < kDoorAreas; ++area) {
      if (area == 0 || !oneArea) {
        ok = in.ReadAt(uint64_t(oneArea ? 0 : area) * kOldDoorAreaBytes, narrow.data(), narrow.size());
        if (ok) WidenDoorArea(narrow.data(), m_doorNames);
      }
      ok = ok && out.WriteAt(uint64_t(area) * kDoorAreaBytes, m_doorNames, kDoorAreaBytes);
    }
    in.Close();
    ok = out.Close() && ok;
    if (!ok || !RenameFileReplace(tmp, path)) {
      const int err = in.Error() ? in.Error() : out.Error() ? out.Error() : errno;
      RemoveFile(tmp);
      ShowSystemErrorMessage(err, path);
      current = false;
    }
    std::memset(m_doorNames, 0, sizeof m_doorNames);
  } else if (haveFile && length != kDoorFileBytes) {
    // A length of no known layout: kept aside, then reset to empty names; the operator
    // is told where the old file went.
    const std::vector<uint8_t> empty(kDoorFileBytes, 0);
    current = KeepAsideAndReset(path, length, empty.data(), empty.size(), "every door name starts empty");
  } else if (!haveFile && !m_bDbMode) {
    RecordFile file;
    if (!file.Open(path, RecordFile::kCreateTruncate) ||
        !file.WriteRepeated(0, m_doorNames, kDoorAreaBytes, kDoorAreas) ||
        !file.SetLength(kDoorFileBytes) || !file.Close()) {
      AfxMessageBox(wxString::Format("Cannot create [%s] file !", path), MB_OK | MB_ICONERROR);
    }
  }
  // A file left in another layout is neither copied nor moved aside: the next start
  // converts it and copies it then.
  if (m_bDbMode && current && MigrateDoorNames(haveFile, path) && haveFile)
    RenameFileNoReplace(path, path + "_prev");
  // The names are read from what the start-up left.
  m_doorNameCache.Clear();
}

bool CClientRecordStore::MigrateDoorNames(bool haveFile, const wxString& path) {
  bool hasRows = false;
  if (!QueryHasRows(m_odbc, "SELECT * FROM Tbl_AreaDoorName;", hasRows)) return false;
  if (hasRows) return true;
  // All 4,096 doors in one transaction: a failure leaves the table empty, so the next
  // start copies the file again instead of renaming a half-copied file away.
  RecordFile file;
  if (haveFile && !file.Open(path, RecordFile::kRead)) {
    ShowSystemErrorMessage(file.Error(), path);
    return false;
  }
  Transaction transaction(m_odbc);
  if (!transaction.Started()) return false;
  for (int area = 0; area < kDoorAreas; ++area) {
    std::memset(m_doorNames, 0, sizeof m_doorNames);
    if (haveFile && !file.ReadAt(uint64_t(area) * kDoorAreaBytes, m_doorNames, kDoorAreaBytes)) {
      ShowSystemErrorMessage(file.Error(), path);
      return false;
    }
    for (int door = 0; door < 256; ++door)
      if (!InsertDoorName(area, door, LoadU16Field(m_doorNames[door], kDoorNameChars))) return false;
  }
  if (!transaction.Commit()) {
    ReportLastError(m_odbc);
    return false;
  }
  return true;
}

bool CClientRecordStore::InsertDoorName(int area, int door, const wxString& name) {
  if (m_odbc.RunSql("INSERT INTO Tbl_AreaDoorName (Area_id,Door_id,Door_idH,Name) VALUES (?,?,?,?);",
                    {SqlParam::Int(area), SqlParam::Int(door % 128), SqlParam::Int(door / 128),
                     Dialect().TextParam("Tbl_AreaDoorName", "Name", name)}))
    return true;
  ReportLastError(m_odbc);
  return false;
}

uint8_t CClientRecordStore::DoorNameArea(uint8_t area) const {
  if (!m_bHugeDoorGroupMode) return 1;
  return std::min<uint8_t>(area, 15);
}

const char16_t* CClientRecordStore::GetDoorName(uint8_t area, uint8_t door) {
  // Outside a name round one area is kept: the area is read again at every change.
  if (m_nameRounds == 0 && !m_doorNameCache.Find(DoorNameArea(area))) m_doorNameCache.Clear();
  return GetDoorName(m_odbc, m_doorNameCache, area, door);
}

const char16_t* CClientRecordStore::GetDoorName(ZOdbcConnection& conn, DoorNameCache& cache, uint8_t area,
                                                uint8_t door) {
  area = DoorNameArea(area);
  if (DoorNameCache::AreaNames* kept = cache.Find(area)) return (*kept)[door];

  DoorNameCache::AreaNames& names = cache.Keep(area);
  if (m_bDbMode) {
    const auto take = [&](const BlockCells& rows, int row) {
      int64_t id = 0, high = 0;
      wxString name;
      if (!rows.Int(row, "Door_id", id) || id < 0) return;
      if (!rows.Int(row, "Door_idH", high)) high = 0;
      // Door numbers above 255 (written by another program) have no cache entry.
      if (high < 0 || high > 1) return;
      if (rows.Text(row, "Name", name) && !name.empty())
        StoreU16Field(names[high * 128 + id % 128], kDoorNameChars, name);
    };
    if (!ForEachRow(conn,
                    wxString::Format("SELECT * FROM Tbl_AreaDoorName WHERE Area_id = %d ORDER BY Door_id;", int(area)),
                    256, take)) {
      // A query that failed, or whose rows could not all be fetched, leaves the area's
      // names empty and not kept: the next name of the area is read again.
      std::memset(names, 0, sizeof names);
      cache.Forget(area);
    }
    return names[door];
  }
  // A file that ends inside the area (names written one at a time into a new file) holds
  // the names up to its end; the doors after it have none (Keep gave them empty).
  RecordFile file;
  const uint64_t offset = uint64_t(area) * kDoorAreaBytes;
  const bool opened = file.Open(FilesValue("DoorName"), RecordFile::kRead);
  // No file yet: no door has a name, kept so until a name is written.
  if (!opened && file.Error() == ENOENT) return names[door];
  const int64_t length = opened ? file.Length() : -1;
  const uint64_t held = length > int64_t(offset) ? std::min<uint64_t>(uint64_t(length) - offset, kDoorAreaBytes) : 0;
  if (length < 0 || (held > 0 && !file.ReadAt(offset, names, size_t(held)))) {
    std::memset(names, 0, sizeof names);
    cache.Forget(area);
  }
  return names[door];
}

void CClientRecordStore::SetDoorName(uint8_t area, uint8_t door, const wxString& name) {
  area = DoorNameArea(area);
  const wxString path = FilesValue("DoorName");

  if (name == "EMPTY_AREA") {
    std::memset(m_doorNames, 0, sizeof m_doorNames);
    m_doorNameCache.Forget(area);
    if (m_bDbMode) {
      // Its result is not examined: a failure is told by the statement's own box alone.
      m_odbc.ExecuteSql(wxString::Format("DELETE FROM Tbl_AreaDoorName WHERE Area_id = %d;", int(area)));
      return;
    }
    RecordFile file;
    if (!file.Open(path, RecordFile::kReadWriteCreate) ||
        !file.WriteAt(uint64_t(area) * kDoorAreaBytes, m_doorNames, kDoorAreaBytes))
      ShowSystemErrorMessage(file.Error(), path);
    return;
  }

  char16_t field[kDoorNameChars];
  StoreU16Field(field, kDoorNameChars, name);  // at most 21 characters and the zero
  // The area is read again when one of its names is next asked for, so that it shows
  // what was stored (also when the write fails).
  m_doorNameCache.Forget(area);

  if (m_bDbMode) {
    // The old row goes only together with the new one.
    Transaction transaction(m_odbc);
    if (!transaction.Started()) return;
    if (!m_odbc.RunSql(wxString::Format(
            "DELETE FROM Tbl_AreaDoorName WHERE Area_id = %d AND Door_id = %d AND Door_idH = %d;",
            int(area), door % 128, door / 128))) {
      ReportLastError(m_odbc);
      return;
    }
    if (InsertDoorName(area, door, LoadU16Field(field, kDoorNameChars)) && !transaction.Commit())
      ReportLastError(m_odbc);
    return;
  }
  RecordFile file;
  if (!file.Open(path, RecordFile::kReadWriteCreate) ||
      !file.WriteAt(uint64_t(area) * kDoorAreaBytes + uint64_t(door) * sizeof field, field,
                    sizeof field))
    ShowSystemErrorMessage(file.Error(), path);
}

}  // namespace vigil
