#pragma once
// The attendance parameter file (".att"): one complete set of punch-export parameters in
// a fixed binary record of 2,156 bytes (the older form: the first 2,152, without the
// encoding). Integers are 32-bit little-endian, texts UTF-16LE ended by a zero inside
// their field. Texts longer than their fields are cut to them when saved; a file of any
// other length is refused and nothing is changed.
#include "shell/settings/attendance_settings.h"

#include <wx/string.h>

#include <string>

namespace vigil {

constexpr size_t kAttFileSize = 2156;
constexpr size_t kOldAttFileSize = 2152;

// The values the file holds: the settings (period, layout, folders, filters, segment
// times) and the nine door-list positions of the reader selection. The file holds no
// area numbers of the selection, no "ATT_CHK_ZONERANGE" and no reader entries 9 to 31;
// loading leaves those as they were.
struct AttParameters {
  AttendanceSettings settings;
  int doorIndex[9] = {};
};

std::string EncodeAttParameters(const AttParameters& params);
// Takes a 2,156- or 2,152-byte record into `params` (the older form leaves the encoding
// as it was); false, with `params` untouched, for any other length.
bool DecodeAttParameters(const std::string& bytes, AttParameters& params, wxString& error);

// The whole file, written through a temporary file so a failed save leaves an older
// file as it was; false with the reason in `error`.
bool SaveAttParameterFile(const wxString& path, const AttParameters& params, wxString& error);
bool LoadAttParameterFile(const wxString& path, AttParameters& params, wxString& error);

}  // namespace vigil
