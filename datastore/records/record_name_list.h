#pragma once
// Name lists kept as files of fixed UTF-16 entries (duty, department and door-group
// names), with an older form of the same entries as narrow text in the legacy code page.
#include "datastore/files/record_fixed_file.h"

#include <wx/string.h>

#include <cstddef>

namespace vigil {

// Reads `count` names of `chars` units from `path` into `names`, which holds the
// default names on entry (LoadFixedFile). The narrow form (`chars` bytes per name) is
// widened (at most `chars` - 1 characters) and written back.
FixedFileState InitNameListFile(const wxString& path, char16_t* names, size_t count, size_t chars,
                                bool create);

}  // namespace vigil
