#pragma once
// The checks made before a file is written anew, so that a write the system would refuse
// is refused before any byte of the file that is there changes (a new content put in
// place by a rename would otherwise replace a file the program may not write).
#include <wx/string.h>

namespace vigil {

// 0 when `path` may be written: it does not exist yet, or it is a file that may be
// opened for writing and, with `makePrivate`, one that can be made its owner's alone
// (its mode is then 0600). Otherwise the errno of the refusal (EISDIR for a folder).
int CheckWritable(const wxString& path, bool makePrivate);

// Whether something other than a regular file stands at `path` (a device, a pipe, a
// socket; a link is followed): such a target is written into, never replaced by a file
// renamed over it, which would put a plain file in the device's place.
bool IsSpecialFile(const wxString& path);

}  // namespace vigil
