#pragma once
// The card-number text of a user, as the editor's form, its user list, the duplicate
// report and the QR code show it.
#include "datastore/record_user.h"

#include <wx/string.h>

namespace vigil {

// With `abaNumber` ("Settings"/"ABA_NUM") the site text is empty and the code text is
// the 32-bit number site x 65536 + code; otherwise the site and the code each in
// decimal.
void FormatCardNumber(wxString& site, wxString& code, const UserRecord& user, bool abaNumber);

}  // namespace vigil
