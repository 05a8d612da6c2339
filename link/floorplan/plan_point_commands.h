#pragma once
// The commands a floor-plan object sends to its point (door outputs, arming, relays,
// lift floors, the intercom acknowledge, jumps to plans and tool buttons). The plan
// objects call them through this interface; the point-command module implements it.
#include <cstdint>
#include <optional>

namespace vigil {

class CPopIORec;

// Menu command ids of an object's commands (the double-click sends kPlanMomentaryOpen).
enum PlanCommandId : int {
  kPlanStopOutput = 33098,
  kPlanMomentaryOpen = 33099,
  kPlanContinuousOpen = 33100,
  kPlanArm = 33101,
  kPlanDisarm = 33102,
};

class PlanPointCommands {
 public:
  virtual ~PlanPointCommands() = default;
  // Sends command `commandId` of `object` to its point, on the UI thread. Returns the
  // object's state word after a command that succeeded, and the relay's cached word
  // after a relay command the controller does not have (nothing sent); nothing after
  // one that failed or was refused otherwise. No cached point word changes unless the
  // command succeeded. May change `object.m_nPoint` where the command defines it.
  virtual std::optional<uint32_t> Execute(CPopIORec& object, int commandId) = 0;
};

}  // namespace vigil
