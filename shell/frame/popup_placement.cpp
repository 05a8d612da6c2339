#include "shell/frame/popup_placement.h"

#include <cstddef>

namespace vigil {

PopupBox PopupRect(const PopupPoint& at, int width, int height) {
  return PopupBox{at.x - width, at.y - height, at.x, at.y};
}

PopupPoint PlacePopup(const PopupPoint& corner, const PopupPoint& anchor, int width, int height,
                      const std::vector<PopupBox>& visible) {
  PopupPoint position = (anchor.x != -1 || anchor.y != -1) ? anchor : corner;
  // Each move goes strictly up past one notice, so there are at most as many moves as
  // notices.
  for (size_t moves = 0; moves <= visible.size(); ++moves) {
    const PopupBox candidate = PopupRect(position, width, height);
    const PopupBox* hit = nullptr;
    for (const PopupBox& other : visible) {
      if (candidate.Overlaps(other)) {
        hit = &other;
        break;
      }
    }
    if (!hit) break;
    position.y = hit->top;
  }
  return position;
}

}  // namespace vigil
