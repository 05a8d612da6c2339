#pragma once
// Takes the rights to write past a file's or folder's permissions out of this thread's
// effective set while it lives, so that what is read-only is read-only for root too.
#include <linux/capability.h>

namespace vigil::test {

class NoPermissionOverride {
 public:
  NoPermissionOverride();
  ~NoPermissionOverride();
  NoPermissionOverride(const NoPermissionOverride&) = delete;
  NoPermissionOverride& operator=(const NoPermissionOverride&) = delete;

 private:
  __user_cap_header_struct m_header{};
  __user_cap_data_struct m_saved[2]{};
  bool m_changed = false;
};

}  // namespace vigil::test
