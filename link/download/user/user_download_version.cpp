// Families 9, 10, 11, 16, 20 and 21: the version query gives the firmware, the model and
// the pair of doors; the model bounds the addresses; the user goes out in one 0x83
// frame with an 8-bit door mask; family 10 models 0x81 and 0x88 from firmware 116 on
// also take his validity period.
#include "datastore/client_record_store.h"
#include "link/download/user/user_capacity.h"
#include "link/download/user/user_frames.h"
#include "link/download/user/user_node_download.h"
#include "platform/message_box.h"

namespace vigil {

namespace {

CommandRule Rule(std::vector<uint8_t> accepted, ReplyNeed need, const wxString& prompt) {
  CommandRule rule(std::move(accepted), need, 3, 0);
  rule.promptText = prompt;
  return rule;
}

}  // namespace

int UserNodeDownload::VersionQuery() {
  // Read as far as the reply's length count says: byte 11 the version, 12 to 15 the
  // doors and the model.
  const auto query = Rule({3}, ReadsAsCounted(2), wxString::Format("Can not get controller:(%d.%d) Version information", m_area, m_node));
  if (!Send({m_node, 0x24}, query, "Download Error !")) return UserDownload::kFailed;
  const auto byte = [this](size_t k) { return m_sender.ReplyByte(k); };
  if (byte(0) < 15) {
    AfxMessageBox(wxString::Format("Got unknown response from Area:%02d-Node:%03d, Check LAN status or "
                                   "controller type, Please!",
                                   m_area, m_node),
                  MB_OK | MB_ICONERROR);
    return UserDownload::kFailed;
  }
  const uint8_t version = byte(11);
  const bool modelKnown = byte(0) >= 17;
  const uint8_t model = modelKnown ? byte(15) : 0;
  const uint32_t capacity = modelKnown ? UserCapacityOfModel(model, m_owner.m_userCount) : 1024;

  uint8_t doorA = m_node, doorB = m_node;
  if (m_family == 21) {
    doorA = byte(12), doorB = byte(13);
  } else if (version >= 102) {
    if (byte(15) == 0x27) doorA = byte(13), doorB = byte(14);
    else if (byte(15) == 0x86 || byte(15) == 0x20) doorA = byte(12), doorB = byte(13);
    else doorA = doorB = byte(13);
  }

  uint32_t limit = capacity;
  if (m_family == 9) limit = 1000;
  else if (m_family == 20 || m_family == 21) limit = model == 0x37 || model == 0x38 ? 6144 : 3072;
  if (m_address >= limit) return UserDownload::kFailed;

  const uint8_t mask = VersionDoorMask(doorA, doorB);
  const auto user = Rule({4}, ReadsStatusOnly(), wxString::Format("Time Zone Download Error on controller:(%d.%d) Version information",
                                               m_area, m_node));
  if (!Send(VersionUserFrame(m_node, m_address, m_user, mask), user, "Time Zone Download Error !")) {
    return UserDownload::kFailed;
  }

  if (m_family == 10 && (model == 0x81 || model == 0x88) && version >= 116) {
    CommandRule dates({4}, ReadsStatusOnly(), 1, 0);
    dates.prompt = false;
    if (!Send(ValidityMemoryFrame(m_node, m_address, m_user), dates)) {
      if (m_logMode) Log("Download MX152D begin date failed !");
      else AfxMessageBox(wxString::Format("Download begin date failed on Area:%02d-Node:%03d!", m_area, m_node),
                         MB_OK | MB_ICONERROR);
      return UserDownload::kFailed;
    }
  }
  return UserDownload::kInController;
}

// Bit 0 door A, bit 1 door B; with an own set also bit 2, the door numbered as the node.
uint8_t UserNodeDownload::VersionDoorMask(uint8_t doorA, uint8_t doorB) {
  if (m_user.doorGroup == 0) return 0xFF;
  uint8_t mask = static_cast<uint8_t>((m_rights.Permitted(doorA) ? 1 : 0) | (m_rights.Permitted(doorB) ? 2 : 0));
  if (m_user.doorGroup == 0xFF && m_rights.Permitted(m_node)) mask |= 4;
  return mask;
}

}  // namespace vigil
