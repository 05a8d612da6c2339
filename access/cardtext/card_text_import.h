#pragma once
// The import of a card text file into the user records: the header line is passed
// over, then each line gives one user, stored at the address of its address column or,
// without one, at the user holding its card or else the first free address from the
// layout's search start on. A user of door group 255 may be followed by the lines of
// his own door-group set. Lines that cannot be stored (an address outside the user
// range, a card whose site or code is above 65535 (above 32 bits as one number), a
// line longer than 511 characters, a door-set line naming area 16 or a door
// above 255, a door-set line that follows no user of door group 255) are passed over
// and named, the door-set lines of a user line passed over with it; the import ends at
// the end of the file, at a line shorter than 5 characters, or when no free address is
// left (the users before that line are stored, and `failure` names it).
//
// In SQL mode the users are stored in transactions of `usersPerTransaction` users; a
// store that fails rolls its transaction back and ends the import, so every user
// counted as stored is committed.
#include "access/cardtext/card_name_tables.h"
#include "access/cardtext/card_text_layout.h"
#include "datastore/files/text_form_error.h"
#include "datastore/client_record_store.h"

#include <wx/string.h>

#include <functional>
#include <vector>

namespace vigil {

// Sends one imported user to the selected controllers: the editor hands in the user
// download, which runs after the user is stored (committed, in SQL mode).
using ImportedUserDownload = std::function<void(int address, const UserRecord& rec)>;

struct CardTextImport {
  CClientRecordStore& store;
  ZOdbcConnection& conn;
  const CardTextLayout& layout;
  CardNameTables& names;
  int userCount = 0;                  // addresses 0 to userCount - 1 may be written
  ImportedUserDownload download;      // run when the layout asks for downloads
  int usersPerTransaction = 500;
  std::function<void()> tick{};       // when given, called once per line read
};

struct CardTextImportResult {
  bool opened = false;
  int usersStored = 0;
  std::vector<TextFormError> passedOver;  // lines (or parts of them) not imported
  wxString failure;                       // why the import ended early; empty when it did not
};

CardTextImportResult ImportUserText(const CardTextImport& import, const wxString& path);

}  // namespace vigil
