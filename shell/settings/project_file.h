#pragma once
// Project files (".set"): the locations of one installation's data (the event folder,
// the data folder and the main data files of the profile section "Files") in ten
// zero-padded UTF-16LE blocks, so that one client can switch between installations.
// Files of 5,924 bytes, written before the salary file was added, are read as well.
#include <wx/string.h>

#include <cstddef>

namespace vigil {

class Profile;

inline constexpr size_t kProjectFileSize = 6696;
inline constexpr size_t kOlderProjectFileSize = 5924;

// The outcome of a save or load: ok, or the errno of the failure. A load of a file that
// is neither of the two project sizes fails with EINVAL and `size` holds its size.
struct ProjectFileStatus {
  bool ok = false;
  int error = 0;
  size_t size = 0;
};

// The project's name: the file's name without folder and extension.
wxString ProjectNameOf(const wxString& file);

// Writes the ten blocks from the profile's current values into `file` (created or
// replaced); texts longer than their block are cut. "Files"/"Project" becomes the
// file's name only when the file was written.
ProjectFileStatus SaveProjectFile(const wxString& file, Profile& profile);

// Reads `file` and, only when it is a whole project file, writes its locations to the
// profile: "Files"/"PopGra" becomes the loaded data folder followed by "PopGra/", and
// an older file without a salary block sets "Salary" to the data folder followed by
// "Default.sly". A missing, unreadable or wrongly sized file changes nothing.
ProjectFileStatus LoadProjectFile(const wxString& file, Profile& profile);

}  // namespace vigil
