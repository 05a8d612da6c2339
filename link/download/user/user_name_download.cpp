#include "link/download/user/user_name_download.h"

#include <ctime>

#include "link/area_node_table.h"
#include "link/download/name_frames.h"
#include "link/download/user/download_log.h"
#include "platform/message_box.h"
#include "resources/string_table.h"

namespace vigil {

namespace {

constexpr uint32_t kDownloadErrorText = 10018;

// A command whose reply gives nothing but its status.
CommandRule Rule(std::vector<uint8_t> accepted, int tries, const wxString& prompt, bool extended) {
  CommandRule rule(std::move(accepted), ReadsStatusOnly(), tries, 0);
  rule.promptText = prompt;
  rule.extended = extended;
  return rule;
}

// Family 22: the query (asked again on Retry), the alias on models C2 to C5, then the
// begin date.
bool SendFamily22(ControllerCommandSender& sender, uint8_t area, uint8_t node, uint32_t address,
                  const UserRecord& rec) {
  // Byte 16 is the model.
  CommandRule query({3}, ReadsThrough(16), 3, 0);
  query.extended = true;
  query.prompt = false;
  while (!sender.Send(area, ExtendedQueryFrame(node), query)) {
    // The status byte of the last reply; FF when no reply came.
    const FrameForm form = FrameForm::Extended;
    const uint8_t status = ReplyHolds(sender.Reply(), sender.ReplyLength(), ReadsStatusOnly(), form)
                               ? sender.Reply()[StatusByteOf(form)]
                               : 0xFF;
    const wxString text = wxString::Format(
        "Download User(%05u:(Code:%02x)) alias failed, please update f/w to 3.4 or later !", address, status);
    if (AfxMessageBox(text, MB_RETRYCANCEL | MB_ICONERROR) != IDRETRY) return false;
  }
  const uint8_t model = sender.ReplyByte(16);
  if (model >= 0xC2 && model <= 0xC5) {
    const wxString text =
        wxString::Format("Download User(%05u) alias failed, please update f/w to 4.1 or later !", address);
    if (!sender.Send(area, ExtendedAliasFrame(node, address, rec), Rule({4}, 3, text, true))) return false;
  }
  const wxString text = wxString::Format("Download User(%05u) begin day failed !", address);
  return sender.Send(area, ExtendedBeginDateFrame(node, address, rec), Rule({4}, 3, text, true));
}

}  // namespace

bool DownloadUserNameAndDates(const DownloadContext& context, int area, uint8_t node, bool bulk,
                              bool logFailures, uint32_t address, const UserRecord& rec) {
  const uint8_t family = context.table.area[area].NetFamily[node];
  ControllerCommandSender sender(context.link, context.pause);
  const auto a = static_cast<uint8_t>(area);
  if (family == 21) {
    // The download window's validity download takes status 1 for this frame; both mean
    // the dates are stored.
    return sender.Send(a, ValidityFrame(node, address, rec),
                       Rule({4, 1}, 3, LoadResString(kDownloadErrorText), false));
  }
  if (family == 22) return SendFamily22(sender, a, node, address, rec);

  const wxString failure = wxString::Format("Download User(%05u) name failed !", address);
  CommandRule once({1}, ReadsStatusOnly(), 1, 0);
  once.prompt = !logFailures;
  once.promptText = failure;
  if (sender.Send(a, NameFrame(node, address, rec, bulk), once)) return true;
  if (logFailures) {
    bool lossTold = false;
    LogDownload(area, node, failure, context.clock ? context.clock() : std::time(nullptr), lossTold);
  }
  return false;
}

}  // namespace vigil
