#pragma once
// What a floor-plan object is bound to and what a command on it needs: its kind and
// sub-kind, its controller point (area, node, point number), the plan a jump object
// opens, and the state word it shows. The menu commands of an object are the ids of
// the plan view's object menu.
#include <wx/string.h>

#include <cstdint>

namespace vigil {

enum class PlanObjectKind : int {
  DigitalIo = 0,
  AnalogIo = 1,
  Reader = 2,
  Interphone = 3,
  Mailbox = 4,
  Elevator = 5,
  FloorPlan = 6,
  Dialog = 7,
};

// The object menu: stop, momentary (also the double click) and continuous door output,
// arm and disarm.
enum class PointCommand : int {
  StopOutput = 33098,
  MomentaryOutput = 33099,
  ContinuousOutput = 33100,
  Arm = 33101,
  Disarm = 33102,
};

struct PlanPoint {
  int area = 0;  // 0 to 15
  int node = 1;  // 1 to 254
  PlanObjectKind kind = PlanObjectKind::Reader;
  int subKind = 0;
  uint32_t point = 1;  // its meaning by kind
  wxString note;       // for a jump object the plan file it opens
  uint32_t state = 0;  // the state word the object shows
};

}  // namespace vigil
