/*
 * Formats a user's two tags as card-number text.
 */
#include "access/user/card_number_text.h"

namespace vigil {

void FormatCardNumber(wxString& site, wxString& code, const UserRecord& user, bool abaNumber) {
  if (abaNumber) {
    site.clear();
    // Widening tag1 before the shift keeps its bits: tags 1 and 2 give 65538.
    code = wxString::Format("%lu", static_cast<unsigned long>((uint32_t(user.tag1) << 16) | user.tag0));
    return;
  }
  site = wxString::Format("%lu", static_cast<unsigned long>(user.tag1));
  code = wxString::Format("%lu", static_cast<unsigned long>(user.tag0));
}

}  // namespace vigil
