/*
 * Runs a controller command as a loop of send, check and ask. SendUntilAccepted() sends through
 * the link into the caller's reply buffer and ReplyPasses() judges what came; a failed send and a
 * refused reply both lead to the same Retry/Cancel box. The ReplyCheck builders leave `also`
 * unset, so a caller with a further condition adds it.
 */
#include "link/control/controller_reply.h"

#include "link/json_client.h"
#include "platform/message_box.h"
#include "resources/string_table.h"

namespace vigil {

namespace {

constexpr uint32_t IDS_CONTROLLER_NO_ANSWER = 10018;

}  // namespace

ReplyCheck AnyReply(ReplyNeed need) { return {{}, need, {}}; }

ReplyCheck StatusIs(uint8_t status, ReplyNeed need) { return {{status}, need, {}}; }

ReplyCheck StatusIsOneOf(uint8_t first, uint8_t second, ReplyNeed need) { return {{first, second}, need, {}}; }

bool ReplyPasses(const ReplyCheck& accepted, const ControllerReply& reply, FrameForm form) {
  // `also` runs last, so it is asked only about a reply whose length and status have already
  // passed.
  return ReplyAccepted(reply.bytes.data(), reply.length, accepted.statuses, accepted.need, form) &&
         (!accepted.also || accepted.also(reply));
}

wxString RetryText(const wxString& suffix) {
  return LoadResString(IDS_CONTROLLER_NO_ANSWER) + suffix;
}

bool SendUntilAccepted(CJsonClient& link, uint8_t area, const std::vector<uint8_t>& body,
                       const ReplyCheck& accepted, const wxString& retrySuffix,
                       ControllerReply& reply, FrameForm form) {
  for (;;) {
    // Each attempt starts from an empty reply: a failed one leaves nothing behind.
    reply.Clear();
    size_t length = 0;
    const int sent =
        form == FrameForm::Short
            ? link.SendControllerCommand(area, static_cast<uint8_t>(body.size()), body.data(),
                                         reply.bytes.data(), reply.bytes.size(), &length)
            : link.SendControllerCommandEx(area, static_cast<uint16_t>(body.size()), body.data(),
                                           reply.bytes.data(), reply.bytes.size(), &length);
    // Bytes of a failed send count as not received: with length 0, operator[] reads each of them
    // as 0.
    reply.length = sent == 1 ? length : 0;
    if (sent == 1 && ReplyPasses(accepted, reply, form)) return true;
    if (MessageBox(RetryText(retrySuffix), wxString(), MB_RETRYCANCEL | MB_ICONWARNING) !=
        IDRETRY) {
      // The refused reply of the last attempt may still be held here.
      reply.Clear();
      return false;
    }
  }
}

}  // namespace vigil
