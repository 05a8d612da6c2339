#pragma once
// The one way the program resets a stored file because of its length: a file whose
// length none of its forms can have is first copied aside under a name that replaces no
// earlier copy, the operator is told the file, its length and the copy's name, and only
// then is the file written anew at its form's length, so that the next start reads it
// and keeps no second copy. Record files and text files, of every subsystem, go through
// it; a file is never read as records of another form.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace vigil {

// What a file of no known length becomes.
struct FileResetForm {
  // The length the file has after `write`: its form's length.
  uint64_t length = 0;
  // What became of the file, told after "It is kept aside as <copy>; ".
  wxString outcome;
  // Writes the file anew (through a temporary file where the caller can); 0, or errno.
  std::function<int()> write;
  // The copy holds secrets (passwords, PINs, cards): readable by its owner only.
  bool secret = false;
};

// The name for a copy kept aside: `path` + ".bad", or when that is taken by an earlier
// one, ".bad2", ".bad3" and so on, so that no kept copy is replaced.
wxString BadCopyName(const wxString& path);

// Keeps the file at `path`, of `length` bytes, aside (BadCopyName), tells the operator,
// then resets it to `form`. A missing file (`length` below 0) has nothing to keep and is
// only written, in silence. False after a failure, shown with the system's reason: when
// no copy could be made the file is as it was; when the reset failed the copy stays.
bool KeepAsideAndReset(const wxString& path, int64_t length, const FileResetForm& form);
// The same, for a caller that tells its own failures: the failure's errno is left in
// `error` instead of being shown (the copy kept aside is told all the same).
bool KeepAsideAndReset(const wxString& path, int64_t length, const FileResetForm& form, int& error);
// The same for a file whose whole new content is the `size` bytes at `data`, written
// through a temporary file.
bool KeepAsideAndReset(const wxString& path, int64_t length, const void* data, size_t size,
                       const wxString& outcome);
bool KeepAsideAndReset(const wxString& path, int64_t length, const void* data, size_t size,
                       const wxString& outcome, int& error);

// Tells the operator that the file at `path`, whose `length` is no length its form can
// have, was kept aside as `copy`; `outcome` says what became of the file itself.
void ReportKeptAside(const wxString& path, int64_t length, const wxString& copy, const wxString& outcome);

}  // namespace vigil
