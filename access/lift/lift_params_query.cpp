/*
 * Finds out how a lift controller is reached and which floor table it keeps, asking the controller
 * itself where the network table is not enough. The look-up loads the network table if needed,
 * checks that the node is on line, and then either takes the parameters from the family or goes on
 * to the sub-node: list, on-line check, model query. One command sender serves the whole look-up,
 * and each reply has to be used before the next command is sent. Each refusal shows its own
 * message and returns empty.
 */
#include "access/lift/lift_params_query.h"

#include "access/lift/floor_table.h"
#include "platform/message_box.h"

#include <algorithm>

namespace vigil {

const char kLiftParamsErrorCaption[] = "Get Controller Parameters Error";
const char kNoLiftFunction[] = "Lift function on this controller is no supported !";

namespace {

constexpr uint8_t kSubNodeCode = 0xC5;
constexpr size_t kModelByte = 15;
constexpr int kSubNodes = 16;
constexpr size_t kOnlineBits = 4;
// The sub-node list: the present bits (bytes 4 and 5) and the on-line bytes of sub-nodes
// 1 to 16 (6 to 21).
constexpr ReplyNeed kSubNodeList = ReadsThrough(5 + kSubNodes);

bool HasSubNodes(uint8_t family) { return family <= 4 || family == 13; }

void Refuse(const wxString& text) { MessageBox(text, kLiftParamsErrorCaption, MB_OK | MB_ICONWARNING); }

// Sends `body` once (no prompt); true when the status is one of `accepted` and the reply
// holds what `need` names.
bool Ask(ControllerCommandSender& sender, uint8_t area, const std::vector<uint8_t>& body,
         std::vector<uint8_t> accepted, ReplyNeed need) {
  CommandRule rule(std::move(accepted), need, 1, 0);
  rule.prompt = false;
  return sender.Send(area, body, rule);
}

// Whether sub-node `k` is present and on line in a reply to the sub-node list.
bool SubNodeOnline(const ControllerCommandSender& sender, uint8_t k) {
  // Sub-node 9 has its present bit in byte 5, bit 0, and its on-line byte at 14, where zero means
  // on line. `k` must be 1 to 16.
  const uint8_t bits = sender.ReplyByte(kOnlineBits + (k - 1) / 8);
  return (bits >> ((k - 1) % 8) & 1) != 0 && sender.ReplyByte(5 + k) == 0;
}

}  // namespace

CurrentValue<uint32_t> InstallationUsers(const CClientRecordStore& store) {
  // The store is held by reference and must outlive the returned function. A negative count
  // becomes 0 instead of a huge unsigned number.
  return [&store] { return uint32_t(std::max(store.m_nMaxUsers, 0)); };
}

std::optional<LiftAccessParams> QueryLiftParams(CJsonClient& link, const AreaNodeTable& table,
                                                const LiftControllerAddress& address,
                                                const LiftQuerySources& sources, LiftRoute& route,
                                                ControllerCommandSender::Pause pause) {
  if (sources.loadNetwork) sources.loadNetwork();
  const AreaInfo& info = table.area[address.area];
  const uint8_t node = address.node, sub = address.subNode;
  if (info.PollNode[node] == 0 || info.NodeStatus[node] != 0) {
    Refuse(sub == 0 ? wxString::Format("Controller on Area:%02d, Node:%03d is offline !", address.area, node)
                    : wxString::Format("Controller on Area:%02d, Node:%03d, SubNode:%02d is offline !",
                                       address.area, node, sub));
    return std::nullopt;
  }
  const uint8_t family = info.NetFamily[node];
  // The caller's route is reset, so that no forwarder from an earlier look-up remains for a direct
  // lift.
  route = LiftRoute{};
  route.area = address.area;
  route.target = node;
  const uint32_t arrayUsers = uint32_t(kLiftFloorArrayUsers);
  ControllerCommandSender sender(link, std::move(pause));
  // Without a sub-node, a family 18 or 22 controller is treated as a direct lift even if its code
  // allows sub-nodes.
  const bool wrapped22 = (family == 18 || family == 22) && info.CtlCode[node] == kSubNodeCode && sub != 0;
  if (!HasSubNodes(family) && !wrapped22) {
    const auto params = PerLiftDirectParams(family, sources.userCount(), arrayUsers);
    // Family 21 keeps no floors; families without a floor write (8, 14 and codes above
    // 22) can be neither written nor read here.
    if (!params || params->write == LiftFrameKind::kNone) {
      Refuse(kNoLiftFunction);
      return std::nullopt;
    }
    // Family 9 must also answer a query with status 3 before its parameters are given out; the
    // other direct families are judged by the network table alone.
    if (family == 9 && !Ask(sender, address.area, {node, 0x24}, {3}, ReadsStatusOnly())) {
      Refuse(wxString::Format("Controller on Area:%02d, Node:%03d is offline !", address.area, node));
      return std::nullopt;
    }
    return params;
  }
  // The list reply covers sub-nodes 1 to 16, so this check also keeps the bit and byte positions
  // read below within it.
  if (sub == 0 || sub > kSubNodes) {
    Refuse("Assign sub Node first ! ");
    return std::nullopt;
  }
  const bool listed = wrapped22 ? Ask(sender, address.area, {node, 0x12, 0x81}, {3}, kSubNodeList)
                                : Ask(sender, address.area, {node, 0x15}, {2, 3}, kSubNodeList);
  // SubNodeOnline reads the reply the sender still holds, so it may run only after the list was
  // accepted.
  if (!listed || !SubNodeOnline(sender, sub)) {
    Refuse(wrapped22 ? wxString::Format("Skip node:%02d-%03d because the station is offline !", address.area, sub)
                     : wxString("Sub Node not Online now ! "));
    return std::nullopt;
  }
  // The target must be the sub-node before the model query is wrapped, because the wrapping
  // derives the port from it.
  route.target = sub;
  route.forwarded = true;
  route.forwarder = node;
  // Family 18 is entered as 22 to get the same long wrapping.
  route.forwarderFamily = wrapped22 ? 22 : family;
  const std::vector<uint8_t> modelQuery = WrapLiftFrame(route, {sub, 0x24});
  if (!Ask(sender, address.area, modelQuery, wrapped22 ? std::vector<uint8_t>{3} : std::vector<uint8_t>{2, 3},
           ReadsThrough(kModelByte))) {
    Refuse("Sub Node not Online now ! ");
    return std::nullopt;
  }
  return SubNodeLiftParams(sender.ReplyByte(kModelByte), sources.userCount(), wrapped22, arrayUsers);
}

void ClampPerLiftRange(const LiftAccessParams& params, uint32_t& first, uint32_t& last) {
  if (params.capacity == 0) {
    first = last = 0;
    return;
  }
  // With capacity 630, users 700 to 800 become 1 to 629, where ClampLiftRange would leave just
  // user 629.
  if (first >= params.capacity) first = 1;
  if (last >= params.capacity) last = params.capacity - 1;
  if (last < first) last = first;
}

}  // namespace vigil
