#pragma once
// The demo's sample floor plan: "Default.pic" in the data folder over a drawn floor
// "Demo plan.bmp", with door symbols bound to doors of the demo network, and the
// symbol pictures "Demo/Door0.bmp" to "Demo/Door3.bmp" in the picture folder (the
// closed door, then the three pictures an open or alarmed door blinks through; black is
// transparent).
#include <wx/string.h>

namespace vigil::config {

// Writes the plan, its floor and the symbols; false with the file and the reason in
// `error` when one cannot be written.
bool WriteSamplePlan(const wxString& dataFolder, const wxString& pictureFolder, wxString& error);

}  // namespace vigil::config
