// The output commands of "Digital IO" objects on the DIO families 23 to 25, whose points
// are two-bit values (outputs from point 512).
#include "link/floorplan/points/point_command_frames.h"
#include "link/floorplan/points/point_kind_commands.h"
#include "link/floorplan/points/point_words.h"

namespace vigil {

namespace {

constexpr uint32_t kFirstOutput = 512;
constexpr uint8_t kDioStatusMask = 0xF0, kDioAccepted = 0x80;
constexpr uint8_t kRawBodyLength = 5;

}  // namespace

PointResult RunDioPoint(const PointCommandContext& ctx, const PlanPoint& p, const PointNode& node) {
  const bool raw = node.family == 25;
  if (node.family != 23 && node.family != 24 && !raw) return p.state;
  const std::optional<int> word = TwoBitWordIndex(p.point);
  if (!word || p.point < kFirstOutput) return Refused(ctx);
  const uint32_t before = ReadPointWord(ctx, p.area, p.node, *word);
  const bool on = TwoBitValue(before, p.point) != 0;
  const auto n = static_cast<uint8_t>(p.node);
  ControllerReply reply;
  // A raw reply is taken when its byte 7 is the body's length; a short one by the high
  // bits of its status.
  ReplyCheck accepted = AnyReply(raw ? ReadsThrough(7) : ReadsStatusOnly());
  if (raw)
    accepted.also = [](const ControllerReply& r) { return r[7] == kRawBodyLength; };
  else
    accepted.also = [](const ControllerReply& r) { return (r.Status() & kDioStatusMask) == kDioAccepted; };
  const bool sent = raw ? SendPointFrame(ctx, p.area, DioRawOutputBody(n, p.point, on), accepted, reply, PointFrame::Raw)
                        : SendPointFrame(ctx, p.area, DioOutputBody(n, p.point, on), accepted, reply);
  if (!sent) return Refused(ctx);
  // The output's new value is noted at once; the object shows it at its next refresh.
  WritePointWord(ctx, p.area, p.node, *word, WithTwoBitValue(before, p.point, on ? 0 : 1));
  return p.state;
}

}  // namespace vigil
