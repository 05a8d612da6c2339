#pragma once
// A symbol picture drawn transparently: stretched to its place on the plan and laid over
// the background already drawn there, every black pixel letting the background through.
// The result is kept as a composite that each later drawing copies pixel for pixel.
#include "link/floorplan/dib.h"
#include "link/floorplan/rgb_image.h"

namespace vigil {

class CTransDIB : public CDib {
 public:
  // Builds the composite for `target` (plan-view pixels) over `background`, the view as
  // drawn so far; parts of `target` outside `background` count as black. Nothing is
  // built for an empty picture or an empty target, nor when the picture cannot be
  // stretched: the composite then stays as it was.
  void ComposeTransparent(const RgbImage& background, const widgets::Rect& target);
  // The composite: target-sized, empty when none was built.
  const RgbImage& Composite() const { return m_composite; }
  // The rectangle of the last composite.
  const widgets::Rect& ComposedRect() const { return m_rect; }
  void FreeComposite();
  // Empties the picture and frees the composite.
  void ClearAll();

 private:
  widgets::Rect m_rect;
  RgbImage m_composite;
};

}  // namespace vigil
