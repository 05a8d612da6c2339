// Lift records and floor arrays: one file "AreaLift%02d.dat" per lift (the record, then
// the floor array), or one row of Tbl_AreaLiftFloor per lift.
#include "datastore/client_record_store.h"
#include "datastore/files/file_reset.h"
#include "datastore/files/record_file.h"
#include "datastore/record_sql.h"
#include "platform/system_error.h"
#include "platform/utf16_field.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace vigil {

namespace {

// The table of the lifts, their names and floor labels.
const char kLiftTable[] = "Tbl_AreaLiftFloor";

wxString LabelColumn(int k) { return wxString::Format("Label%02d", k + 1); }

// Writes the whole lift file at `path` through a temporary file: `rec`, then `floors`
// (nullptr: an empty floor array). 0, or errno.
int WriteWholeLiftFile(const wxString& path, const LiftRecord& rec, const uint8_t* floors) {
  std::vector<uint8_t> bytes(kLiftFileSize, 0);
  std::memcpy(bytes.data(), &rec, sizeof rec);
  if (floors) std::memcpy(bytes.data() + sizeof rec, floors, kLiftFloorArraySize);
  return ReplaceFileContent(path, bytes.data(), bytes.size());
}

enum class LiftFileState {
  kMissing,  // no file, none made
  kCurrent,  // a lift file of its length, to be read or written in place
  kWritten,  // written whole from the record and floors given
  kFailed,   // told; the file is as it was
};

// Gives the lift file at `path` its length before it is read or written. A file of
// another length is never read: it is kept aside and named, then written whole from
// `rec` and `floors` (nullptr: an empty floor array), told by `outcome`. A missing file
// is written whole too when `create`.
LiftFileState PrepareLiftFile(const wxString& path, const LiftRecord& rec, const uint8_t* floors, bool create,
                              const wxString& outcome) {
  const int64_t length = FileLength(path);
  if (length == int64_t(kLiftFileSize)) return LiftFileState::kCurrent;
  if (length < 0 && !create) return LiftFileState::kMissing;
  const FileResetForm form{kLiftFileSize, outcome, [&] { return WriteWholeLiftFile(path, rec, floors); }};
  return KeepAsideAndReset(path, length, form) ? LiftFileState::kWritten : LiftFileState::kFailed;
}

// The result of a read or write that PrepareLiftFile ended (missing or failed: false;
// written whole: true), or nothing when the file of its length is read or written next.
std::optional<bool> Ended(LiftFileState state) {
  switch (state) {
    case LiftFileState::kMissing:
    case LiftFileState::kFailed: return false;
    case LiftFileState::kWritten: return true;
    case LiftFileState::kCurrent: break;
  }
  return std::nullopt;
}

// The same for a read that takes a lift never saved (no file) as its default record.
std::optional<bool> EndedAsDefault(LiftFileState state) {
  return state == LiftFileState::kMissing ? std::optional<bool>(true) : Ended(state);
}

// Prepares a lift file for a read: one of another length starts again as the lift's
// default record with no floor rights.
LiftFileState PrepareLiftFileToRead(const wxString& path, int lift) {
  LiftRecord defaults;
  FillDefaultLiftRecord(defaults, lift);
  return PrepareLiftFile(path, defaults, nullptr, false,
                         "the lift starts again with its default record and no floor rights");
}

enum class FloorBlob {
  kRead,
  kNone,    // a lift without a row or without an array: zeros
  kFailed,  // told; zeros
};

// The floor array of a lift in SQL mode into `floors` (zeroed first).
FloorBlob ReadFloorBlob(ZOdbcConnection& conn, int lift, uint8_t* floors) {
  CBlobBuffer blob;
  conn.m_strLastError.clear();
  if (!conn.ReadBlob(wxString::Format("SELECT FloorArray FROM Tbl_AreaLiftFloor WHERE LiftID=%d;", lift), blob)) {
    if (conn.m_strLastError.empty()) return FloorBlob::kNone;
    ReportLastError(conn);
    return FloorBlob::kFailed;
  }
  // A shorter array (written by another program) leaves the rest zero.
  const size_t size = std::min<size_t>(blob.GetSize(), kLiftFloorArraySize);
  std::memcpy(floors, blob.Lock(), size);
  blob.Unlock();
  return FloorBlob::kRead;
}

// Reads `size` bytes at `offset` of a lift file of its length; a failure is told when
// `tell` (the lift writer tells its own).
bool ReadLiftBytes(const wxString& path, uint64_t offset, void* data, size_t size, bool tell) {
  RecordFile file;
  if (file.Open(path, RecordFile::kRead) && file.ReadAt(offset, data, size)) return true;
  if (tell) ShowSystemErrorMessage(file.Error(), path);
  return false;
}

// Writes `size` bytes at `offset` of a lift file of its length; a failure is told.
bool WriteLiftBytes(const wxString& path, uint64_t offset, const void* data, size_t size) {
  RecordFile file;
  if (file.Open(path, RecordFile::kReadWrite) && file.WriteAt(offset, data, size) && file.Close()) return true;
  ShowSystemErrorMessage(file.Error(), path);
  return false;
}

}  // namespace

wxString CClientRecordStore::LiftFile(int lift) {
  return FilesValue("Path") + wxString::Format("AreaLift%02d.dat", lift);
}

bool CClientRecordStore::EnsureLiftRow(ZOdbcConnection& conn, int lift) {
  QueryStatement query(conn);
  int64_t count = 0;
  if (!query.Open(wxString::Format("SELECT COUNT(LiftID) AS 'NUM' FROM Tbl_AreaLiftFloor WHERE LiftID=%d;",
                                   lift),
                  1)) {
    ReportLastError(conn);
    return false;
  }
  const bool exists = query.Rows() > 0 && query.Int(0, "NUM", count) && count != 0;
  query.Free();
  if (exists) return true;
  if (!conn.RunSql(wxString::Format("INSERT INTO Tbl_AreaLiftFloor (LiftID) VALUES ( %d );", lift))) {
    ReportLastError(conn);
    return false;
  }
  return true;
}

bool CClientRecordStore::ReadLiftRecord(ZOdbcConnection& conn, int lift, LiftRecord& rec) {
  FillDefaultLiftRecord(rec, lift);
  if (m_bDbMode) {
    wxString sql = "SELECT Area, Node, SubNode, Flags, Name";
    for (int k = 0; k < 64; ++k) sql += "," + LabelColumn(k);
    sql += wxString::Format(" FROM Tbl_AreaLiftFloor WHERE LiftID=%d;", lift);
    QueryStatement query(conn);
    if (!query.Open(sql, 120)) {
      ReportLastError(conn);
      return false;
    }
    do {
      for (int row = 0; row < query.Rows(); ++row) {
        int64_t v = 0;
        if (query.Int(row, "Area", v)) rec.area = static_cast<uint8_t>(v);
        if (query.Int(row, "Node", v)) rec.node = static_cast<uint8_t>(v);
        if (query.Int(row, "SubNode", v)) rec.subNode = static_cast<uint8_t>(v);
        if (query.Int(row, "Flags", v)) rec.flags = static_cast<uint8_t>(v);
        wxString text;
        if (query.Text(row, "Name", text)) StoreU16Field(rec.name, text);
        for (int k = 0; k < 64; ++k)
          if (query.Text(row, LabelColumn(k).utf8_str(), text)) StoreU16Field(rec.labels[k], text);
      }
    } while (query.FetchNext());
    return true;
  }
  // A lift never saved has no file and reads as its default record, as it has no row in
  // the database: false is a record that could not be read.
  const wxString path = LiftFile(lift);
  if (const auto ended = EndedAsDefault(PrepareLiftFileToRead(path, lift))) return *ended;
  if (ReadLiftBytes(path, 0, &rec, sizeof rec, false)) return true;
  FillDefaultLiftRecord(rec, lift);
  return false;
}

bool CClientRecordStore::WriteLiftRecord(ZOdbcConnection& conn, int lift, const LiftRecord& rec) {
  if (m_bDbMode) {
    Transaction transaction(conn);
    if (!transaction.Started()) return false;
    if (!EnsureLiftRow(conn, lift)) return false;
    wxString sql = "UPDATE Tbl_AreaLiftFloor SET  Area=?, Node=?, SubNode=?, Flags=?, Name=?";
    SqlParams values = {SqlParam::Int(rec.area), SqlParam::Int(rec.node), SqlParam::Int(rec.subNode),
                        SqlParam::Int(rec.flags),
                        Dialect().TextParam(kLiftTable, "Name", LoadU16Field(rec.name))};
    for (int k = 0; k < 64; ++k) {
      sql += "," + LabelColumn(k) + "=?";
      values.push_back(Dialect().TextParam(kLiftTable, LabelColumn(k), LoadU16Field(rec.labels[k])));
    }
    sql += " WHERE LiftID=? ;";
    values.push_back(SqlParam::Int(lift));
    if (!conn.RunSql(sql, values) || !transaction.Commit()) {
      ReportLastError(conn);
      return false;
    }
    return true;
  }
  // A new file, or one of another length, gets the record and an empty floor array.
  const wxString path = LiftFile(lift);
  const LiftFileState state =
      PrepareLiftFile(path, rec, nullptr, true, "it is written anew with this record and no floor rights");
  if (const auto ended = Ended(state)) return *ended;
  return WriteLiftBytes(path, 0, &rec, sizeof rec);
}

bool CClientRecordStore::ReadLiftFloorArray(ZOdbcConnection& conn, int lift, uint8_t* floors) {
  std::memset(floors, 0, kLiftFloorArraySize);
  if (m_bDbMode) return ReadFloorBlob(conn, lift, floors) == FloorBlob::kRead;
  // A lift never saved has no file and reads as no floor rights.
  const wxString path = LiftFile(lift);
  if (const auto ended = Ended(PrepareLiftFileToRead(path, lift))) return *ended;
  if (ReadLiftBytes(path, sizeof(LiftRecord), floors, kLiftFloorArraySize, false)) return true;
  std::memset(floors, 0, kLiftFloorArraySize);
  return false;
}

bool CClientRecordStore::ReadLiftToEdit(ZOdbcConnection& conn, int lift, LiftRecord& rec, uint8_t* floors) {
  if (m_bDbMode) {
    std::memset(floors, 0, kLiftFloorArraySize);
    return ReadLiftRecord(conn, lift, rec) && ReadFloorBlob(conn, lift, floors) != FloorBlob::kFailed;
  }
  FillDefaultLiftRecord(rec, lift);
  std::memset(floors, 0, kLiftFloorArraySize);
  const wxString path = LiftFile(lift);
  if (const auto ended = EndedAsDefault(PrepareLiftFileToRead(path, lift))) return *ended;
  return ReadLiftBytes(path, 0, &rec, sizeof rec, true) &&
         ReadLiftBytes(path, sizeof(LiftRecord), floors, kLiftFloorArraySize, true);
}

bool CClientRecordStore::WriteLiftFloorArray(ZOdbcConnection& conn, int lift, const uint8_t* floors) {
  if (m_bDbMode) {
    CBlobBuffer blob;
    if (!blob.SetData(floors, kLiftFloorArraySize)) return false;
    Transaction transaction(conn);
    if (!transaction.Started()) return false;
    if (!EnsureLiftRow(conn, lift)) return false;
    if (!conn.WriteBlob(wxString::Format("UPDATE Tbl_AreaLiftFloor SET FloorArray = ? WHERE LiftID=%d ;",
                                         lift),
                        blob)) {
      ReportLastError(conn);
      return false;
    }
    if (!transaction.Commit()) {
      ReportLastError(conn);
      return false;
    }
    return true;
  }
  // A new file, or one of another length, gets a blank record on node 1 and the floors.
  const wxString path = LiftFile(lift);
  LiftRecord blank;
  std::memset(&blank, 0, sizeof blank);
  blank.node = 1;
  const LiftFileState state =
      PrepareLiftFile(path, blank, floors, true, "it is written anew with a blank record and these floor rights");
  if (const auto ended = Ended(state)) return *ended;
  return WriteLiftBytes(path, sizeof(LiftRecord), floors, kLiftFloorArraySize);
}

}  // namespace vigil
