// The families without a version query: the user in one 0x33 frame (layout A or B).
// A user with his own door-group set then gets his rights at the controller's doors:
// the 16 doors of a control panel (families 3, 4, 13: 0x12, then 0x57) or the one door
// of families 5 to 8, 12, 15, 17 and 19 (0x12, then 0x29). These prompts ask in every
// mode.
#include "link/download/user/user_frames.h"
#include "link/download/user/user_node_download.h"
#include "resources/string_table.h"

namespace vigil {

namespace {

constexpr uint32_t kDownloadErrorText = 10018;

CommandRule Asking(std::vector<uint8_t> accepted, ReplyNeed need, int tries, const wxString& prompt) {
  CommandRule rule(std::move(accepted), need, tries, 0);
  rule.promptText = prompt;
  return rule;
}

}  // namespace

int UserNodeDownload::Plain() {
  m_user.reserved7 = static_cast<uint8_t>(m_user.endYear % 100);
  if (!Send(PlainUserFrame(m_node, m_family, m_address, m_user), Asking({1}, ReadsStatusOnly(), 3, UserPrompt()))) {
    return UserDownload::kFailed;
  }
  if (m_user.doorGroup != 0xFF) return UserDownload::kInController;
  switch (m_family) {
    case 3: case 4: case 13:
      return PlainDoorList();
    case 5: case 6: case 7: case 8: case 12: case 15: case 17: case 19:
      return PlainOneDoor();
    default:
      return UserDownload::kInController;
  }
}

int UserNodeDownload::PlainDoorList() {
  // Byte 4 also 3; the door numbers of readers 1 to 16 are bytes 8 to 23.
  CommandRule query = Asking({3}, ReadsThrough(23), 3, LoadResString(kDownloadErrorText));
  query.check = [](const uint8_t* reply, size_t) { return reply[4] == 3; };
  if (!Send({m_node, 0x12}, query)) return UserDownload::kFailed;
  uint16_t mask = 0;
  DoorZones zones{};
  for (int i = 0; i < 16; ++i) {
    m_doors[i] = m_sender.ReplyByte(static_cast<size_t>(8 + i));
    if (m_rights.Permitted(m_doors[i])) mask = static_cast<uint16_t>(mask | 1u << i);
    zones[i] = m_rights.OwnZone(m_doors[i]);
  }
  const wxString failed =
      wxString::Format("Command 0x57 failed on Area:%02d-Node:%03d, %04u!", m_area, m_node, m_address);
  if (!Send(DoorListFrame(m_node, m_address, mask, zones), Asking({1}, ReadsStatusOnly(), 3, failed))) return UserDownload::kFailed;
  return UserDownload::kInController;
}

int UserNodeDownload::PlainOneDoor() {
  // Byte 4 the kind, byte 6 the door.
  CommandRule query = Asking({3}, ReadsThrough(6), 1, LoadResString(kDownloadErrorText));
  query.check = [](const uint8_t* reply, size_t) { return (reply[4] & 0xF0) == 0x10; };
  if (!Send({m_node, 0x12}, query)) return UserDownload::kFailed;
  const uint8_t door = m_sender.ReplyByte(6);
  m_user.reserved7 = static_cast<uint8_t>(m_user.endYear % 100);
  const wxString failed =
      wxString::Format("Command 0x29 failed on Area:%02d-Node:%03d, %04u!", m_area, m_node, m_address);
  const auto body = OneDoorUserFrame(m_node, m_family, m_address, m_user, m_rights.OwnZone(door),
                                     m_rights.Permitted(door));
  if (!Send(body, Asking({1}, ReadsStatusOnly(), 1, failed))) return UserDownload::kFailed;
  return UserDownload::kInController;
}

}  // namespace vigil
