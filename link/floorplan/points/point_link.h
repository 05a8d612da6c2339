#pragma once
// The point commands' access to the network table (under its lock) and to the server
// link (one frame, no retry box: a failed frame is the caller's failure sound).
#include <cstdint>
#include <vector>

#include "link/control/controller_reply.h"
#include "link/floorplan/points/point_command_host.h"

namespace vigil {

struct PointNode {
  uint8_t family = 0;
  uint8_t ctlCode = 0;
};

PointNode ReadPointNode(const PointCommandContext& ctx, int area, int node);
uint32_t ReadPointWord(const PointCommandContext& ctx, int area, int node, int word);
void WritePointWord(const PointCommandContext& ctx, int area, int node, int word, uint32_t value);

enum class PointFrame { Short, Raw };

// Sends `body` to `area`; true when the reply (in `reply`) passes `accepted`. A raw
// frame's reply is whole, its bytes counted from the frame's first byte.
bool SendPointFrame(const PointCommandContext& ctx, int area, const std::vector<uint8_t>& body,
                    const ReplyCheck& accepted, ControllerReply& reply, PointFrame form = PointFrame::Short);

}  // namespace vigil
