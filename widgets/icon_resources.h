#pragma once
// Icons of the widgets, kept as files named after their resource: "<name>.svg" or
// "<name>.png" in the icon folder (a numeric id is its decimal number, so icon 1701 is
// "1701.svg").
#include <wx/bmpbndl.h>
#include <wx/string.h>

namespace vigil::widgets {

// The folder searched for icons: $VIGIL_WIDGET_ICONS when set, else the folder given to
// SetIconFolder, else the program's built-in resource folder.
wxString IconFolder();
void SetIconFolder(const wxString& folder);

// Loads the icon `name` at `size` pixels; an invalid bundle when there is no such icon.
wxBitmapBundle LoadIconResource(const wxString& name, const wxSize& size);

}  // namespace vigil::widgets
