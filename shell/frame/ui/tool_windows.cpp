/*
 * Turns string-table ids into titles and closes the live windows that bear them, either outright
 * or by asking each one.
 */
#include "shell/frame/ui/tool_windows.h"

#include "resources/string_table.h"
#include "widgets/titled_window.h"

#include <wx/toplevel.h>

namespace vigil {

const uint32_t kRecordToolTitles[8] = {10290, 10289, 10291, 10292, 10293, 10294, 10299, 10573};

void CloseWindowsTitled(const uint32_t* titles, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const wxString title = LoadResString(titles[i]);
    // An id without text is skipped, since an empty title names no particular window.
    if (title.empty()) continue;
    for (wxWindow* window : widgets::LiveWindowsTitled(title)) window->Destroy();
  }
}

wxString CloseWindowsTitledAsking(const uint32_t* titles, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const wxString title = LoadResString(titles[i]);
    if (title.empty()) continue;
    for (wxWindow* window : widgets::LiveWindowsTitled(title))
      if (!window->Close()) return title;
  }
  return wxString();
}

}  // namespace vigil
