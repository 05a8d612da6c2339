// I/O point names: one file of 1,024 records of 16 wide characters per controller
// ("IO_%02d_%03d.dat"), or the table Tbl_AreaIOName; and the names of whole controllers
// kept for the event list.
#include "datastore/client_record_store.h"
#include "datastore/files/file_reset.h"
#include "datastore/files/record_file.h"
#include "datastore/record_sql.h"
#include "platform/system_error.h"
#include "platform/utf16_field.h"

#include <utility>
#include <vector>

namespace vigil {

namespace {

constexpr int64_t kIoFileBytes =
    int64_t(CClientRecordStore::kIoPointCount * CClientRecordStore::kIoRecordBytes);
constexpr size_t kIoNameChars = CClientRecordStore::kIoRecordBytes / sizeof(char16_t);

}  // namespace

wxString CClientRecordStore::IoPointFile(uint8_t area, uint8_t node) const {
  return FilesValue("Path") + wxString::Format("IO_%02d_%03d.dat", int(area), int(node));
}

bool CClientRecordStore::InsertIoPointName(uint8_t area, uint8_t node, uint16_t point,
                                           const wxString& name) {
  if (m_odbc.RunSql("INSERT INTO Tbl_AreaIOName (Area_id,Ctl_id,Pp_addr,Name) VALUES (?,?,?,?);",
                    {SqlParam::Int(area), SqlParam::Int(node), SqlParam::Int(point),
                     Dialect().TextParam("Tbl_AreaIOName", "Name", name)}))
    return true;
  ReportLastError(m_odbc);
  return false;
}

namespace {

// Opens a controller's I/O name file for reading and writing. A missing file is made
// with the 1,024 default names; a shorter one (cut short) is kept aside and named, then
// reset to them. `inputFormat`/`outputFormat` take the point number. A longer file
// (written by another program) holds its names in its first 32,768 bytes and keeps its
// tail. Every failure is shown.
bool OpenIoFile(RecordFile& file, const wxString& path, const wxString& inputFormat,
                const wxString& outputFormat) {
  const int64_t length = FileLength(path);
  if (length < kIoFileBytes) {
    std::vector<char16_t> names(CClientRecordStore::kIoPointCount * kIoNameChars, u'\0');
    for (size_t p = 0; p < CClientRecordStore::kIoPointCount; ++p) {
      const wxString& format = p < 512 ? inputFormat : outputFormat;
      StoreU16Field(names.data() + p * kIoNameChars, kIoNameChars, wxString::Format(format, int(p % 512)),
                    false);
    }
    if (!KeepAsideAndReset(path, length, names.data(), names.size() * sizeof(char16_t),
                           "every name of the controller starts again with its default"))
      return false;
  }
  if (file.Open(path, RecordFile::kReadWrite)) return true;
  ShowSystemErrorMessage(file.Error(), path);
  return false;
}

// Opens the file as the readers of names do: its defaults are "%02d_%02d.DI%04d" and
// "%02d_%02d.DO%04d" of area, node and point number.
bool OpenIoFileToRead(RecordFile& file, const wxString& path, uint8_t area, uint8_t node) {
  const wxString prefix = wxString::Format("%02d_%02d.", int(area), int(node));
  return OpenIoFile(file, path, prefix + "DI%04d", prefix + "DO%04d");
}

}  // namespace

int CClientRecordStore::GetIoPointName(uint8_t area, uint8_t node, uint16_t point, wxString& name) {
  name.clear();
  if (m_bDbMode) {
    QueryStatement query(m_odbc);
    // A failed query says nothing of the point's row: the file's name put into the table
    // could stand beside the point's own name, and the insert would fail the same way (a
    // lost connection) and tell it a second time. The failure is told, with no name.
    if (!query.Open(wxString::Format(
                        "SELECT * FROM Tbl_AreaIOName WHERE Area_id = %d and Ctl_id= %d and Pp_addr= %d;",
                        int(area), int(node), int(point)),
                    1)) {
      ReportLastError(m_odbc);
      return 0;
    }
    if (query.Rows() > 0) {
      query.Text(0, "Name", name);
      return 1;
    }
  }
  if (point >= kIoPointCount) return 0;
  const wxString path = IoPointFile(area, node);
  RecordFile file;
  char16_t record[kIoNameChars];
  if (!OpenIoFileToRead(file, path, area, node)) return 0;
  if (!file.ReadAt(uint64_t(point) * kIoRecordBytes, record, sizeof record)) {
    ShowSystemErrorMessage(file.Error(), path);
    return 0;
  }
  file.Close();
  name = LoadU16Field(record, kIoNameChars);
  if (m_bDbMode && !InsertIoPointName(area, node, point, name)) return 0;
  return 1;
}

bool CClientRecordStore::SetIoPointName(uint8_t area, uint8_t node, uint16_t point,
                                        const wxString& name) {
  // The controller's kept names are read again when next asked for, whatever this write
  // leaves stored.
  m_ioNames.Forget(area, node);
  if (m_bDbMode) {
    // The old row goes only together with the new one.
    Transaction transaction(m_odbc);
    if (!transaction.Started()) return false;
    if (!m_odbc.RunSql(wxString::Format(
            "DELETE FROM Tbl_AreaIOName WHERE Area_id=%d AND Ctl_id=%d AND Pp_addr = %d;", int(area),
            int(node), int(point)))) {
      ReportLastError(m_odbc);
      return false;
    }
    if (!InsertIoPointName(area, node, point, name)) return false;
    if (!transaction.Commit()) {
      ReportLastError(m_odbc);
      return false;
    }
    return true;
  }
  if (point >= kIoPointCount) return false;
  const wxString path = IoPointFile(area, node);
  char16_t record[kIoNameChars];
  StoreU16Field(record, kIoNameChars, name, false);
  RecordFile file;
  if (!OpenIoFile(file, path, "Di:%04d", "Do:%04d")) return false;
  if (!file.WriteAt(uint64_t(point) * kIoRecordBytes, record, sizeof record) || !file.Close()) {
    ShowSystemErrorMessage(file.Error(), path);
    return false;
  }
  return true;
}

bool CClientRecordStore::ReadIoPointNames(uint8_t area, uint8_t node, IoNodeNames& names) {
  names = IoNodeNames{};
  if (m_bDbMode) {
    // A controller's names come in several blocks: one that cannot be fetched leaves
    // the names unread, each point then read alone.
    if (!ForEachRow(
            m_odbc, "SELECT Pp_addr, Name FROM Tbl_AreaIOName WHERE Area_id = ? AND Ctl_id = ?;", 256,
            [&](const BlockCells& rows, int row) {
              int64_t point = 0;
              if (!rows.Int(row, "Pp_addr", point) || point < 0 || point >= int64_t(kIoPointCount)) return;
              // A point with two rows (written by another program) has the first one's
              // name, as a read of the point alone gives it.
              if (names.known[size_t(point)]) return;
              rows.Text(row, "Name", names.names[size_t(point)]);
              names.known.set(size_t(point));
            },
            {SqlParam::Int(area), SqlParam::Int(node)})) {
      ReportLastError(m_odbc);
      names = IoNodeNames{};
      return false;
    }
    return true;
  }
  const wxString path = IoPointFile(area, node);
  RecordFile file;
  std::vector<char16_t> records(kIoPointCount * kIoNameChars);
  if (!OpenIoFileToRead(file, path, area, node)) return false;
  if (!file.ReadAt(0, records.data(), records.size() * sizeof(char16_t))) {
    ShowSystemErrorMessage(file.Error(), path);
    return false;
  }
  for (size_t p = 0; p < kIoPointCount; ++p)
    names.names[p] = LoadU16Field(records.data() + p * kIoNameChars, kIoNameChars);
  names.known.set();
  return true;
}

bool CClientRecordStore::KeptIoPointName(uint8_t area, uint8_t node, uint16_t point, wxString& name) {
  name.clear();
  // Points beyond the controller's 1,024 have no place in its kept names.
  if (point >= kIoPointCount) return GetIoPointName(area, node, point, name) == 1;
  IoNodeNames* kept = m_ioNames.Find(area, node);
  if (!kept) {
    // Outside a name round one controller is kept: read again at every change.
    if (m_nameRounds == 0) m_ioNames.Clear();
    IoNodeNames names;
    // A failed read is reported once and kept as such: its points are read alone.
    names.read = ReadIoPointNames(area, node, names);
    kept = &m_ioNames.Keep(area, node, std::move(names));
  }
  if (kept->known[point]) {
    name = kept->names[point];
    return true;
  }
  // Where the controller's read failed and was told, a point read alone would fail the
  // same way and tell it again: in file mode (the same file) and without the database.
  if (!kept->read && (!m_bDbMode || m_odbc.IsLinkDown())) return false;
  // A point without a row is read alone, which copies its name from the file into the
  // table, once: the row is kept from then on.
  if (GetIoPointName(area, node, point, name) != 1) return false;
  if (kept->read) {
    kept->names[point] = name;
    kept->known.set(point);
  }
  return true;
}

void CClientRecordStore::BeginNameRound() {
  if (m_nameRounds++ == 0) {
    m_ioNames.Clear();
    m_doorNameCache.Clear();
  }
}

void CClientRecordStore::EndNameRound() {
  if (m_nameRounds == 0 || --m_nameRounds > 0) return;
  m_ioNames.Clear();
  m_doorNameCache.Clear();
}

}  // namespace vigil
