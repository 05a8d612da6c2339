/*
 * Joins the addresses in ascending order, the set's own, and ends with ", ..." if any remain after
 * `shown`.
 */
#include "link/download/address_list.h"

namespace vigil {

wxString AddressList(const std::set<uint32_t>& addresses, size_t shown) {
  wxString list;
  size_t listed = 0;
  for (uint32_t u : addresses) {
    if (listed == shown) {
      list += ", ...";
      break;
    }
    list += wxString::Format(listed++ == 0 ? "%u" : ", %u", u);
  }
  return list;
}

}  // namespace vigil
