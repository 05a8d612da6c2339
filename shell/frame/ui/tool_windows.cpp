#include "shell/frame/ui/tool_windows.h"

#include "resources/string_table.h"

#include <wx/app.h>
#include <wx/toplevel.h>

#include <vector>

namespace vigil {

namespace {

// The live top-level windows titled `title` (a window already destroyed stays in the
// list until the next idle time).
std::vector<wxWindow*> WindowsTitled(const wxString& title) {
  std::vector<wxWindow*> windows;
  for (wxWindow* window : wxTopLevelWindows)
    if (window->GetLabel() == title && !window->IsBeingDeleted() &&
        !(wxTheApp && wxTheApp->IsScheduledForDestruction(window)))
      windows.push_back(window);
  return windows;
}

}  // namespace

const uint32_t kRecordToolTitles[8] = {10290, 10289, 10291, 10292, 10293, 10294, 10299, 10573};

void CloseWindowsTitled(const uint32_t* titles, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const wxString title = LoadResString(titles[i]);
    if (title.empty()) continue;
    for (wxWindow* window : WindowsTitled(title)) window->Destroy();
  }
}

wxString CloseWindowsTitledAsking(const uint32_t* titles, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const wxString title = LoadResString(titles[i]);
    if (title.empty()) continue;
    for (wxWindow* window : WindowsTitled(title))
      if (!window->Close()) return title;
  }
  return wxString();
}

}  // namespace vigil
