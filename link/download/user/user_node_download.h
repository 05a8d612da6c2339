#pragma once
// One user's download to one node (UserDownload::ToNode): the state of the call and its
// steps by family group, each group in its own source file.
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "datastore/records/record_user.h"
#include "link/download/card_records.h"
#include "link/download/controller_command.h"
#include "link/download/door_rights.h"
#include "link/download/user/user_download.h"

namespace vigil {

class UserNodeDownload {
 public:
  UserNodeDownload(UserDownload& owner, int area, uint8_t node, uint32_t address, bool logMode,
                   UserRecord& user);
  int Run();

 private:
  using Body = std::function<std::vector<uint8_t>()>;

  // Families without a version query: 0x33, then the door rights of an own set.
  int Plain();
  int PlainDoorList();
  int PlainOneDoor();
  // Families 9, 10, 11, 16, 20, 21.
  int VersionQuery();
  uint8_t VersionDoorMask(uint8_t doorA, uint8_t doorB);
  // Families 18 and 22.
  int SubNode();
  int SendSubNodeUser(uint8_t model);

  // Sends until accepted; after the rule's tries the rule's prompt asks (Retry: more
  // tries). In log mode with a `logText`, a failure is logged instead and ends the call.
  bool Send(const Body& body, CommandRule rule, const char* logText = nullptr);
  bool Send(const std::vector<uint8_t>& body, CommandRule rule, const char* logText = nullptr);
  // The prompt of the user's own commands: string 10018 with node and address.
  wxString UserPrompt() const;
  void Log(const wxString& text);

  UserDownload& m_owner;
  ControllerCommandSender m_sender;
  int m_area;
  uint8_t m_node, m_family;
  uint32_t m_address;
  bool m_logMode;
  UserRecord& m_user;
  DoorRights m_rights;
  DoorNumbers m_doors{};  // L[0..15]: the node number until a query names the doors
};

}  // namespace vigil
