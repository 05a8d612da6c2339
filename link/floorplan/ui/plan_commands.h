#pragma once
// The File-menu commands of floor plans: a new, empty plan, and opening a plan file
// (chosen in a file dialog that starts in the data folder). A plan that is open already
// is brought to the front instead of being opened twice.
#include <wx/string.h>

class wxDocTemplate;
class wxDocument;
class wxWindow;

namespace vigil {

// Activates the open plan of `path` (same file; a name without a folder is taken in the
// data folder), else opens it. The plan's document, or
// none when it did not open (the document reported why).
wxDocument* OpenFloorPlan(wxDocTemplate& planTemplate, const wxString& path);
// The open-plan command: the file dialog, then OpenFloorPlan; nothing on cancel.
void ChooseAndOpenFloorPlan(wxWindow* parent, wxDocTemplate& planTemplate, const wxString& dataFolder);
// The new-plan command.
void NewFloorPlan(wxDocTemplate& planTemplate);

}  // namespace vigil
