/*
 * Converts a window placement to and from one line of ten comma-separated numbers and keeps it in
 * the profile.
 */
#include "shell/frame/window_placement.h"

#include "platform/profile.h"

#include <wx/tokenzr.h>

namespace vigil {

ShowState ShowStateOf(uint32_t showCmd, uint32_t flags) {
  ShowState state;
  state.minimised = showCmd == SW_SHOWMINIMIZED || showCmd == SW_MINIMIZE || showCmd == SW_SHOWMINNOACTIVE ||
                    showCmd == SW_FORCEMINIMIZE;
  // Both can be set: command 2 with flags 2 gives minimised and maximised, command 2 with flags 0
  // minimised only.
  state.maximised = showCmd == SW_MAXIMIZE || (state.minimised && (flags & WPF_RESTORETOMAXIMIZED));
  return state;
}

wxString FormatWindowPlacement(const WindowPlacement& p) {
  return wxString::Format("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showCmd, p.minX, p.minY,
                          p.maxX, p.maxY, p.left, p.top, p.right, p.bottom);
}

bool ParseWindowPlacement(const wxString& text, WindowPlacement& placement) {
  // Empty parts are returned too, so a doubled or trailing comma fails as a non-number instead of
  // shifting the later fields.
  wxStringTokenizer parts(text, ",", wxTOKEN_RET_EMPTY_ALL);
  long values[10];
  int count = 0;
  while (parts.HasMoreTokens()) {
    const wxString part = parts.GetNextToken().Strip(wxString::both);
    // The count is tested first, so an eleventh part is refused before it could be written past
    // the array.
    if (count == 10 || !part.ToLong(&values[count])) return false;
    ++count;
  }
  // Flags and command are unsigned, so negatives are refused; coordinates may be negative.
  if (count != 10 || values[0] < 0 || values[1] < 0) return false;
  WindowPlacement p;
  p.flags = static_cast<uint32_t>(values[0]);
  p.showCmd = static_cast<uint32_t>(values[1]);
  int32_t* fields[8] = {&p.minX, &p.minY, &p.maxX, &p.maxY, &p.left, &p.top, &p.right, &p.bottom};
  for (int i = 0; i < 8; ++i) *fields[i] = static_cast<int32_t>(values[i + 2]);
  placement = p;
  return true;
}

bool ReadWindowPlacement(const Profile& profile, WindowPlacement& placement, const wxString& name) {
  // A missing entry reads as empty and gives false, leaving the caller's placement as it was.
  const wxString text = profile.GetProfileString("WindowPos", name);
  return !text.empty() && ParseWindowPlacement(text, placement);
}

void WriteWindowPlacement(Profile& profile, const WindowPlacement& placement, const wxString& name) {
  profile.WriteProfileString("WindowPos", name, FormatWindowPlacement(placement));
}

}  // namespace vigil
