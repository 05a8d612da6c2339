// Users and cards: the user file "Default.usr" of 50,000 records of 576 bytes, or the
// tables Tbl_users_profile and Tbl_Tags_UID.
#include "datastore/client_record_store.h"
#include "datastore/files/file_reset.h"
#include "datastore/files/record_file.h"
#include "datastore/record_sql.h"
#include "datastore/user_record_reader.h"
#include "datastore/user_row.h"
#include "platform/message_box.h"
#include "platform/system_error.h"
#include "platform/utf16_field.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace vigil {

namespace {

constexpr uint64_t kUserFileBytes = uint64_t(kUserFileRecords) * kUserRecordSize;

// Users the migration into the table reads, looks up and writes at a time.
constexpr int kMigrateBlockUsers = 2000;

// A user's full name from a row of NAME_FIRST and NAME_LAST: the first name, then a
// blank and the last name when there is one.
void AppendFullName(const QueryStatement& query, int row, wxString& name) {
  wxString part;
  if (query.Text(row, "NAME_FIRST", part)) name += part;
  if (query.Text(row, "NAME_LAST", part) && !part.empty()) name += " " + part;
}

// The user file holds card numbers and PINs: it, its conversion and its kept copies are
// for the owner alone.
constexpr bool kUserFileSecret = true;

// Formatted in a plain buffer: a batch of users binds three dates a user.
wxString DateText(int year, int month, int day, const char* time) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d%s", year, month, day, time);
  return wxString::FromAscii(text);
}

}  // namespace

bool CClientRecordStore::InitUserFile() {
  // The file may be converted, reset or moved aside here: reads open it again after.
  m_userFile.Close();
  const wxString path = EntityPath("UserCards", "Default.usr");
  const int64_t length = FileLength(path);
  if (length < 0) {
    if (m_bDbMode) return true;  // SQL mode never creates the file
    UserRecord blank;
    FillBlankUserRecord(blank);
    RecordFile file;
    if (!file.Open(path, RecordFile::kCreateTruncate, kUserFileSecret) ||
        !file.WriteRepeated(0, &blank, sizeof blank, kUserFileRecords) ||
        !file.SetLength(kUserFileBytes) || !file.Close()) {
      AfxMessageBox(wxString::Format("Cannot create [%s] file !", path), MB_OK | MB_ICONERROR);
      return false;
    }
    return true;
  }

  if (IsOldUserFileLength(length)) {
    if (!ConvertOldUserFile(path, length)) return false;
  } else if (length % int64_t(kUserRecordSize) == 0) {
    // Whole records: fewer than 50,000 are extended; more (users stored above 50,000
    // where the server reports a larger capacity) are kept as they are.
    if (!ExtendUserFile(path, length)) return false;
  } else {
    // A length of no known layout: the records are kept aside before the file is reset,
    // and the operator is told where.
    UserRecord blank;
    FillBlankUserRecord(blank);
    const FileResetForm form{kUserFileBytes, "the user file starts again with 50,000 blank users",
                             [&] {
                               RecordFile file;
                               if (file.Open(path, RecordFile::kReadWrite, kUserFileSecret) &&
                                   file.WriteRepeated(0, &blank, sizeof blank, kUserFileRecords) &&
                                   file.SetLength(kUserFileBytes) && file.Close())
                                 return 0;
                               return file.Error();
                             },
                             kUserFileSecret};
    if (!KeepAsideAndReset(path, length, form)) return false;
  }
  return m_bDbMode ? MigrateUserFile(path) : true;
}

bool CClientRecordStore::ExtendUserFile(const wxString& path, int64_t length) {
  if (uint64_t(length) >= kUserFileBytes) return true;
  UserRecord blank;
  FillBlankUserRecord(blank);
  const size_t present = static_cast<size_t>(length) / kUserRecordSize;
  RecordFile file;
  if (!file.Open(path, RecordFile::kReadWriteCreate, kUserFileSecret)) {
    ShowSystemErrorMessage(file.Error(), path);
    return false;
  }
  if (!file.WriteRepeated(uint64_t(length), &blank, sizeof blank, kUserFileRecords - present) ||
      !file.SetLength(kUserFileBytes) || !file.Close()) {
    // Back to the whole records it had (a full disk leaves part of a record behind),
    // so that the next start extends it again rather than resetting it.
    const int error = file.Error();
    file.SetLength(uint64_t(length));
    ShowSystemErrorMessage(error, path);
    return false;
  }
  return true;
}

bool CClientRecordStore::ConvertOldUserFile(const wxString& path, int64_t length) {
  // The converted records go to the "tmp" file first; the old file is replaced only
  // once every record is written, so a failure leaves it as it was.
  const wxString tmp = path + "tmp";
  RemoveFile(tmp);
  RecordFile in, out;
  bool ok = in.Open(path, RecordFile::kRead) && out.Open(tmp, RecordFile::kCreateTruncate, kUserFileSecret);
  const size_t count = static_cast<size_t>(length) / kOldUserRecordSize;
  std::vector<uint8_t> old(kOldUserRecordSize * 100);
  std::vector<UserRecord> converted(100);
  for (size_t first = 0; ok && first < count; first += 100) {
    const size_t n = std::min<size_t>(100, count - first);
    ok = in.ReadAt(first * kOldUserRecordSize, old.data(), n * kOldUserRecordSize);
    for (size_t i = 0; ok && i < n; ++i)
      ConvertOldUserRecord(old.data() + i * kOldUserRecordSize, converted[i]);
    ok = ok && out.WriteAt(first * kUserRecordSize, converted.data(), n * kUserRecordSize);
  }
  in.Close();
  ok = out.Close() && ok;
  int error = in.Error() ? in.Error() : out.Error();
  if (ok && !RenameFileReplace(tmp, path)) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    // The old file stays as it is: the reads convert its records as they read them, and
    // no write goes into it until a later start has converted it.
    RemoveFile(tmp);
    AfxMessageBox(wxString::Format("The user file %s could not be converted to the current form: %s\n"
                                   "It is kept as it was; no user can be stored until a start converts it.",
                                   path, SystemErrorText(error ? error : EIO)),
                  MB_OK | MB_ICONERROR);
    return false;
  }
  return ExtendUserFile(path, int64_t(count * kUserRecordSize));
}

bool CClientRecordStore::MigrateUserFile(const wxString& path) {
  RecordFile file;
  if (!file.Open(path, RecordFile::kRead)) return false;
  const int count = int(std::min<int64_t>(file.Length() / int64_t(kUserRecordSize), m_nMaxUsers));
  // A block at a time: one read of the file, one query for the rows the block's range
  // has and one transaction for its users. A failure keeps the blocks before; the next
  // start goes on past them, since users with a row are left alone.
  std::vector<UserRecord> block(kMigrateBlockUsers);
  std::vector<UserNotStored> notStored;
  for (int first = 0; first < count; first += kMigrateBlockUsers) {
    const int n = std::min(kMigrateBlockUsers, count - first);
    if (!file.ReadAt(uint64_t(first) * kUserRecordSize, block.data(), size_t(n) * kUserRecordSize)) {
      ShowSystemErrorMessage(file.Error(), path);
      return false;
    }
    if (!MigrateUserBlockSql(first, block.data(), n, notStored)) return false;
  }
  file.Close();
  if (!notStored.empty()) {
    // The file stays where it is, with the records of the users the table refused; the
    // next start stores what it can of them again and passes over the others' rows.
    ReportUsersNotStored(notStored, wxString::Format("their records stay in %s, which is kept", path));
    return true;
  }
  RenameFileNoReplace(path, path + "_prev");
  return true;
}

bool CClientRecordStore::MigrateUserBlockSql(int first, const UserRecord* block, int count,
                                             std::vector<UserNotStored>& notStored) {
  const auto wanted = [](const UserRecord& rec) { return rec.name[0] != 0 && (rec.accMode >> 6) != 0; };
  if (std::none_of(block, block + count, wanted)) return true;
  Transaction transaction(m_odbc);
  if (!transaction.Started()) return false;
  std::vector<int> missing;
  if (!FindUsersWithoutRows(m_odbc, first, first + count - 1, missing)) return false;
  std::vector<std::pair<int, UserRecord>> added;
  for (int address : missing) {
    UserRecord rec = block[address - first];
    if (!wanted(rec)) continue;
    ApplyPinRule(rec);
    added.emplace_back(address, rec);
  }
  return CommitUserRecordsSql(m_odbc, transaction, added, notStored);
}

bool CClientRecordStore::ReadUserRecord(ZOdbcConnection& conn, int address, UserRecord& rec) {
  std::memset(&rec, 0, sizeof rec);
  if (address == kLauncherAddress) {
    FillBlankUserRecord(rec);
    StoreU16Field(rec.alias, "LAUNCHER");
    return true;
  }
  if (address < 0 || address >= m_nMaxUsers) return false;
  if (m_bDbMode) return ReadUserRecordSql(conn, address, rec);

  int error = 0;
  if (!ReadUserFileRecord(address, rec, error)) {
    FillBlankUserRecord(rec);
    return false;
  }
  ApplyPinRule(rec);
  return true;
}

bool CClientRecordStore::ReadUserFileRecord(int address, UserRecord& rec, int& error) {
  int64_t length = -1;
  if (m_userFile.ReadAt(uint64_t(address) * kUserRecordSize, &rec, sizeof rec, error, &length) &&
      !IsOldUserFileLength(length))
    return true;
  std::memset(&rec, 0, sizeof rec);
  if (length < 0) return false;
  // A file whose conversion failed at start-up is read in its older form.
  if (IsOldUserFileLength(length)) {
    const uint64_t offset = uint64_t(address) * kOldUserRecordSize;
    if (offset >= uint64_t(length)) return true;
    uint8_t record[kOldUserRecordSize];
    if (!m_userFile.ReadAt(offset, record, sizeof record, error)) return false;
    ConvertOldUserRecord(record, rec);
    return true;
  }
  // An address between the file's end and the capacity holds no user: all zero. A record
  // the file's end cuts short fails.
  return uint64_t(address) * kUserRecordSize >= uint64_t(length);
}

bool CClientRecordStore::ReadUserRecordSql(ZOdbcConnection& conn, int address, UserRecord& rec) {
  FillBlankUserRecord(rec);
  // One statement per connection, prepared once and run again for every address.
  static const wxString sql = UserRowQuery("WHERE u.ADDR_of_CTL = ?;");
  KeptQueryRun query(conn, sql, 1);
  if (!query.Run({SqlParam::Int(address)})) return false;
  if (query.Rows() > 0) LoadUserRow(query, 0, rec);
  return true;
}

bool CClientRecordStore::FindCardRow(ZOdbcConnection& conn, uint64_t card, int64_t& fid) {
  QueryStatement query(conn);
  const SqlParams cardParam = {Dialect().BitsParam(BitsColumn::Tag64, card)};
  // A failed look-up says nothing of the row, and the insert after it would fail the same
  // way (a lost connection) and tell it a second time: the write ends here.
  if (!query.Open("SELECT fid FROM Tbl_Tags_UID WHERE TAG64 = ?;", 1, cardParam)) {
    ReportLastError(conn);
    return false;
  }
  if (query.Rows() > 0 && query.Int(0, "fid", fid)) return true;
  query.Free();
  if (!conn.RunSql("INSERT INTO Tbl_Tags_UID ( TAG64 ) VALUES ( ? );", cardParam)) {
    ReportLastError(conn);
    return false;
  }
  if (query.Open("SELECT fid FROM Tbl_Tags_UID WHERE TAG64 = ?;", 1, cardParam) &&
      query.Rows() > 0 && query.Int(0, "fid", fid))
    return true;
  ReportLastError(conn);
  return false;
}

bool CClientRecordStore::WriteUserRecord(ZOdbcConnection& conn, int address, UserRecord& rec) {
  if (address < 0 || address >= m_nMaxUsers) return false;
  if (m_bDbMode) return WriteUserRecordSql(conn, address, rec);

  const wxString path = FilesValue("UserCards");
  RecordFile file;
  if (!file.Open(path, RecordFile::kReadWriteCreate, kUserFileSecret)) {
    ShowSystemErrorMessage(file.Error(), path);
    return false;
  }
  if (IsOldUserFileLength(file.Length())) {
    // A record written into the older form would overwrite parts of two old users.
    AfxMessageBox(wxString::Format("The user file %s is still in its older form: no user can be stored "
                                   "until a start converts it.",
                                   path),
                  MB_OK | MB_ICONERROR);
    return false;
  }
  const bool written = file.WriteAt(uint64_t(address) * kUserRecordSize, &rec, sizeof rec) && file.Close();
  // The path may name another file than the one the reads keep open (created here, or
  // put there by another writer): the next read looks before it reads.
  m_userFile.Recheck();
  if (!written) {
    ShowSystemErrorMessage(file.Error(), path);
    return false;
  }
  return true;
}

const std::vector<wxString>& CClientRecordStore::UserProfileColumns() {
  static const std::vector<wxString> columns = {
      "ALIAS", "NAME_FIRST", "NAME_LAST", "TAG1_IDX", "TAG2_IDX", "EMPLOY_ID", "CITIZEN_ID",
      "CAR_PLATE", "ACC_MODE", "ACC_LEVEL", "PIN_CODE", "TIME_ZONE", "DOOR_GRP", "BEGIN_DATE",
      "END_DATE", "BIRTHDAY", "DEP_ID1", "DEP_ID2", "DEP_ID3", "DUTYGRP_ID", "TITLE_ID",
      "GENDER_ID", "TEL_1", "TEL_2", "ACC_FLAGS", "MY_TEAM", "MY_DEVICE_TEAM", "EMAIL",
      "EMAIL_2nd", "POST_ADDRESS"};
  return columns;
}

wxString CClientRecordStore::UserProfileUpdateSql() {
  wxString sql = "UPDATE Tbl_users_profile SET ";
  const std::vector<wxString>& columns = UserProfileColumns();
  for (size_t i = 0; i < columns.size(); ++i) sql += (i ? "," : "") + columns[i] + "=?";
  return sql + " WHERE ADDR_of_CTL=?;";
}

wxString CClientRecordStore::UserProfileInsertSql(size_t rows) {
  wxString sql = "INSERT INTO Tbl_users_profile ( ADDR_of_CTL";
  const std::vector<wxString>& columns = UserProfileColumns();
  for (const wxString& column : columns) sql += "," + column;
  wxString row = "( ?";
  for (size_t i = 0; i < columns.size(); ++i) row += ",?";
  row += " )";
  sql += " ) VALUES ";
  for (size_t r = 0; r < rows; ++r) sql += (r ? "," : "") + row;
  return sql + ";";
}

SqlParams CClientRecordStore::UserProfileValues(const UserRecord& rec, int64_t cardRow) const {
  const uint8_t flags[2] = {static_cast<uint8_t>(rec.accMode & 0x3F), rec.accFlags2};
  // A text field of the record, cut to its column. A batch binds ten texts a user: the
  // names are wide literals (narrow ones would be converted every time) and the field's
  // units go to the parameter as they are.
  auto text = [this](const wchar_t* column, const auto& field) {
    return Dialect().TextParam(wxS("Tbl_users_profile"), column, U16FieldUnits(field));
  };
  // Values in the order of UserProfileColumns.
  return {
      text(wxS("ALIAS"), rec.alias),
      text(wxS("NAME_FIRST"), rec.name),
      SqlParam::Text(wxString()),
      SqlParam::Int(cardRow),
      SqlParam::Int(-1),
      text(wxS("EMPLOY_ID"), rec.employId),
      text(wxS("CITIZEN_ID"), rec.citizenId),
      text(wxS("CAR_PLATE"), rec.carPlate),
      SqlParam::Int(rec.accMode >> 6),
      Dialect().BitsParam(BitsColumn::UserAccessLevel, rec.accLevel),
      Dialect().BitsParam(BitsColumn::PinCode, rec.pinCode),
      SqlParam::Int(rec.timeZone),
      SqlParam::Int(rec.doorGroup),
      SqlParam::Text(DateText(rec.beginYear, rec.beginMonth, rec.beginDay, " 00:00:00")),
      SqlParam::Text(DateText(rec.endYear, rec.endMonth, rec.endDay, " 23:59:59")),
      SqlParam::Text(DateText(rec.birthYear, rec.birthMonth, rec.birthDay, "")),
      SqlParam::Int(rec.dep1),
      SqlParam::Int(rec.dep2),
      SqlParam::Int(0),
      SqlParam::Int(rec.dutyGroup),
      Dialect().BitsParam(BitsColumn::UserTitle, 0),
      Dialect().BitsParam(BitsColumn::UserGender, rec.gender),
      text(wxS("TEL_1"), rec.tel1),
      text(wxS("TEL_2"), rec.tel2),
      SqlParam::Binary(flags, sizeof flags),
      SqlParam::Int(-1),
      SqlParam::Int(-1),
      text(wxS("EMAIL"), rec.email),
      SqlParam::Text(wxString()),
      text(wxS("POST_ADDRESS"), rec.postAddress),
  };
}

bool CClientRecordStore::WriteUserRecordSql(ZOdbcConnection& conn, int address, UserRecord& rec) {
  CorrectUserDates(rec);
  int64_t cardRow = 0;
  if (!FindCardRow(conn, GetUserCardNumber(rec), cardRow)) return false;

  bool exists = false;
  {
    // A failed look-up says nothing of the row: an INSERT could add a second row for an
    // address that has one, so the write ends here.
    QueryStatement query(conn);
    if (!query.Open(wxString::Format("SELECT NAME_FIRST FROM Tbl_users_profile WHERE ADDR_of_CTL=%d;", address),
                    1)) {
      ReportLastError(conn);
      return false;
    }
    exists = query.Rows() > 0;
  }
  if (m_odbc.m_nEngine == ZOdbcConnection::kEngineFiles) return false;

  SqlParams values = UserProfileValues(rec, cardRow);
  const wxString sql = exists ? UserProfileUpdateSql() : UserProfileInsertSql(1);
  if (exists)
    values.push_back(SqlParam::Int(address));
  else
    values.insert(values.begin(), SqlParam::Int(address));
  if (!conn.RunSql(sql, values)) {
    ReportLastError(conn);
    return false;
  }
  return true;
}

int CClientRecordStore::FindUserByTag(int address, const UserRecord& rec) {
  if (UserHasNoCard(rec)) return -1;
  const uint64_t card = GetUserCardNumber(rec);
  // A search that fails says nothing of the card's other users: it is told, and the
  // caller stores nothing unchecked.
  if (m_bDbMode) {
    QueryStatement query(m_odbc);
    int64_t fid = 0;
    if (!query.Open("SELECT fid FROM Tbl_Tags_UID WHERE TAG64 = ?;", 1000,
                    {Dialect().BitsParam(BitsColumn::Tag64, card)})) {
      ReportLastError(m_odbc);
      return kUserSearchFailed;
    }
    if (query.Rows() == 0 || !query.Int(0, "fid", fid)) return -1;
    query.Free();
    if (!query.Open(wxString::Format("SELECT ADDR_of_CTL FROM Tbl_users_profile WHERE TAG1_IDX = %lld;",
                                     static_cast<long long>(fid)),
                    1000)) {
      ReportLastError(m_odbc);
      return kUserSearchFailed;
    }
    do {
      for (int row = 0; row < query.Rows(); ++row) {
        int64_t other = 0;
        if (query.Int(row, "ADDR_of_CTL", other) && other != address) return int(other);
      }
    } while (query.FetchNext());
    if (m_odbc.LastFetchFailed()) {
      ReportLastError(m_odbc);
      return kUserSearchFailed;
    }
    return -1;
  }

  UserRecordReader reader(*this, m_odbc, 0, m_nMaxUsers - 1);
  int other = 0;
  UserRecord walked;
  while (reader.Next(other, walked))
    if (other != address && !UserHasNoCard(walked) && GetUserCardNumber(walked) == card) return other;
  if (reader.Failed()) {
    AfxMessageBox(reader.ErrorText(), MB_OK | MB_ICONERROR);
    return kUserSearchFailed;
  }
  return -1;
}

void CClientRecordStore::GetUserFullName(ZOdbcConnection& conn, int address, wxString& name) {
  if (m_bDbMode) {
    name.clear();
    QueryStatement query(conn);
    if (!query.Open(wxString::Format(
                        "SELECT NAME_FIRST,NAME_LAST FROM Tbl_users_profile WHERE ADDR_of_CTL = %d;",
                        address),
                    1) ||
        query.Rows() == 0)
      return;
    AppendFullName(query, 0, name);
    return;
  }
  UserRecord rec;
  int error = 0;
  if (address >= 0 && ReadUserFileRecord(address, rec, error))
    name = LoadU16Field(rec.name);
  else
    name.clear();
}

bool CClientRecordStore::ReadUserFullNames(ZOdbcConnection& conn, int count, std::vector<wxString>& names,
                                           wxString& error) {
  count = std::max(0, std::min(count, m_nMaxUsers));
  names.assign(size_t(count), wxString());
  if (count == 0) return true;
  if (!m_bDbMode) {
    UserRecordReader reader(*this, conn, 0, count - 1);
    int address = 0;
    UserRecord rec;
    while (reader.Next(address, rec)) names[size_t(address)] = LoadU16Field(rec.name);
    error = reader.ErrorText();
    return !reader.Failed();
  }
  QueryStatement query(conn);
  if (!query.Open("SELECT ADDR_of_CTL,NAME_FIRST,NAME_LAST FROM Tbl_users_profile "
                  "WHERE ADDR_of_CTL >= 0 AND ADDR_of_CTL < ? ORDER BY ADDR_of_CTL;",
                  1000, {SqlParam::Int(count)})) {
    error = conn.m_strLastError;
    return false;
  }
  // An address with two rows (written by another program) has the first one's name.
  std::vector<bool> named(size_t(count), false);
  do {
    for (int row = 0; row < query.Rows(); ++row) {
      int64_t address = 0;
      if (!query.Int(row, "ADDR_of_CTL", address) || address < 0 || address >= count || named[size_t(address)])
        continue;
      named[size_t(address)] = true;
      AppendFullName(query, row, names[size_t(address)]);
    }
  } while (query.FetchNext());
  if (conn.LastFetchFailed()) {
    error = conn.m_strLastError;
    return false;
  }
  return true;
}

int CClientRecordStore::CountActiveUsers() {
  if (m_bDbMode) {
    QueryStatement query(m_odbc);
    int64_t count = 0;
    if (!query.Open("SELECT COUNT(ACC_MODE) AS 'NUM' FROM Tbl_users_profile WHERE ACC_MODE != 0;", 1) ||
        query.Rows() == 0 || !query.Int(0, "NUM", count))
      return 0;
    return static_cast<int>(count);
  }
  UserRecordReader reader(*this, m_odbc, 0, m_nMaxUsers - 1);
  int address = 0;
  UserRecord rec;
  int active = 0;
  while (reader.Next(address, rec)) active += rec.accMode >= 64 ? 1 : 0;
  return active;
}

int CClientRecordStore::GetUserDutyGroup(ZOdbcConnection& conn, int address) {
  UserRecord rec;
  if (!ReadUserRecord(conn, address, rec)) return -1;
  return rec.dutyGroup;
}

}  // namespace vigil
