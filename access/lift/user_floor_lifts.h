#pragma once
// The lifts of the per-user floor editor: up to 36 lift slots, each 0 (none) or a lift
// controller, reached either directly as a node of one area (its family decides the
// frames) or as a sub-address of one forwarding controller (the capacity choice decides
// them). Range and single downloads go to every selected slot; read-backs come from
// slot 1. Failures are told to the operator with the editor's messages.
#include "access/lift/floor_table.h"
#include "access/lift/lift_floor_transfer.h"
#include "access/lift/lift_params.h"
#include "access/lift/user_floor_files.h"
#include "link/area_node_table.h"

#include <functional>
#include <optional>

namespace vigil {

class CJsonClient;

struct UserFloorLiftSetup {
  uint8_t area = 0;
  uint8_t forwarder = 1;  // the forwarding controller's node (forwarded mode)
  bool forwarded = false;
  LiftCapacityChoice capacityChoice = LiftCapacityChoice::k1024;
  LiftSelection selection{};
  uint32_t maxUsers = 0;  // users of the installation, as the server reports them
};

// The bar of a range command: `start` before the frames of each lift, with the bar's
// length for the range as cut to that lift; `step` after each frame the lift accepted.
struct LiftRangeProgress {
  std::function<void(int length)> start;
  std::function<void()> step;
};

// The bar's length for users `first` to `last` of a lift: a sixteenth of the users, or an
// eighth for a direct lift of family 9 and for a forwarded one, except for the capacity
// choices above 630 behind a forwarder of family 22; at least 1.
int LiftProgressLength(const UserFloorLiftSetup& setup, uint8_t liftFamily, uint8_t forwarderFamily, uint32_t first,
                       uint32_t last);

extern const char kFirstLiftMissing[];
extern const char kFirstLiftNotSupported[];
extern const char kUserOverRange[];

class UserFloorLifts {
 public:
  UserFloorLifts(CJsonClient& link, const AreaNodeTable& table, const UserFloorLiftSetup& setup,
                 ControllerCommandSender::Pause pause = {});

  // Where slot `slot` (0..35) keeps its floors, whatever its selection: in direct mode
  // by the family of the node it names (node 0 for none), behind a forwarder by the
  // capacity choice. Empty for a lift without floor function (family 21), after its
  // message.
  std::optional<LiftAccessParams> SlotParams(int slot) const;

  // Each command returns true when it ran to its end; false when it was refused (after
  // its message) or the operator cancelled a frame, which ends it.
  // Users first..last to every selected slot, the range cut to each lift's capacity
  // (`first` and `last` come back as the last lift cut them).
  bool RangeDownload(const FloorTable& floors, uint32_t& first, uint32_t& last, const LiftRangeProgress& progress = {});
  // Users first..last from slot 1 into `floors`.
  bool RangeReadBack(FloorTable& floors, uint32_t& first, uint32_t& last, const LiftRangeProgress& progress = {});
  // `user`'s entry to every selected slot, refused for a user beyond slot 1's capacity.
  // A later lift written through its memory is not sent a user beyond its own table
  // (the frame would land on other memory): it is named and skipped. The range
  // first..last comes back cut to slot 1's capacity.
  bool SingleDownload(const FloorTable& floors, uint32_t user, uint32_t& first, uint32_t& last);
  // `user`'s entry from slot 1, cleared before it is read. For a user beyond slot 1's
  // capacity user 1 is read instead, after a message; `user` comes back as the user
  // read. The range first..last comes back cut to slot 1's capacity.
  bool SingleReadBack(FloorTable& floors, uint32_t& user, uint32_t& first, uint32_t& last);

 private:
  LiftRoute Route(int slot) const;
  // Slot `slot`'s parameters without a message; empty for a lift without floor function.
  std::optional<LiftAccessParams> Params(int slot) const;
  // Slot 1's parameters, or empty after the editor's message.
  std::optional<LiftAccessParams> FirstSlotParams() const;
  // Starts the bar for slot `slot`'s range and gives the step of its accepted frames.
  LiftFrameSteps StartProgress(const LiftRangeProgress& progress, int slot, uint32_t first, uint32_t last) const;
  LiftFloorTransfer Transfer(int slot, const LiftAccessParams& params) const;

  CJsonClient& m_link;
  const AreaNodeTable& m_table;
  UserFloorLiftSetup m_setup;
  ControllerCommandSender::Pause m_pause;
};

}  // namespace vigil
