#pragma once
// The program's single-instance windows are found by their titles among the top-level
// windows. A window already destroyed stays in the toolkit's list until its next idle
// time: it does not count.
#include <wx/string.h>

#include <vector>

class wxTopLevelWindow;

namespace vigil::widgets {

// The live top-level windows titled `title`.
std::vector<wxTopLevelWindow*> LiveWindowsTitled(const wxString& title);
// The first of them; null when there is none.
wxTopLevelWindow* LiveWindowTitled(const wxString& title);
// Shows `window` (restored when minimised) and raises it; nothing when null.
void BringToFront(wxTopLevelWindow* window);

}  // namespace vigil::widgets
