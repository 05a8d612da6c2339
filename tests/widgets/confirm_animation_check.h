#pragma once
// Whether a dialog's confirm button shows the confirm animation (the bitmap button with
// its clip loaded) in place of an icon.
#include "widgets/bitmap_button.h"

namespace vigil::widgets::test {

inline bool ShowsConfirmAnimation(wxWindow* window) {
  auto* button = dynamic_cast<COXBitmapButton*>(window);
  return button && button->GetAnimationCtrl() && button->GetAnimationCtrl()->GetAnimation().IsOk() &&
         button->GetImageList().empty();
}

}  // namespace vigil::widgets::test
