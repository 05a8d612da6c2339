// Families 18 and 22: the status query gives the doors (16 sub-node doors on a 0xC5
// controller, read with 0x12 0x05); the user goes out in one 0x83 frame, or 0x8B with a
// daily time window; with "Settings"/CardVerify set, a 0x87 read-back checks what the
// controller stored; a 0xC5 controller then takes an own set's zones per door (0x89).
#include "link/area_node_table.h"
#include "link/download/user/user_frames.h"
#include "link/download/user/user_node_download.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"

namespace vigil {

namespace {

CommandRule Rule(std::vector<uint8_t> accepted, ReplyNeed need, const wxString& prompt) {
  CommandRule rule(std::move(accepted), need, 3, 0);
  rule.promptText = prompt;
  return rule;
}

// Silent read-back mismatches before each further one asks.
constexpr int kSilentResends = 2;

}  // namespace

int UserNodeDownload::SubNode() {
  if (m_address >= m_owner.m_userCount) return UserDownload::kFailed;
  // The doors are bytes 12, 13 and 16, the model byte 15.
  if (!Send({m_node, 0x24}, Rule({3}, ReadsThrough(16), UserPrompt()), "Download Error !")) return UserDownload::kFailed;
  m_doors[0] = m_sender.ReplyByte(12);
  m_doors[1] = m_sender.ReplyByte(13);
  m_doors[2] = m_sender.ReplyByte(16);
  const uint8_t model = m_sender.ReplyByte(15);
  if (model == kCtlCodeWiegandSubNodes) {
    // The door numbers of the sub-nodes are bytes 4 to 19.
    CommandRule subNodes({3}, ReadsThrough(19), 1, 0);
    subNodes.prompt = false;
    if (!Send({m_node, 0x12, 0x05}, subNodes)) {
      if (m_logMode) Log("Download failed (Upgrade f/w to Ver3.6 or later please !");
      else AfxMessageBox(wxString::Format("Get MX435E16's parameter failed on Area:%02d-Node:%03d!", m_area, m_node),
                         MB_OK | MB_ICONERROR);
      return UserDownload::kFailed;
    }
    for (int i = 0; i < 16; ++i) m_doors[i] = m_sender.ReplyByte(static_cast<size_t>(4 + i));
  }
  return SendSubNodeUser(model);
}

int UserNodeDownload::SendSubNodeUser(uint8_t model) {
  const bool own = m_user.doorGroup == 0xFF;
  uint16_t mask = 0xFFFF;
  if (m_user.doorGroup != 0) {
    mask = 0;
    for (int i = 0; i < 16; ++i) {
      if (m_rights.Permitted(m_doors[i])) mask = static_cast<uint16_t>(mask | 1u << i);
    }
  }
  const uint8_t zone0 = own ? static_cast<uint8_t>((m_rights.OwnZone(m_doors[0]) & 0x3F) | 0x80) : m_user.timeZone;
  const uint8_t zone1 = own ? m_rights.OwnZone(m_doors[1]) : m_user.timeZone;
  DailyWindow window{};
  const DailyWindowText windowText = DailyWindowOf(m_user, window);
  if (windowText == DailyWindowText::NotATime) {
    // Sent without its window the user would pass at every hour: he is not sent.
    const wxString text = wxString::Format("The time window \"%s\" of user %05u is not a time of day; the user was not sent.",
                                           LoadU16Field(m_user.tel2), m_address);
    if (m_logMode) Log(text);
    else AfxMessageBox(text, MB_OK | MB_ICONERROR);
    return UserDownload::kFailed;
  }
  const Body body = [&] {
    if (windowText == DailyWindowText::Window) return SubNodeWindowFrame(m_node, m_address, m_user, mask, zone0, window);
    return SubNodeUserFrame(m_node, m_address, m_user, mask, zone0, zone1);
  };
  const wxString userFailed =
      wxString::Format("Command 0x83 failed on Area:%02d-Node:%03d, %04u!", m_area, m_node, m_address);
  const bool verify = AppProfile().GetProfileInt("Settings", "CardVerify", 0) != 0;
  int mismatches = 0;  // over the whole call
  for (;;) {
    if (!Send(body, Rule({4}, ReadsStatusOnly(), userFailed), "User Download 0x83 Error !")) return UserDownload::kFailed;
    if (!verify) break;
    // One try; any status is an answer, and only status 3 with the user as sent
    // verifies him.
    CommandRule readBack({}, ReadsStatusOnly(), 1, 0);
    readBack.prompt = false;
    if (!Send(ReadBackFrame(m_node, m_address), readBack, "User Verify 0x87 Error !")) {
      if (m_logMode) return UserDownload::kFailed;
      const wxString text =
          wxString::Format("Command 0x87 failed on Area:%02d-Node:%03d, %04u!", m_area, m_node, m_address);
      if (AfxMessageBox(text, MB_RETRYCANCEL | MB_ICONERROR) != IDRETRY) return UserDownload::kFailed;
      continue;
    }
    if (ReadBackMatches(m_sender.Reply(), m_sender.ReplyLength(), m_user)) {
      if (m_logMode) {
        const auto word = [this](size_t at) { return m_sender.ReplyByte(at) << 8 | m_sender.ReplyByte(at + 1); };
        Log(wxString::Format(" User:%05u UID Verify %d:%d OK !", m_address, word(8), word(10)));
      }
      break;
    }
    if (mismatches++ < kSilentResends) continue;
    if (AfxMessageBox(UserPrompt(), MB_RETRYCANCEL | MB_ICONERROR) != IDRETRY) return UserDownload::kFailed;
  }
  if (model == kCtlCodeWiegandSubNodes && own) {
    DoorZones zones{};
    for (int i = 0; i < 16; ++i) zones[i] = m_rights.OwnZone(m_doors[i]);
    const wxString failed =
        wxString::Format("Command 0x89 failed on Area:%02d-Node:%03d, %04u!", m_area, m_node, m_address);
    if (!Send(SubNodeZonesFrame(m_node, m_address, zones), Rule({4}, ReadsStatusOnly(), failed),
              "User Time Zone Set 0x89 Download Error !")) {
      return UserDownload::kFailed;
    }
  }
  return UserDownload::kInController;
}

}  // namespace vigil
