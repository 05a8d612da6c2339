#include "shell/mail/mail_account.h"

#include "datastore/files/des.h"
#include "datastore/files/file_reset.h"
#include "datastore/files/record_file.h"
#include "datastore/record_sql.h"
#include "platform/codepage.h"
#include "platform/system_error.h"
#include "platform/utf16_field.h"
#include "shell/login/account_file.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace vigil {

namespace {

// The program's fixed scrambling table of the account file and of the legacy password
// column; existing account files depend on it.
constexpr uint8_t kScrambleTable[93] = {
    0xB4, 0x1F, 0x6A, 0xD3, 0x25, 0x8E, 0x47, 0xF0, 0x19, 0xC2, 0x7B, 0x34, 0xAD, 0x56, 0xE9, 0x02,
    0x9B, 0x64, 0xCF, 0x38, 0x81, 0x5A, 0xF3, 0x0C, 0xA7, 0x70, 0xDB, 0x2E, 0x95, 0x4A, 0xE1, 0x1C,
    0x63, 0xB8, 0x07, 0xDE, 0x29, 0x92, 0x5D, 0xC4, 0x3B, 0x80, 0xF7, 0x16, 0xA9, 0x6E, 0xD1, 0x42,
    0x8B, 0x34, 0xEF, 0x58, 0x03, 0xBA, 0x75, 0xCC, 0x21, 0x9E, 0x4F, 0xE6, 0x13, 0x68, 0xB1, 0x0A,
    0xD5, 0x7C, 0x27, 0x90, 0xFB, 0x44, 0xAF, 0x18, 0x83, 0x5E, 0xC9, 0x32, 0x6D, 0xF4, 0x0B, 0xA2,
    0x79, 0xD6, 0x2D, 0x88, 0x51, 0xEA, 0x3F, 0x96, 0x4D, 0xC0, 0x1B, 0x74, 0xBF};

// Two-key triple DES key of the stored password; existing rows depend on it.
constexpr uint8_t kMailKey[16] = {0x3C, 0xA1, 0x5E, 0x92, 0x07, 0xDB, 0x64, 0xF8,
                                  0x2B, 0x7D, 0xC6, 0x10, 0x9F, 0x43, 0xE5, 0x58};

constexpr size_t kPasswordBytes = sizeof(MailAccountRecord::Password);  // 60
constexpr size_t kMaxPasswordChars = 29;
const wxString kTable = "Email_Account";

std::string ScrambledBytes(const MailAccountRecord& rec) {
  std::string bytes(reinterpret_cast<const char*>(&rec), sizeof rec);
  ScrambleMailAccount(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
  return bytes;
}

void UnscrambleInto(const uint8_t* bytes, MailAccountRecord& rec) {
  uint8_t plain[kMailAccountFileSize];
  std::memcpy(plain, bytes, sizeof plain);
  ScrambleMailAccount(plain, sizeof plain);
  std::memcpy(&rec, plain, sizeof rec);
  rec.Password[kMaxPasswordChars] = 0;
}

// Writes the whole record through a temporary file, so a failed write (full disk)
// leaves the previous file. False after the failure was reported (when `report`).
bool ReplaceAccountFile(const wxString& path, const MailAccountRecord& rec, bool report = true) {
  int error = 0;
  if (ReplaceSecretFile(path, ScrambledBytes(rec), &error)) return true;
  if (report) ShowSystemErrorMessage(error, path);
  return false;
}

enum class AccountFile {
  kMissing,  // no file
  kPresent,  // read into the record, or reset to it
  kFailed,   // told when asked to; the file is as it was
};

// The file's record when it holds exactly one (opened in `mode`, which makes it private
// when it writes). A file of another length is kept aside (a private copy) and named,
// then replaced by `rec` (the defaults).
AccountFile LoadAccountFile(const wxString& path, MailAccountRecord& rec, RecordFile::Mode mode, bool report) {
  const int64_t length = FileLength(path);
  if (length < 0) return AccountFile::kMissing;
  int error = 0;
  if (length == int64_t(kMailAccountFileSize)) {
    RecordFile file;
    uint8_t bytes[kMailAccountFileSize];
    if (file.Open(path, mode, /*secret=*/true) && file.ReadAt(0, bytes, sizeof bytes)) {
      UnscrambleInto(bytes, rec);
      return AccountFile::kPresent;
    }
    error = file.Error();
  } else {
    const std::string bytes = ScrambledBytes(rec);
    const FileResetForm form{kMailAccountFileSize, "the default mail account takes its place",
                             [&] {
                               int err = 0;
                               return ReplaceSecretFile(path, bytes, &err) ? 0 : err;
                             },
                             /*secret=*/true};
    if (KeepAsideAndReset(path, length, form, error)) return AccountFile::kPresent;
  }
  if (report) ShowSystemErrorMessage(error, path);
  return AccountFile::kFailed;
}

SqlParams RowValues(const CVigilClientDB_Base& dialect, const MailAccountRecord& rec) {
  uint8_t cipher[64];
  EncipherMailPassword(rec, cipher);
  return {SqlParam::Int(rec.bAuth ? 1 : 0),
          dialect.TextParam(kTable, "HostName", LoadU16Field(rec.HostName)),
          dialect.TextParam(kTable, "UserName", LoadU16Field(rec.UserName)),
          dialect.TextParam(kTable, "MailFrom", LoadU16Field(rec.MailFrom)),
          SqlParam::Binary(cipher, sizeof cipher),
          dialect.TextParam(kTable, "Mailto", LoadU16Field(rec.Mailto)),
          dialect.TextParam(kTable, "Ccto", LoadU16Field(rec.Ccto)),
          SqlParam::Int(rec.nHostPort),
          SqlParam::Int(rec.nTimeout),
          SqlParam::UInt(rec.dwOptions)};
}

// A text cell with blanks cut from both ends; an empty cell leaves the field as it is.
void ReadTextColumn(const QueryStatement& query, const char* column, char16_t (&field)[60]) {
  wxString text;
  if (!query.Text(0, column, text) || text.empty()) return;
  text.Trim(true).Trim(false);
  StoreU16Field(field, text);
}

}  // namespace

void ResetMailAccount(MailAccountRecord& rec) {
  std::memset(&rec, 0, sizeof rec);
  rec.bAuth = 1;
  StoreU16Field(rec.Password, "lanterns");
  StoreU16Field(rec.HostName, kDefaultMailHost);
  StoreU16Field(rec.UserName, "email_user");
  StoreU16Field(rec.MailFrom, "my_email");
  rec.nHostPort = 25;
  rec.nTimeout = 20;
  rec.dwOptions = 0;
}

void ScrambleMailAccount(uint8_t* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) bytes[i] ^= kScrambleTable[i % sizeof kScrambleTable];
}

void EncipherMailPassword(const MailAccountRecord& rec, uint8_t (&cipher)[64]) {
  uint8_t plain[kPasswordBytes];
  std::memcpy(plain, rec.Password, sizeof plain);
  plain[2 * kMaxPasswordChars] = plain[2 * kMaxPasswordChars + 1] = 0;
  // 60 bytes are padded to the 64 of the cipher.
  uint32_t length = sizeof plain;
  CDES::Crypt(cipher, plain, &length, kMailKey, sizeof kMailKey, 0, CDES::kEcb);
}

void DecipherMailPassword(const uint8_t (&cipher)[64], MailAccountRecord& rec) {
  uint8_t plain[sizeof cipher];
  uint32_t length = sizeof cipher;
  CDES::Crypt(plain, cipher, &length, kMailKey, sizeof kMailKey, 1, CDES::kEcb);
  std::memcpy(rec.Password, plain, kPasswordBytes);
  rec.Password[kMaxPasswordChars] = 0;
}

bool MailAccountStore::Init(const wxString& path, MailAccountRecord& rec) {
  ResetMailAccount(rec);
  const AccountFile state = LoadAccountFile(path, rec, RecordFile::kRead, true);
  // An account that cannot be read is neither replaced nor migrated.
  if (state == AccountFile::kFailed) return false;
  const bool haveFile = state == AccountFile::kPresent;
  bool reported = false;
  if (!m_bDbMode) {
    int error = 0;
    if (!haveFile && !ReplaceSecretFile(path, ScrambledBytes(rec), &error)) {
      ReportCannotCreate(path);
      reported = true;
    }
    return !reported;
  }
  if (m_conn.m_nEngine == ZOdbcConnection::kEngineFiles) return !reported;
  bool haveRow = false;
  {
    QueryStatement query(m_conn);
    if (!query.Open("SELECT * FROM Email_Account;", ZOdbcConnection::kMaxBlockRows)) {
      ReportLastError(m_conn);
      return false;
    }
    haveRow = query.Rows() > 0;
  }
  if (!haveRow && !InsertRow(rec)) return false;  // the file stays for the next start
  // The file has been migrated (or the table already had the account): set it aside.
  if (haveFile && !RenameFileReplace(path, path + "_prev")) {
    ShowSystemErrorMessage(errno, path);
    return false;
  }
  return !reported;
}

bool MailAccountStore::InsertRow(const MailAccountRecord& rec) {
  SqlParams values = RowValues(m_dialect, rec);
  values.insert(values.begin(), SqlParam::Int(0));
  return m_conn.ExecuteSql(
             "INSERT INTO Email_Account (fid,bAuth,HostName,UserName,MailFrom,xPWD,Mailto,Ccto,"
             "nHostPort,nTimeout,dwOptions) VALUES (?,?,?,?,?,?,?,?,?,?,?);",
             values) != 0;
}

void MailAccountStore::Read(const wxString& path, MailAccountRecord& rec, bool reportFailure) {
  ResetMailAccount(rec);
  if (m_bDbMode) {
    ReadRow(rec, reportFailure);
    return;
  }
  // A missing file is made with the defaults.
  if (LoadAccountFile(path, rec, RecordFile::kReadWrite, reportFailure) == AccountFile::kMissing)
    ReplaceAccountFile(path, rec, reportFailure);
}

void MailAccountStore::ReadRow(MailAccountRecord& rec, bool reportFailure) {
  QueryStatement query(m_conn);
  if (!query.Open("SELECT * FROM Email_Account WHERE fid = ?;", 1, {SqlParam::Int(0)})) {
    if (reportFailure) ReportLastError(m_conn);
    return;
  }
  // Without a row (the start-up creates it) the texts keep their defaults; the flag, the
  // numbers and the password are empty.
  if (query.Rows() < 1) {
    rec.bAuth = 0;
    rec.nHostPort = 0;
    rec.nTimeout = 0;
    rec.dwOptions = 0;
    std::memset(rec.Password, 0, sizeof rec.Password);
    return;
  }
  int64_t number = 0;
  rec.bAuth = query.Int(0, "bAuth", number) ? (number != 0) : 0;
  ReadTextColumn(query, "HostName", rec.HostName);
  ReadTextColumn(query, "UserName", rec.UserName);
  ReadTextColumn(query, "MailFrom", rec.MailFrom);
  ReadTextColumn(query, "Mailto", rec.Mailto);
  ReadTextColumn(query, "Ccto", rec.Ccto);
  uint8_t cipher[256] = {};
  if (m_conn.GetValue(0, "xPWD", cipher, sizeof cipher) >= 100) {
    uint8_t block[64];
    std::memcpy(block, cipher, sizeof block);
    DecipherMailPassword(block, rec);
  } else {
    // A row written before the enciphered column existed: the legacy column, scrambled
    // character by character.
    std::memset(rec.Password, 0, sizeof rec.Password);
    const int16_t column = m_conn.FindColumn("Password");
    const std::u16string units = column < 0 ? std::u16string() : ToU16(m_conn.GetText(0, column));
    for (size_t k = 0; k < units.size() && k < kMaxPasswordChars; ++k) {
      const char16_t c = units[k] ^ kScrambleTable[k];
      if (c == 0) break;
      rec.Password[k] = c;
    }
  }
  if (query.Int(0, "nHostPort", number)) rec.nHostPort = static_cast<int32_t>(number);
  if (query.Int(0, "nTimeout", number)) rec.nTimeout = static_cast<int32_t>(number);
  uint64_t options = 0;
  if (query.UInt(0, "dwOptions", options)) rec.dwOptions = static_cast<uint32_t>(options);
}

bool MailAccountStore::Write(const wxString& path, const MailAccountRecord& rec) {
  if (!m_bDbMode) return ReplaceAccountFile(path, rec);
  if (m_conn.m_nEngine == ZOdbcConnection::kEngineFiles) return true;
  bool haveRow = false;
  {
    QueryStatement query(m_conn);
    if (!query.Open("SELECT fid FROM Email_Account WHERE fid = ?;", 1, {SqlParam::Int(0)})) {
      ReportLastError(m_conn);
      return false;
    }
    haveRow = query.Rows() > 0;
  }
  // An update of a missing row would change nothing and still succeed.
  if (!haveRow) return InsertRow(rec);
  SqlParams values = RowValues(m_dialect, rec);
  values.push_back(SqlParam::Int(0));
  return m_conn.ExecuteSql(
             "UPDATE Email_Account SET bAuth=?, HostName=?, UserName=?, MailFrom=?, Password='', "
             "xPWD=?, Mailto=?, Ccto=?, nHostPort=?, nTimeout=?, dwOptions=? WHERE fid=? ;",
             values) != 0;
}

}  // namespace vigil
