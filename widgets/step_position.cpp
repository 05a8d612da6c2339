#include "widgets/step_position.h"

#include <algorithm>
#include <cstdint>

namespace vigil::widgets {

int SteppedPosition(int position, int step, int range) {
  range = std::max(range, 1);
  // In 64 bits: a position near the top of the int range plus a step must not overflow.
  const int64_t next = int64_t{position} + step;
  if (next > range) return static_cast<int>(next % range);
  return static_cast<int>(std::max<int64_t>(next, 0));
}

}  // namespace vigil::widgets
