// User photos and event snapshots (JPEG files in the picture folder, or blobs in
// Tbl_users_picture and Tbl_event_picture) and the users' notification tokens
// (Tbl_users_LineToken, SQL mode only).
#include "datastore/client_record_store.h"
#include "datastore/files/record_file.h"
#include "datastore/record_sql.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/system_error.h"
#include "platform/utf16_field.h"

#include <cstring>

namespace vigil {

namespace {

constexpr int kPictureTypeJpeg = 1;

wxString PictureFolder() { return AppProfile().GetProfileString("Files", "PopGra"); }

// PackageID and StickerID are 16-bit columns of the type of Tbl_DoorGroupSet.wFlag in
// both dialects (SMALLINT UNSIGNED, SMALLINT): numbers 0 to 65535 are stored as the
// value the column accepts for their bits and read back as those bits.
constexpr int32_t kMaxTokenNumber = 0xFFFF;

SqlParam TokenNumberParam(const CVigilClientDB_Base& dialect, int32_t number) {
  return dialect.BitsParam(BitsColumn::DoorGroupSetFlag, static_cast<uint16_t>(number));
}

bool ReadTokenNumber(const QueryStatement& query, const char* column, int32_t& number) {
  int64_t value = 0;
  if (!query.Int(0, column, value)) return false;
  number = static_cast<uint16_t>(value);
  return true;
}

}  // namespace

// Makes sure the user's picture row exists. `known`: the caller already counted the
// rows and found `exists`.
bool CClientRecordStore::EnsureUserPictureRow(ZOdbcConnection& conn, int address, bool known,
                                              bool exists) {
  if (!known) {
    QueryStatement query(conn);
    int64_t count = 0;
    if (!query.Open(wxString::Format("SELECT COUNT(fid) AS 'NUM' FROM Tbl_users_picture WHERE fid=%d;",
                                     address),
                    1)) {
      ReportLastError(conn);
      return false;
    }
    exists = query.Rows() > 0 && query.Int(0, "NUM", count) && count != 0;
  }
  if (exists) return true;
  if (!conn.RunSql(wxString::Format("INSERT INTO Tbl_users_picture ( fid,Type ) VALUES ( %d, %d);",
                                    address, kPictureTypeJpeg))) {
    ReportLastError(conn);
    return false;
  }
  return true;
}

bool CClientRecordStore::ReadUserPicture(ZOdbcConnection& conn, int address, CBlobBuffer& picture,
                                         const wxString& fileName) {
  bool rowExists = false;
  if (m_bDbMode) {
    QueryStatement query(conn);
    int64_t count = 0;
    if (query.Open(wxString::Format("SELECT COUNT(fid) AS 'NUM' FROM Tbl_users_picture WHERE fid=%d;",
                                    address),
                   1) &&
        query.Rows() > 0 && query.Int(0, "NUM", count))
      rowExists = count != 0;
    query.Free();
    if (rowExists)
      return conn.ReadBlob(wxString::Format("SELECT Picture FROM Tbl_users_picture WHERE fid=%d;", address),
                           picture) != 0;
  }
  const wxString path = PictureFolder() + (fileName.empty() ? wxString::Format("User%04d.jpg", address)
                                                            : fileName);
  if (!picture.LoadFromFile(path)) return false;
  if (!m_bDbMode) return true;
  // An empty file is no picture to store: the table is not written (no failure to show).
  if (picture.GetSize() == 0) return false;
  // Found only as a file: copied into the table, row and picture together. The file stays.
  Transaction transaction(conn);
  if (!transaction.Started()) return false;
  if (!EnsureUserPictureRow(conn, address, true, false)) return false;
  if (!conn.WriteBlob(wxString::Format("UPDATE Tbl_users_picture SET Picture = ? WHERE fid=%d ;", address),
                      picture)) {
    ReportLastError(conn);
    return false;
  }
  if (!transaction.Commit()) {
    ReportLastError(conn);
    return false;
  }
  return true;
}

bool CClientRecordStore::WriteUserPicture(ZOdbcConnection& conn, int address, CBlobBuffer& picture,
                                          const wxString& fileName) {
  if (m_bDbMode) {
    // An empty picture cannot be stored as a blob; nothing failed that could be shown.
    if (picture.GetSize() == 0) return false;
    Transaction transaction(conn);
    if (!transaction.Started()) return false;
    if (!EnsureUserPictureRow(conn, address, false, false)) return false;
    if (!conn.WriteBlob(wxString::Format("UPDATE Tbl_users_picture SET Picture = ? WHERE fid=%d ;",
                                         address),
                        picture)) {
      ReportLastError(conn);
      return false;
    }
    if (!transaction.Commit()) {
      ReportLastError(conn);
      return false;
    }
    return true;
  }
  const wxString path = PictureFolder() + (fileName.empty() ? wxString::Format("User%04d.jpg", address)
                                                            : fileName);
  // Written under a temporary name: a failed write leaves the picture that was there.
  const uint32_t size = picture.GetSize();
  const uint8_t* bytes = picture.Lock();
  const int failed = ReplaceFileContent(path, bytes, size);
  picture.Unlock();
  if (failed) ShowSystemErrorMessage(failed, path);
  return failed == 0;
}

bool CClientRecordStore::ReadEventPicture(ZOdbcConnection& conn, uint64_t recIndex,
                                          CBlobBuffer& picture, const wxString& fileName) {
  if (m_bDbMode)
    return conn.ReadBlob(wxString::Format("SELECT Picture FROM Tbl_event_picture WHERE REC_INDEX=%llu;",
                                          static_cast<unsigned long long>(recIndex)),
                         picture) != 0;
  const wxString path =
      PictureFolder() + (fileName.empty() ? wxString::Format("Event%llu.jpg",
                                                             static_cast<unsigned long long>(recIndex))
                                          : fileName);
  return picture.LoadFromFile(path) != 0;
}

bool CClientRecordStore::ReadUserLineToken(ZOdbcConnection& conn, int address, LineTokenRecord& rec) {
  if (address < 0 || address >= m_nMaxUsers) return false;
  std::memset(&rec, 0, sizeof rec);
  if (!m_bDbMode) return false;
  QueryStatement query(conn);
  // A user without a row has no token; a query that fails is told and is no empty token.
  if (!query.Open(wxString::Format("SELECT * FROM Tbl_users_LineToken WHERE ADDR_of_CTL=%d;", address), 1)) {
    ReportLastError(conn);
    return false;
  }
  if (query.Rows() > 0) {
    const int16_t index = conn.FindColumn("LineToken");
    if (index >= 0) {
      // The token is taken as stored, not trimmed; a full field carries no terminator.
      const wxString token = conn.GetText(0, index);
      StoreU16Field(rec.token, token, false);
    }
    wxString remark;
    if (query.Text(0, "Remark", remark)) StoreU16Field(rec.remark, remark);
    ReadTokenNumber(query, "PackageID", rec.packageId);
    ReadTokenNumber(query, "StickerID", rec.stickerId);
  }
  return true;
}

bool CClientRecordStore::WriteUserLineToken(ZOdbcConnection& conn, int address,
                                            const LineTokenRecord& rec) {
  if (address < 0 || address >= m_nMaxUsers || !m_bDbMode) return false;
  for (const int32_t number : {rec.packageId, rec.stickerId}) {
    if (number < 0 || number > kMaxTokenNumber) {
      AfxMessageBox(wxString::Format("The sticker or sticker package number %d is out of range (0 to %d) !", int(number),
                                     int(kMaxTokenNumber)),
                    MB_OK | MB_ICONERROR);
      return false;
    }
  }
  bool exists = false;
  {
    QueryStatement query(conn);
    exists = query.Open(wxString::Format("SELECT * FROM Tbl_users_LineToken WHERE ADDR_of_CTL=%d;", address),
                        1) &&
             query.Rows() > 0;
  }
  const wxString table = "Tbl_users_LineToken";
  const SqlParams values = {Dialect().TextParam(table, "LineToken", LoadU16Field(rec.token)),
                            Dialect().TextParam(table, "Remark", LoadU16Field(rec.remark)),
                            TokenNumberParam(Dialect(), rec.packageId),
                            TokenNumberParam(Dialect(), rec.stickerId), SqlParam::Int(address)};
  const wxString sql =
      exists ? "UPDATE Tbl_users_LineToken SET LineToken=?,Remark=?, PackageID=?,StickerID=? "
               "WHERE ADDR_of_CTL=? ;"
             : "INSERT INTO Tbl_users_LineToken ( LineToken,Remark,PackageID,StickerID, ADDR_of_CTL ) "
               "VALUES ( ?,?,?,?, ?);";
  if (!conn.RunSql(sql, values)) {
    ReportLastError(conn);
    return false;
  }
  return true;
}

}  // namespace vigil
