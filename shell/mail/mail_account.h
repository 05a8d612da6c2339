#pragma once
// The stored mail account that alarm and event mails are sent with: one 676-byte record,
// kept XOR-scrambled in "Default.email" (file mode) or as row 0 of "Email_Account"
// (SQL mode, the password enciphered with two-key triple DES in "xPWD"). The first SQL
// start migrates the file into the table once and moves the file aside ("_prev").
#include "datastore/schema/db_dialect.h"
#include "datastore/odbc/odbc_connection.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

namespace vigil {

struct MailAccountRecord {
  int32_t bAuth;          // "Requires authentication"; stored and edited only
  char16_t Password[30];  // SMTP password, at most 29 characters
  char16_t HostName[60];  // SMTP server name or address
  char16_t UserName[60];
  char16_t MailFrom[60];  // sender address
  char16_t Mailto[60];    // recipient of event mails
  char16_t Ccto[60];      // copy address of event mails
  int32_t nHostPort;
  int32_t nTimeout;    // seconds; stored only
  uint32_t dwOptions;  // connection security bits of the SMTP library (see mail_sender.h)
};
static_assert(sizeof(MailAccountRecord) == 676);
static_assert(offsetof(MailAccountRecord, Password) == 4);
static_assert(offsetof(MailAccountRecord, Ccto) == 544);
static_assert(offsetof(MailAccountRecord, nHostPort) == 664);

constexpr size_t kMailAccountFileSize = sizeof(MailAccountRecord);
constexpr const char* kMailAccountFileName = "Default.email";
constexpr const char* kDefaultMailHost = "smtp.mail.invalid";

// The blank account: authentication on, port 25, time-out 20, the default texts.
void ResetMailAccount(MailAccountRecord& rec);

// The same operation scrambles and unscrambles a stored account (byte i XOR the fixed
// table's byte i mod 93).
void ScrambleMailAccount(uint8_t* bytes, size_t size);

// The password field (its 30th character forced to zero) enciphered to the 64 bytes
// stored in "xPWD", and back from them.
void EncipherMailPassword(const MailAccountRecord& rec, uint8_t (&cipher)[64]);
void DecipherMailPassword(const uint8_t (&cipher)[64], MailAccountRecord& rec);

// Reads, writes and migrates the account in the storage the client runs on.
class MailAccountStore {
 public:
  // `dbMode` 1: "Email_Account" over `conn` in `dialect`; 0: the file alone.
  MailAccountStore(ZOdbcConnection& conn, const CVigilClientDB_Base& dialect, int dbMode)
      : m_conn(conn), m_dialect(dialect), m_bDbMode(dbMode) {}

  // Start-up: makes sure the file (file mode) or the table row (SQL mode) exists. In SQL
  // mode a file found at `path` gives the values of a new row and is then moved to
  // `path` + "_prev". `rec` comes back with what was found in the file, or the defaults.
  // False when a failure was reported.
  bool Init(const wxString& path, MailAccountRecord& rec);
  // Fills `rec` from the table row or the file; the defaults where nothing is stored or
  // the storage cannot be read, which is reported unless `reportFailure` is false (the
  // start-up's read right after an Init that told the failure already).
  void Read(const wxString& path, MailAccountRecord& rec, bool reportFailure = true);
  // Stores `rec`; false after the failure was reported.
  bool Write(const wxString& path, const MailAccountRecord& rec);

 private:
  bool InsertRow(const MailAccountRecord& rec);
  void ReadRow(MailAccountRecord& rec, bool reportFailure);

  ZOdbcConnection& m_conn;
  const CVigilClientDB_Base& m_dialect;
  int m_bDbMode;
};

}  // namespace vigil
