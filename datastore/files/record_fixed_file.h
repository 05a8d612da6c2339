#pragma once
// A data file that holds one block of a fixed size (a list, or a table of records): its
// start-up load, which converts an older form, keeps a file of no known length aside and
// creates a missing one; and its whole reads and writes. Every failure is shown with the
// system's error text.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vigil {

enum class FixedFileState {
  kMissing,  // no file (created with the defaults when asked to)
  kPresent,  // read, converted or reset
  kFailed,   // shown to the operator; the file is as it was
};

// An older form of the block, recognised by its length; `convert` turns its bytes into
// the current block.
struct OlderFileForm {
  int64_t length;
  std::function<void(const uint8_t* old)> convert;
};

// `block` holds the defaults on entry. A file of `size` bytes is read into it; a file of
// the older form is converted into it and written back; a file of any other length is
// kept aside, named and reset to the defaults (KeepAsideAndReset); a missing file is created with the
// defaults when `create`. After kFailed the block may hold part of the file.
FixedFileState LoadFixedFile(const wxString& path, void* block, size_t size, bool create,
                             const OlderFileForm* older = nullptr);

// Reads the first `size` bytes of `path` into `block`. A shorter file is refused: moved
// aside (BadCopyName) and named to the operator, `block` left as it was. Every failure
// is shown.
bool ReadFixedFile(const wxString& path, void* block, size_t size);
// The same for a file that the first save creates: a file that does not exist (or no
// path at all) is no failure and is not shown; `block` keeps what it held (the caller's
// defaults) and kMissing is returned.
FixedFileState ReadOptionalFixedFile(const wxString& path, void* block, size_t size);
// Replaces the whole content of `path` with `size` bytes, through a temporary file.
bool WriteFixedFile(const wxString& path, const void* block, size_t size);

}  // namespace vigil
