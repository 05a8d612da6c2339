#pragma once
// Copying a set of files all or nothing, as backup and restore do: every source is
// first copied into a temporary file beside its destination; only when all of them
// were written completely are the temporary files renamed over the destinations. A
// failure on the way removes the temporary files and leaves every destination as it
// was. (A rename within one folder is not expected to fail; should one, the files
// renamed before it keep their new content, the rest their old, and the failure names
// the file.) A destination that is the source itself (the same file reached through
// another spelling of its path: "./", a symbolic link, a doubled separator, a hard
// link) is recognised by its device and inode and never written. Any other symbolic
// link at a destination's name is replaced by the copy, never followed: the file it
// points to stays as it was.
#include <sys/types.h>
#include <wx/string.h>

#include <chrono>
#include <functional>
#include <vector>

namespace vigil {

struct FileCopyPair {
  wxString source;
  wxString destination;
  // The file holds card numbers, PINs or passwords: its copy is readable and writable
  // by its owner only (0600). Any other copy takes the mode of the file it replaces, or
  // of its source when it is new.
  bool secret = false;
};

struct FileSetCopyResult {
  // True when every existing source reached its destination.
  bool ok = true;
  // On failure: the file concerned and the errno of what failed.
  wxString failedPath;
  int error = 0;
  // Destinations written.
  int copied = 0;
  // Pairs skipped: the source does not exist, or the destination is the source itself.
  std::vector<wxString> missingSources;
  std::vector<wxString> sameFiles;
};

// Bytes moved per read and write: every block but a file's last is this long.
constexpr size_t kFileCopyBlock = 30720;
// The rest after each block written, so that a copy leaves the disk to the rest of the
// program (at most about 6 MB a second).
constexpr std::chrono::milliseconds kFileCopyPause{5};

// Told the length of each block once it is written.
using CopyBlockWritten = std::function<void(size_t bytes)>;

// Copies each pair's source over its destination, all or nothing (see above). A missing
// source is skipped; an existing destination without any write permission bit is
// refused (EACCES) rather than replaced. `beforeFile` is told each destination before
// its copy is written (the dialog shows it); an exception it throws removes the
// temporary files and passes on, with no destination changed. The copy rests
// kFileCopyPause after each block.
FileSetCopyResult CopyFileSet(const std::vector<FileCopyPair>& pairs,
                              const std::function<void(const wxString&)>& beforeFile = {});

// The same, with `afterBlock` told of each block written in place of the rest.
FileSetCopyResult CopyFileSetPaced(const std::vector<FileCopyPair>& pairs,
                                   const std::function<void(const wxString&)>& beforeFile,
                                   const CopyBlockWritten& afterBlock);

}  // namespace vigil
