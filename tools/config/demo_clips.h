#pragma once
// The program's two clips, drawn here: "Search.avi", a magnifying glass passing over
// three controllers that light up as it finds them (the window shown while the program
// connects), and "FileCopy.avi", a sheet flying from one folder into another (the
// backup dialog while it copies). Both are run-length encoded at 8 bits.
#include "tools/config/avi_writer.h"

#include <wx/string.h>

namespace vigil::config {

ClipSpec SearchClip();
ClipSpec FileCopyClip();

// Writes both into `aviFolder` (made when missing); false with the file and the reason
// in `error`.
bool WriteDemoClips(const wxString& aviFolder, wxString& error);

}  // namespace vigil::config
