#pragma once
// The user addresses a download left out, as the operator is shown them.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <set>

namespace vigil {

// "4, 5, 6": the first `shown` addresses, then ", ..." when there are more.
wxString AddressList(const std::set<uint32_t>& addresses, size_t shown = 20);

}  // namespace vigil
