// The door, arm and relay commands of "Reader" objects.
#include "link/area_node_table.h"
#include "link/floorplan/points/point_command_frames.h"
#include "link/floorplan/points/point_kind_commands.h"
#include "link/floorplan/points/point_words.h"

namespace vigil {

namespace {

constexpr uint32_t kLastSubReader = 16;
constexpr int kPortDoorWords = 16;        // family 22: words 16 and 17 are the two Wiegand ports
constexpr size_t kFullStatusLength = 29;  // a family-22 reply that reports all 16 readers

struct Door {
  const PointCommandContext& ctx;
  const PlanPoint& p;
  uint8_t node() const { return static_cast<uint8_t>(p.node); }

  uint32_t Word(int index) const { return ReadPointWord(ctx, p.area, p.node, index); }
  void SetWord(int index, uint32_t value) const {
    WritePointWord(ctx, p.area, p.node, index, value);
  }
  // Sends `body`; on a reply with `status` (and the bytes up to `lastIndex`) the success
  // beep and `apply`, and the state is word `stateWord`; else the failure sound.
  template <typename Apply>
  PointResult Run(const std::vector<uint8_t>& body, uint8_t status, size_t lastIndex, int stateWord,
                  Apply apply) const {
    ControllerReply reply;
    if (!SendPointFrame(ctx, p.area, body, StatusIs(status, ReadsThrough(lastIndex)), reply)) return Refused(ctx);
    ctx.feedback.Sound(PointSound::Success);
    apply(reply);
    return Word(stateWord);
  }
};

// Families 0 to 4 and 13: doors 1 to 16 behind the controller, relay outputs from 17.
PointResult ThroughController(const Door& d, PointCommand command) {
  const std::optional<int> word = DoorWordIndex(d.p.point);
  if (!word) return Refused(d.ctx);
  if (d.p.point <= kLastSubReader) {
    return d.Run(SubReaderDoorBody(d.node(), static_cast<int>(d.p.point), command), 3, 5, *word,
                 [&](const ControllerReply& r) { d.SetWord(*word, DoorStateWord(r[5])); });
  }
  // The relays only switch on and off: any other command sends nothing, and the
  // object shows the relay's cached word.
  if (command != PointCommand::StopOutput && command != PointCommand::ContinuousOutput) {
    d.ctx.feedback.Message("No Support !");
    return d.Word(*word);
  }
  const int value = command == PointCommand::ContinuousOutput ? 1 : 0;
  return d.Run(RelayBody(d.node(), d.p.point, value), 1, 7, *word, [&](const ControllerReply& r) {
    const uint32_t kept = d.Word(kIoStateWord) & 0xFF00FF00u;
    d.SetWord(kIoStateWord, kept | r[7] | static_cast<uint32_t>(r[6] & 0xF0) << 16);
  });
}

// Family 22: doors 1 to 16 through the bus of a controller with sub-nodes; otherwise the
// reply reports the two Wiegand ports (and, when long enough, all 16 readers).
PointResult WiegandPorts(const Door& d, PointCommand command, const PointNode& node) {
  const std::optional<int> word = DoorWordIndex(d.p.point);
  if (!word) return Refused(d.ctx);
  if (node.ctlCode == kCtlCodeWiegandSubNodes && d.p.point <= kLastSubReader) {
    return d.Run(BusReaderDoorBody(d.node(), static_cast<int>(d.p.point), command), 3, 5, *word,
                 [&](const ControllerReply& r) { d.SetWord(*word, DoorStateWord(r[5])); });
  }
  return d.Run(
      PortDoorBody(d.node(), d.p.point, command), 3, 10, *word, [&](const ControllerReply& r) {
        const uint8_t r5 = r[5], r6 = r[6], r10 = r[10];
        const auto bit = [](uint8_t b, int n) { return (b >> n & 1) != 0; };
        d.SetWord(kPortDoorWords, (bit(r5, 1) ? 0x20u : 0) | (bit(r5, 0) ? 0x100u : 0) |
                                      (bit(r6, 0) ? 0 : 0x04u) | (bit(r6, 7) ? 0 : 0x80u) |
                                      (bit(r10, 0) ? 0x08u : 0));
        d.SetWord(kPortDoorWords + 1, (bit(r5, 3) ? 0x20u : 0) | (bit(r5, 2) ? 0x100u : 0) |
                                          (bit(r6, 4) ? 0 : 0x04u) | (bit(r6, 7) ? 0 : 0x80u) |
                                          (bit(r10, 1) ? 0x08u : 0));
        if (r[0] >= kFullStatusLength &&
            ReplyHolds(r.bytes.data(), r.length, ReadsThrough(11 + kPortDoorWords), FrameForm::Short)) {
          for (int i = 0; i < kPortDoorWords; ++i) {
            d.SetWord(i, DoorStateWord(r[static_cast<size_t>(12 + i)]));
          }
        }
      });
}

}  // namespace

PointResult RunReaderPoint(const PointCommandContext& ctx, PlanPoint& p, PointCommand command,
                           const PointNode& node) {
  const Door d{ctx, p};
  switch (PointFamilyOf(node.family)) {
    case PointFamily::ThroughController:
      return ThroughController(d, command);
    case PointFamily::OwnCommandSet:
      return d.Run(OwnSetDoorBody(d.node(), command), 1, 5, 0,
                   [&](const ControllerReply& r) { d.SetWord(0, DoorStateWord(r[5])); });
    case PointFamily::OneDoor:
      return d.Run(NodeDoorBody(d.node(), command), 3, 5, 0, [&](const ControllerReply& r) {
        d.SetWord(0, r[4] == 0x81 ? AlarmStateWord(r[5]) : DoorStateWord(r[5]));
      });
    case PointFamily::WiegandPorts:
      return WiegandPorts(d, command, node);
    case PointFamily::None:
      break;
  }
  return p.state;
}

}  // namespace vigil
