/*
 * Moves a range of users' floor rights between a table and a controller, one frame at a time.
 * Write and Read first clamp the range, then repeat the same cycle: size the frame, announce it,
 * send it, and report it accepted before moving on. Sending goes through one command sender, whose
 * reply buffer Read copies from right after each successful send. A cancelled send ends the
 * transfer at once, and frames already accepted stay in effect.
 */
#include "access/lift/lift_floor_transfer.h"

#include <algorithm>
#include <utility>

namespace vigil {

namespace {
// Status of the reply to a read that carries the data.
const std::vector<uint8_t> kReadAccepted{2, 3};
// Read data begins at this byte of the reply.
constexpr size_t kReplyDataAt = 4;

// A caller may leave a step unset, and it is then skipped.
void Tell(const LiftFrameSteps::Step& step, uint32_t first, uint32_t users) {
  if (step) step(first, users);
}
}  // namespace

LiftFloorTransfer::LiftFloorTransfer(CJsonClient& link, LiftEditor editor, const LiftRoute& route,
                                     const LiftAccessParams& params, ControllerCommandSender::Pause pause)
    : m_sender(link, std::move(pause)), m_editor(editor), m_route(route), m_params(params) {}

CommandRule LiftFloorTransfer::Rule(std::vector<uint8_t> accepted) const {
  wxString suffix;
  // Only the per-user editor adds the route to the rule's text, for instance "Via(003) to 05" for
  // a forwarded one.
  if (m_editor == LiftEditor::kPerUser)
    suffix = m_route.forwarded
                 ? wxString::Format("Via(%03d) to %02d\n", int(m_route.forwarder), int(m_route.target))
                 : wxString::Format(" Direct to %02d\n", int(m_route.target));
  return CommandRule(std::move(accepted), ReadsStatusOnly(), 1, 0, suffix);
}

bool LiftFloorTransfer::Clamp(const FloorTable& table, uint32_t& first, uint32_t& last) const {
  LiftAccessParams bounded = m_params;
  // Limits the capacity to the table's users before the range is clamped to it, so a smaller table
  // bounds the transfer as well.
  bounded.capacity = std::min<uint32_t>(bounded.capacity, uint32_t(table.Users()));
  if (bounded.capacity == 0) return false;
  ClampLiftRange(bounded, first, last);
  return true;
}

LiftTransferResult LiftFloorTransfer::Write(const FloorTable& table, uint32_t first, uint32_t last,
                                            const LiftFrameSteps& steps) {
  if (m_params.write == LiftFrameKind::kNone || !Clamp(table, first, last)) return LiftTransferResult::kNoFrame;
  // Status 3 is accepted only for the per-user editor on a forwarded route.
  const bool status3 = m_editor == LiftEditor::kPerUser && m_route.forwarded;
  const CommandRule rule = Rule(status3 ? std::vector<uint8_t>{1, 3, 4} : std::vector<uint8_t>{1, 4});
  for (uint32_t user = first; user <= last;) {
    // The loop advances by this count, so it must be at least 1 for the transfer to end.
    const uint32_t n = UsersInLiftFrame(m_params, m_params.write, user, last, ExtendedBoundary());
    Tell(steps.before, user, n);
    if (!m_sender.Send(m_route.area, LiftWriteBody(m_route, m_params, user, n, table), rule))
      return LiftTransferResult::kCancelled;
    Tell(steps.accepted, user, n);
    user += n;
  }
  return LiftTransferResult::kDone;
}

LiftTransferResult LiftFloorTransfer::Read(FloorTable& table, uint32_t first, uint32_t last,
                                           const LiftFrameSteps& steps) {
  if (m_params.read == LiftFrameKind::kNone || !Clamp(table, first, last)) return LiftTransferResult::kNoFrame;
  const size_t entryBytes = m_params.EntryBytes();
  CommandRule rule = Rule(kReadAccepted);
  for (uint32_t user = first; user <= last;) {
    const uint32_t n = UsersInLiftFrame(m_params, m_params.read, user, last, ExtendedBoundary());
    // Index of the last byte needed, set anew because the last frame may hold fewer users: 4 users
    // of 8 bytes end at 4 + 32 - 1 = 35.
    rule.reads = ReadsThrough(kReplyDataAt + n * entryBytes - 1);
    Tell(steps.before, user, n);
    if (!m_sender.Send(m_route.area, LiftReadBody(m_route, m_params, user, n), rule))
      return LiftTransferResult::kCancelled;
    // Copies only the bytes the controller keeps; with 2-byte entries, bytes 2 to 7 of each table
    // entry retain their former values.
    for (uint32_t k = 0; k < n; ++k)
      std::copy_n(m_sender.Reply() + kReplyDataAt + k * entryBytes, entryBytes, table.Entry(user + k));
    Tell(steps.accepted, user, n);
    user += n;
  }
  return LiftTransferResult::kDone;
}

}  // namespace vigil
