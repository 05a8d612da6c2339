#pragma once
// What the operation access dialog edits, without its window: the 20 bytes of the
// 200-byte operation access table that it shows (one row per operation group, columns
// view, edit and tools), writing the table to its file, and the mail account's fields
// as the dialog shows them and copies them back into the record.
#include "shell/mail/mail_account.h"

#include <wx/string.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace vigil {

constexpr size_t kAccessTableSize = 200;
constexpr int kMaxAccessLevel = 63;
constexpr int kNoAccessCell = -1;

// One row of the dialog: its label's string id, and per column (view, edit, tools) the
// table byte and the combo box id, or kNoAccessCell.
struct AccessRowSpec {
  uint32_t labelId;
  std::array<int, 3> byteIndex;
  std::array<int, 3> comboId;
};
extern const std::array<AccessRowSpec, 11> kAccessRows;

// Writes the 200 bytes as the whole content of `path`; a failure (the old file then
// stays as it was) is shown with the system's reason and the file's name: false.
bool SaveAccessTable(const wxString& path, const uint8_t* levels);

// The mail account as the dialog edits it.
struct MailAccountFields {
  wxString host;
  wxString userName;
  wxString password;
  wxString mailFrom;
  wxString sendTo;
  wxString copyTo;
  bool auth = true;
  unsigned port = 25;
};

// The dialog's text fields take 100 characters, the password field 20; the record keeps
// the first 59 (the password 29) of them.
constexpr size_t kMailTextMaxChars = 100;
constexpr size_t kMailPasswordMaxChars = 20;
constexpr unsigned kMinMailPort = 20;
constexpr unsigned kMaxMailPort = 9999;

MailAccountFields MailFieldsOf(const MailAccountRecord& rec);
// Copies the fields into the record, each text bounded by its field; the other members
// (time-out, options) stay.
void StoreMailFields(const MailAccountFields& fields, MailAccountRecord& rec);

}  // namespace vigil
