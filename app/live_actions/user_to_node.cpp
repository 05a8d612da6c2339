/*
 * Sends one user record to one node by one of two routes, chosen by the node's family in the area
 * table. Families that refuse the plain frame go through UserDownload without visible progress;
 * the others get a single frame under a rule that defines the acknowledgement and the prompt text.
 */
#include "app/live_actions/user_to_node.h"

#include "datastore/client_record_store.h"
#include "link/area_node_table.h"
#include "link/download/controller_command.h"
#include "link/download/download_progress.h"
#include "link/download/user/user_download.h"
#include "link/download/user/user_frames.h"
#include "resources/string_table.h"

namespace vigil {

namespace {

constexpr uint32_t kDownloadErrorText = 10018;
constexpr uint32_t kOneMasterText = 10029;
constexpr uint8_t kAcknowledged = 1;

bool TakesPlainUserFrame(uint8_t family) {
  switch (family) {
    case 9: case 10: case 11: case 16: case 20: case 21:  // version query
    case 18: case 22:                                     // sub-nodes
      return false;
    default:
      return true;
  }
}

}  // namespace

bool DownloadUserToNode(CJsonClient& link, CClientRecordStore& store, const AreaNodeTable& table,
                        uint8_t area, uint8_t node, int address, UserRecord& user) {
  // Area and node index the table unchecked, so the caller must pass values within it.
  const uint8_t family = table.area[area].NetFamily[node];
  if (!TakesPlainUserFrame(family)) {
    SilentDownloadProgress progress;
    UserDownload download({link, store, table, progress, nullptr, nullptr},
                          static_cast<uint32_t>(store.m_nMaxUsers));
    // Any outcome other than kInController is reported as false.
    return download.ToNode(area, node, static_cast<uint32_t>(address), false, user) ==
           UserDownload::kInController;
  }
  // Must precede PlainUserFrame, which is built from this record; an end year of 2025 is stored as
  // 25.
  user.reserved7 = static_cast<uint8_t>(user.endYear % 100);
  CommandRule rule({kAcknowledged}, ReadsStatusOnly(), 1, 0);
  rule.promptText = LoadResString(kDownloadErrorText) + LoadResString(kOneMasterText);
  ControllerCommandSender sender(link, nullptr);
  return sender.Send(area, PlainUserFrame(node, family, static_cast<uint32_t>(address), user), rule);
}

}  // namespace vigil
