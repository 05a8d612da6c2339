#pragma once
// The card number of a user as the operator reads it: the site text and the code text
// that the editor's two card fields, the duplicate report and the QR code mail show.
#include "datastore/records/record_user.h"

#include <wx/string.h>

namespace vigil {

// With `abaNumber` ("Settings"/"ABA_NUM") the site text is empty and the code text is
// the 32-bit number site x 65536 + code; otherwise each is its own decimal number.
void FormatCardNumber(wxString& site, wxString& code, const UserRecord& user, bool abaNumber);

}  // namespace vigil
