/*
 * Sends a command to a controller until a try is accepted or the rule's tries run out. Send
 * obtains the body, and TryOnce puts it on the link in the short or extended form and judges the
 * reply. A failed round ends at the prompt, where Retry starts a full new round. The reply buffer
 * belongs to the sender and is reused by the next try, so a caller must read it before sending
 * again.
 */
#include "link/download/controller_command.h"

#include "link/json_client.h"
#include "link/link_wait.h"
#include "platform/message_box.h"
#include "resources/string_table.h"

namespace vigil {

namespace {
constexpr uint32_t kDownloadErrorText = 10018;
}  // namespace

ControllerCommandSender::ControllerCommandSender(CJsonClient& link, Pause pause)
    : m_link(link), m_pause(std::move(pause)) {
  // Calling an empty std::function throws, so the default wait is put in here and PauseFor needs
  // no test.
  if (!m_pause) m_pause = &LinkPause;
}

void ControllerCommandSender::PauseFor(int milliseconds) const {
  if (milliseconds > 0) m_pause(milliseconds);
}

bool ControllerCommandSender::TryOnce(uint8_t area, const std::vector<uint8_t>& body,
                                      const CommandRule& rule) {
  // A try that brings no reply leaves no bytes to read: those of an earlier reply
  // would pass for this command's.
  m_replyLength = 0;
  size_t length = 0;
  int result;
  if (rule.extended) {
    result = m_link.SendControllerCommandEx(area, static_cast<uint16_t>(body.size()), body.data(),
                                            m_reply, sizeof m_reply, &length);
  } else {
    // The short form passes the length as one byte, so a body may hold at most 255 bytes here.
    result = m_link.SendControllerCommand(area, static_cast<uint8_t>(body.size()), body.data(),
                                          m_reply, sizeof m_reply, &length);
  }
  if (result != 1) return false;
  // Stored before the reply is judged, so the bytes of a refused last try can still be read after
  // Send has failed.
  m_replyLength = length;
  if (!ReplyAccepted(m_reply, length, rule.accepted, rule.reads,
                     rule.extended ? FrameForm::Extended : FrameForm::Short)) {
    return false;
  }
  return !rule.check || rule.check(m_reply, length);
}

bool ControllerCommandSender::Send(uint8_t area, const std::vector<uint8_t>& body,
                                   const CommandRule& rule) {
  return Send(area, [&body] { return body; }, rule);
}

bool ControllerCommandSender::Send(uint8_t area, const std::function<std::vector<uint8_t>()>& body,
                                   const CommandRule& rule) {
  for (;;) {
    for (int t = 0; t < rule.tries; ++t) {
      if (TryOnce(area, body(), rule)) return true;
      // The last failed try is followed by this pause too, before the prompt appears.
      PauseFor(rule.pauseAfterFailureMs);
    }
    if (!rule.prompt) return false;
    const wxString text = rule.promptText.empty() ? LoadResString(kDownloadErrorText) + rule.suffix
                                                  : rule.promptText;
    const int answer = AfxMessageBox(text, MB_RETRYCANCEL | MB_ICONERROR);
    if (answer != IDRETRY) return false;
  }
}

}  // namespace vigil
