/*
 * Gives the point commands their view of the network table and of the server link. Each table
 * access takes the lock on its own, shared to read and exclusive to write, so a read followed by a
 * write is not one atomic step. No table lock is taken here while a frame is sent.
 */
#include "link/floorplan/points/point_link.h"

#include <mutex>
#include <shared_mutex>

#include "link/area_node_table.h"
#include "link/json_client.h"

namespace vigil {

PointNode ReadPointNode(const PointCommandContext& ctx, int area, int node) {
  std::shared_lock<std::shared_mutex> read(AreaNodeTableMutex());
  const AreaInfo& info = ctx.table.area[area];
  return {info.NetFamily[node], info.CtlCode[node]};
}

// The indexes are used as given, so `word` must already come from a checked index, such as those
// of point_words.h.
uint32_t ReadPointWord(const PointCommandContext& ctx, int area, int node, int word) {
  std::shared_lock<std::shared_mutex> read(AreaNodeTableMutex());
  return ctx.table.area[area].IOSta[node][word];
}

void WritePointWord(const PointCommandContext& ctx, int area, int node, int word, uint32_t value) {
  std::unique_lock<std::shared_mutex> write(AreaNodeTableMutex());
  ctx.table.area[area].IOSta[node][word] = value;
}

bool SendPointFrame(const PointCommandContext& ctx, int area, const std::vector<uint8_t>& body,
                    const ReplyCheck& accepted, ControllerReply& reply, PointFrame form) {
  reply.Clear();
  size_t length = 0;
  const auto a = static_cast<uint8_t>(area);
  // The length goes out as a single byte, so a body may hold at most 255 bytes.
  const auto len = static_cast<uint8_t>(body.size());
  const int result = form == PointFrame::Raw
                         ? ctx.link.SendRawFrame(a, len, body.data(), reply.bytes.data(),
                                                 reply.bytes.size(), &length)
                         : ctx.link.SendControllerCommand(a, len, body.data(), reply.bytes.data(),
                                                          reply.bytes.size(), &length);
  // Any result but 1 ends here, before the acceptance check sees the reply.
  if (result != 1) return false;
  reply.length = length;
  return ReplyPasses(accepted, reply, FrameForm::Short);
}

}  // namespace vigil
