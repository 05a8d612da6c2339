/*
 * Copies a file of impossible length aside, tells the operator, and then writes the file anew. The
 * KeepAsideAndReset overloads all end in the one that takes a FileResetForm and an `error`; the
 * others build the form from a byte buffer, show the failure, or both. The file itself is not
 * written until its copy is complete.
 */
#include "datastore/files/file_reset.h"

#include "datastore/files/record_file.h"
#include "platform/message_box.h"
#include "platform/system_error.h"

#include <sys/stat.h>

#include <cerrno>

namespace vigil {

// Uses lstat so that a dangling symbolic link counts as a taken name too. For a.dat the names
// tried are a.dat.bad, a.dat.bad2, a.dat.bad3.
wxString BadCopyName(const wxString& path) {
  wxString name = path + ".bad";
  struct stat st;
  for (int n = 2; ::lstat(name.fn_str(), &st) == 0; ++n) name = path + wxString::Format(".bad%d", n);
  return name;
}

bool KeepAsideAndReset(const wxString& path, int64_t length, const FileResetForm& form, int& error) {
  error = 0;
  // An empty file (length 0) is kept aside as well; only a negative length skips the copy.
  if (length >= 0) {
    const wxString copy = BadCopyName(path);
    if (!CopyFileBytes(path, copy, form.secret, &error)) {
      // The name was free: what the failed copy left there is no copy.
      RemoveFile(copy);
      return false;
    }
    ReportKeptAside(path, length, copy, form.outcome);
  }
  error = form.write();
  // A reset that left another length would be kept aside again at every start.
  if (error == 0 && FileLength(path) != int64_t(form.length)) error = EIO;
  return error == 0;
}

bool KeepAsideAndReset(const wxString& path, int64_t length, const FileResetForm& form) {
  int error = 0;
  if (KeepAsideAndReset(path, length, form, error)) return true;
  ShowSystemErrorMessage(error, path);
  return false;
}

namespace {

// The lambda holds the pointer, not the bytes, so `data` must stay valid until the form's write
// has run.
FileResetForm WholeContent(const wxString& path, const void* data, size_t size, const wxString& outcome) {
  return {size, outcome, [=] { return ReplaceFileContent(path, data, size); }};
}

}  // namespace

bool KeepAsideAndReset(const wxString& path, int64_t length, const void* data, size_t size,
                       const wxString& outcome) {
  return KeepAsideAndReset(path, length, WholeContent(path, data, size, outcome));
}

bool KeepAsideAndReset(const wxString& path, int64_t length, const void* data, size_t size,
                       const wxString& outcome, int& error) {
  return KeepAsideAndReset(path, length, WholeContent(path, data, size, outcome), error);
}

void ReportKeptAside(const wxString& path, int64_t length, const wxString& copy, const wxString& outcome) {
  AfxMessageBox(wxString::Format("%s: %lld bytes is no length this file can have. It is kept aside as %s; %s.",
                                 path, static_cast<long long>(length), copy, outcome),
                MB_OK | MB_ICONWARNING);
}

}  // namespace vigil
