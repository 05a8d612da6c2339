#include "access/user/card_number_text.h"

#include <cstdint>

namespace vigil {

void FormatCardNumber(wxString& site, wxString& code, const UserRecord& user, bool abaNumber) {
  if (abaNumber) {
    site.clear();
    code = wxString::Format("%u", uint32_t(user.tag1) << 16 | user.tag0);
    return;
  }
  site = wxString::Format("%u", unsigned(user.tag1));
  code = wxString::Format("%u", unsigned(user.tag0));
}

}  // namespace vigil
