/*
 * Offsets a corner of the reference rectangle, then clamps the point one edge at a time, each
 * check working on the result of the one before.
 */
#include "link/control/guest_placement.h"

namespace vigil {

ScreenPoint GuestWindowPosition(const ScreenRect& owner, bool ownerShown,
                                const ScreenRect& workArea, int width, int height) {
  const ScreenRect& reference = ownerShown ? owner : workArea;
  ScreenPoint p{reference.left + reference.width - 8, reference.top + 78};
  if (p.x < workArea.left) p.x = workArea.left;
  if (p.y < workArea.top) p.y = workArea.top;
  // With a work area 1920 wide starting at 0 and no owner shown, x starts at 1912; a width of 300
  // pulls it back to 1620.
  if (p.x + width > workArea.left + workArea.width) p.x = workArea.left + workArea.width - width;
  if (p.y + height > workArea.top + workArea.height) p.y = workArea.top + workArea.height - height;
  return p;
}

}  // namespace vigil
