#pragma once
// The per-lift editor's look-up of a lift controller: it must be polled and on line;
// its family decides the floor table, except for controllers with sub-nodes (families 0
// to 4 and 13, and 18 or 22 with controller code 0xC5), where the sub-node must be on
// line and the model it reports decides, its frames wrapped for the controller.
#include "access/lift/lift_frames.h"
#include "access/lift/lift_params.h"
#include "link/area_node_table.h"
#include "link/download/controller_command.h"

#include <optional>

namespace vigil {

class CJsonClient;

struct LiftControllerAddress {
  uint8_t area = 0;
  uint8_t node = 1;
  uint8_t subNode = 0;  // 0: none
};

extern const char kLiftParamsErrorCaption[];
// The refusal of a controller that keeps no floors, or none that can be written.
extern const char kNoLiftFunction[];

// The lift's parameters and in `route` how its frames go; empty after a message box
// that says why not. `userCount`: the installation's users, which is also the size of
// the per-lift floor array's part in use.
std::optional<LiftAccessParams> QueryLiftParams(CJsonClient& link, const AreaNodeTable& table,
                                                const LiftControllerAddress& address, uint32_t userCount,
                                                LiftRoute& route, ControllerCommandSender::Pause pause = {});

// The per-lift editor's range rule: a first user at or above the capacity becomes 1, a
// last one becomes capacity - 1, and a last user below the first becomes the first.
void ClampPerLiftRange(const LiftAccessParams& params, uint32_t& first, uint32_t& last);

}  // namespace vigil
