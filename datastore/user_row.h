#pragma once
// The user columns the record store reads from Tbl_users_profile, with the card number
// of the user's first tag joined from Tbl_Tags_UID, and their decoding into a UserRecord.
#include "datastore/record_sql.h"
#include "datastore/records/record_user.h"

#include <wx/string.h>

namespace vigil {

// "SELECT <user columns> FROM Tbl_users_profile ... LEFT JOIN Tbl_Tags_UID ..." followed
// by `tail` (a WHERE clause and what follows it).
wxString UserRowQuery(const char* tail);

// The record of row `row` of the open block of a UserRowQuery: the blank record with
// every non-empty column stored over it. A user without a tag row gets "no card".
void LoadUserRow(const BlockCells& cells, int row, UserRecord& rec);

// The address (ADDR_of_CTL) of row `row`; false for NULL.
bool UserRowAddress(const BlockCells& cells, int row, int64_t& address);

}  // namespace vigil
