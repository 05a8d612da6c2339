#pragma once
// Whole-file access for the small files that hold secrets: opened (created with mode
// 0600 when missing) and read whole, or replaced whole through a temporary file beside
// them so that a failed write leaves the old file as it was.
#include <wx/string.h>

#include <sys/types.h>

#include <string>

namespace vigil {

// Files that hold passwords, PINs or card numbers are readable and writable by their
// owner only.
constexpr mode_t kSecretFileMode = 0600;

// Opens `path` for reading and writing, creating it empty (mode 0600) when missing,
// makes an existing file of another mode 0600 (a failure to do so is shown to the
// operator), and reads it whole into `bytes`. False with errno in `*error`.
bool OpenAndReadSecretFile(const wxString& path, std::string& bytes, int* error);

// Replaces `path` by `bytes` (mode 0600, whatever the old file's mode; a symbolic link
// at `path` is replaced, not followed). False with errno in `*error`; the old file is
// then unchanged and no temporary file is left.
bool ReplaceSecretFile(const wxString& path, const std::string& bytes, int* error);

}  // namespace vigil
