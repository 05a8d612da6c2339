#include "shell/frame/ui/tool_windows.h"

#include "resources/string_table.h"

#include <wx/toplevel.h>

namespace vigil {

void CloseWindowsTitled(const uint32_t* titles, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const wxString title = LoadResString(titles[i]);
    if (title.empty()) continue;
    for (wxWindow* window : wxTopLevelWindows)
      if (window->GetLabel() == title && !window->IsBeingDeleted()) window->Destroy();
  }
}

}  // namespace vigil
