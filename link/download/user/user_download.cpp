/*
 * Takes one user to one node. ToNode makes a UserNodeDownload for the single call, and its Run
 * loads the user's door rights and then follows the path of the node's family. The paths send
 * their frames through Send, which decides between the operator's prompt and a log line. Log lines
 * go back through the owner, so all nodes share one m_logLossTold.
 */
#include "link/download/user/user_download.h"

#include <algorithm>

#include "datastore/client_record_store.h"
#include "link/area_node_table.h"
#include "link/download/user/download_log.h"
#include "link/download/user/user_node_download.h"
#include "resources/string_table.h"

namespace vigil {

namespace {
constexpr uint32_t kDownloadErrorText = 10018;
}  // namespace

UserDownload::UserDownload(const DownloadContext& context, uint32_t userCount)
    : m_ctx(context), m_userCount(userCount) {}

int UserDownload::ToNode(int area, uint8_t node, uint32_t address, bool logMode, UserRecord& user) {
  return UserNodeDownload(*this, area, node, address, logMode, user).Run();
}

void UserDownload::Log(int area, int node, const wxString& text) {
  LogDownload(area, node, text, m_ctx.clock ? m_ctx.clock() : std::time(nullptr), m_logLossTold);
}

// Door rights are looked up under the node's own area only with m_bHugeDoorGroupMode set,
// otherwise under area 1.
UserNodeDownload::UserNodeDownload(UserDownload& owner, int area, uint8_t node, uint32_t address,
                                   bool logMode, UserRecord& user)
    : m_owner(owner),
      m_sender(owner.m_ctx.link, owner.m_ctx.pause),
      m_area(area),
      m_node(node),
      m_family(owner.m_ctx.table.area[area].NetFamily[node]),
      m_address(address),
      m_logMode(logMode),
      m_user(user),
      m_rights(owner.m_ctx.store, owner.m_ctx.store.m_bHugeDoorGroupMode ? area : 1, owner.m_ctx.conn) {
  // A door slot that no reply fills later keeps the node's own number.
  std::fill(std::begin(m_doors), std::end(m_doors), node);
}

int UserNodeDownload::Run() {
  // Must come before the family's path, which asks m_rights for doors and zones.
  m_rights.ForUser(m_user, static_cast<int>(m_address));
  switch (m_family) {
    case 9: case 10: case 11: case 16: case 20: case 21:
      return VersionQuery();
    case 18: case 22:
      return SubNode();
    default:
      return Plain();
  }
}

wxString UserNodeDownload::UserPrompt() const {
  return LoadResString(kDownloadErrorText) +
         wxString::Format(" Controller:User (%03d:%05u)\n", m_node, m_address);
}

void UserNodeDownload::Log(const wxString& text) { m_owner.Log(m_area, m_node, text); }

bool UserNodeDownload::Send(const Body& body, CommandRule rule, const char* logText) {
  const bool logged = m_logMode && logText;
  // Only a command with a log text loses its prompt; without one the rule's own prompt setting
  // stands, even in log mode.
  if (logged) rule.prompt = false;
  if (m_sender.Send(static_cast<uint8_t>(m_area), body, rule)) return true;
  if (logged) Log(logText);
  return false;
}

bool UserNodeDownload::Send(const std::vector<uint8_t>& body, CommandRule rule, const char* logText) {
  return Send([&body] { return body; }, std::move(rule), logText);
}

}  // namespace vigil
