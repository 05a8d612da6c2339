// Lift records and floor arrays: one file "AreaLift%02d.dat" per lift (the record, then
// the floor array), or one row of Tbl_AreaLiftFloor per lift.
#include "datastore/client_record_store.h"
#include "datastore/files/record_file.h"
#include "datastore/record_sql.h"
#include "platform/system_error.h"
#include "platform/utf16_field.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vigil {

namespace {

// The table of the lifts, their names and floor labels.
const char kLiftTable[] = "Tbl_AreaLiftFloor";

wxString LabelColumn(int k) { return wxString::Format("Label%02d", k + 1); }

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
  RecordFile file;
  if (!file.Open(LiftFile(lift), RecordFile::kRead) || file.Length() != int64_t(kLiftFileSize))
    return false;
  if (!file.ReadAt(0, &rec, sizeof rec)) {
    FillDefaultLiftRecord(rec, lift);
    return false;
  }
  return true;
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
  const wxString path = LiftFile(lift);
  RecordFile file;
  bool ok = file.Open(path, RecordFile::kReadWriteCreate);
  if (ok && file.Length() != int64_t(kLiftFileSize)) {
    // A file of another length is rebuilt with an empty floor array.
    const std::vector<uint8_t> empty(kLiftFloorArraySize, 0);
    ok = file.SetLength(0) && file.WriteAt(sizeof rec, empty.data(), empty.size());
  }
  ok = ok && file.WriteAt(0, &rec, sizeof rec) && file.Close();
  if (!ok) ShowSystemErrorMessage(file.Error(), path);
  return ok;
}

bool CClientRecordStore::ReadLiftFloorArray(ZOdbcConnection& conn, int lift, uint8_t* floors) {
  std::memset(floors, 0, kLiftFloorArraySize);
  if (m_bDbMode) {
    CBlobBuffer blob;
    conn.m_strLastError.clear();
    if (!conn.ReadBlob(wxString::Format("SELECT FloorArray FROM Tbl_AreaLiftFloor WHERE LiftID=%d;", lift),
                       blob)) {
      // A lift without a row or without an array reads as zeros; a failed read is shown.
      if (!conn.m_strLastError.empty()) ReportLastError(conn);
      return false;
    }
    // A shorter array (written by another program) leaves the rest zero.
    const size_t size = std::min<size_t>(blob.GetSize(), kLiftFloorArraySize);
    std::memcpy(floors, blob.Lock(), size);
    blob.Unlock();
    return true;
  }
  // A lift file of another length is not read, as for the record: its floors come back
  // zero, and the next write rebuilds it.
  RecordFile file;
  if (!file.Open(LiftFile(lift), RecordFile::kRead) || file.Length() != int64_t(kLiftFileSize) ||
      !file.ReadAt(sizeof(LiftRecord), floors, kLiftFloorArraySize)) {
    std::memset(floors, 0, kLiftFloorArraySize);
    return false;
  }
  return true;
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
  const wxString path = LiftFile(lift);
  RecordFile file;
  bool ok = file.Open(path, RecordFile::kReadWriteCreate);
  if (ok && file.Length() != int64_t(kLiftFileSize)) {
    // A file of another length is rebuilt with a blank record on node 1.
    LiftRecord blank;
    std::memset(&blank, 0, sizeof blank);
    blank.node = 1;
    ok = file.SetLength(0) && file.WriteAt(0, &blank, sizeof blank);
  }
  ok = ok && file.WriteAt(sizeof(LiftRecord), floors, kLiftFloorArraySize) && file.Close();
  if (!ok) ShowSystemErrorMessage(file.Error(), path);
  return ok;
}

}  // namespace vigil
