#pragma once
// Where a stepped progress bar stands after one step. A bar that is stepped once per
// item of the work (a user, a frame, a controller) with a range set before the work
// started moves on past its end: a step past the full bar starts it over from the
// beginning, so the bar moves as long as the work does and never stands full while the
// work goes on.
namespace vigil::widgets {

// The position after a step of `step` from `position`, counted from the bar's low end;
// `range` is the distance from the low end to the high end (at least 1). A result past
// the range wraps round to the beginning (a full bar stepped once by 1 stands at 1,
// a bar of range 1 at 0).
int SteppedPosition(int position, int step, int range);

}  // namespace vigil::widgets
