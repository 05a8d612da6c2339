#pragma once
// Where the guest window opens: its left edge at the reference's right edge less 8
// pixels and its top 78 pixels below the reference's top, then pulled back inside the
// work area (left and top first, then right and bottom). The reference is the owner's
// rectangle when the owner is shown and not minimised, else the work area.
namespace vigil {

struct ScreenRect {
  int left = 0, top = 0, width = 0, height = 0;
};

struct ScreenPoint {
  int x = 0, y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

ScreenPoint GuestWindowPosition(const ScreenRect& owner, bool ownerShown,
                                const ScreenRect& workArea, int width, int height);

}  // namespace vigil
