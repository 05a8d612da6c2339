#pragma once
// A window's placement as the profile keeps it: section "WindowPos", value name = the
// window's title, text "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d" (flags, show command, minimised
// x and y, maximised x and y, normal left, top, right, bottom).
#include <wx/string.h>

#include <cstdint>

namespace vigil {

class Profile;

// Show commands and flags as the stored records carry them.
constexpr uint32_t SW_HIDE = 0;
constexpr uint32_t SW_SHOWNORMAL = 1;
constexpr uint32_t SW_SHOWMINIMIZED = 2;
constexpr uint32_t SW_MAXIMIZE = 3;
constexpr uint32_t SW_MINIMIZE = 6;
constexpr uint32_t SW_SHOWMINNOACTIVE = 7;
constexpr uint32_t SW_RESTORE = 9;
constexpr uint32_t SW_FORCEMINIMIZE = 11;
constexpr uint32_t WPF_RESTORETOMAXIMIZED = 2;

struct WindowPlacement {
  uint32_t flags = 0;
  uint32_t showCmd = SW_SHOWNORMAL;
  int32_t minX = -1, minY = -1, maxX = -1, maxY = -1;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// How a window shown with a placement's show command comes up: minimised (2, 6, 7 and
// 11), maximised (3), else normal; a minimised window whose flags hold
// WPF_RESTORETOMAXIMIZED is maximised behind its minimise, so that it comes back so.
struct ShowState {
  bool minimised = false;
  bool maximised = false;
};
ShowState ShowStateOf(uint32_t showCmd, uint32_t flags);

wxString FormatWindowPlacement(const WindowPlacement& placement);
// Exactly ten numbers, or false with `placement` untouched.
bool ParseWindowPlacement(const wxString& text, WindowPlacement& placement);

bool ReadWindowPlacement(const Profile& profile, WindowPlacement& placement, const wxString& name);
void WriteWindowPlacement(Profile& profile, const WindowPlacement& placement, const wxString& name);

}  // namespace vigil
