#pragma once
// Name lists kept as files of fixed UTF-16 entries (duty names, department names), with
// an older form of the same entries as narrow text in the legacy code page.
#include <wx/string.h>

#include <cstddef>

namespace vigil {

enum class NameListFile {
  kMissing,  // no file (created with the defaults unless `create` was false)
  kPresent,  // read, converted or reset
  kFailed,   // reported to the operator
};

// Reads `count` names of `chars` units from `path` into `names`, which holds the
// default names on entry. The narrow form (`chars` bytes per name) is widened (at most
// `chars` - 1 characters) and written back; a file of any other length is kept aside
// (BadCopyName) and reset to the defaults.
NameListFile InitNameListFile(const wxString& path, char16_t* names, size_t count, size_t chars,
                              bool create);

}  // namespace vigil
