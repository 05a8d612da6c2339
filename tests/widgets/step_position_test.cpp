// Where a stepped bar stands after a step: within its range one step on, past the end
// round to the beginning again.
#include "widgets/step_position.h"

#include <gtest/gtest.h>

namespace vigil::widgets {
namespace {

TEST(SteppedPosition, PastTheEndTheBarStartsOver) {
  const struct {
    int position, step, range, after;
  } cases[] = {
      {0, 1, 500, 1},      // an empty bar
      {499, 1, 500, 500},  // the step that fills the bar
      {500, 1, 500, 1},    // a full bar starts over
      {40, 1, 500, 41},
      {80, 40, 100, 20},   // a longer step keeps what lies past the end
      {1, 1, 1, 0},        // a bar of one step: full, then empty, then full
      {0, 1, 1, 1},
      {5, 1, 0, 0},        // a range below 1 counts as 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << " + " << c.step << " of " << c.range);
    EXPECT_EQ(SteppedPosition(c.position, c.step, c.range), c.after);
  }
  // Stepped once per user through a phase of 600 users over the card phase's range of
  // 500 from 40: the bar moves at every step and is full once only.
  int position = 40, full = 0, still = 0;
  for (int user = 0; user < 600; ++user) {
    const int next = SteppedPosition(position, 1, 500);
    full += next == 500;
    still += next == position;
    position = next;
  }
  EXPECT_EQ(full, 1);
  EXPECT_EQ(still, 0);
  EXPECT_EQ(position, 140);
}

}  // namespace
}  // namespace vigil::widgets
