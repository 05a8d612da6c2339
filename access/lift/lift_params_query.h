#pragma once
// The per-lift editor's look-up of a lift controller: it must be polled and on line;
// its family decides the floor table, except for controllers with sub-nodes (families 0
// to 4 and 13, and 18 or 22 with controller code 0xC5), where the sub-node must be on
// line and the model it reports decides, its frames wrapped for the controller.
#include "access/lift/lift_frames.h"
#include "access/lift/lift_params.h"
#include "link/area_node_table.h"
#include "datastore/client_record_store.h"
#include "link/download/controller_command.h"
#include "platform/current_value.h"

#include <functional>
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

// What the look-up reads at its step. The network table is loaded first when the window
// has not loaded it yet (a window loads it once, at its first look-up); the
// installation's users are read after that load, which brings the server's count, and
// are also the size of the per-lift floor array's part in use.
struct LiftQuerySources {
  CurrentValue<uint32_t> userCount;
  std::function<void()> loadNetwork;  // none: the table is loaded
};

// The installation's users as the record store holds them at each read (the server's
// count, which a reconnect or a network load changes).
CurrentValue<uint32_t> InstallationUsers(const CClientRecordStore& store);

// The lift's parameters and in `route` how its frames go; empty after a message box
// that says why not.
std::optional<LiftAccessParams> QueryLiftParams(CJsonClient& link, const AreaNodeTable& table,
                                                const LiftControllerAddress& address,
                                                const LiftQuerySources& sources, LiftRoute& route,
                                                ControllerCommandSender::Pause pause = {});

// The per-lift editor's range rule: a first user at or above the capacity becomes 1, a
// last one becomes capacity - 1, and a last user below the first becomes the first.
void ClampPerLiftRange(const LiftAccessParams& params, uint32_t& first, uint32_t& last);

}  // namespace vigil
