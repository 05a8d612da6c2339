#pragma once
// Where a new tray notice goes: its bottom-right corner starts at the anchor (the place
// the operator last dragged a notice to) or at the screen's corner, and moves up above
// every visible notice it would overlap.
#include <vector>

namespace vigil {

constexpr int kPopupWidth = 329;
constexpr int kPopupHeight = 74;

struct PopupPoint {
  int x = -1;
  int y = -1;
  bool operator==(const PopupPoint&) const = default;
};

// A notice's rectangle, right and bottom exclusive.
struct PopupBox {
  int left, top, right, bottom;
  bool Overlaps(const PopupBox& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

// The rectangle of a notice of `width` x `height` whose bottom-right corner is `at`.
PopupBox PopupRect(const PopupPoint& at, int width, int height);

// `corner`: the default bottom-right position; `anchor`: (-1, -1) when none was set;
// `visible`: the rectangles of the notices shown now. Returns the new notice's
// bottom-right position.
PopupPoint PlacePopup(const PopupPoint& corner, const PopupPoint& anchor, int width, int height,
                      const std::vector<PopupBox>& visible);

}  // namespace vigil
