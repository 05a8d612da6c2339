#pragma once
// Sending one controller command (short or extended frame) until its reply is accepted,
// with the operator's Retry/Cancel box between attempts.
#include <wx/string.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "link/reply_acceptance.h"

namespace vigil {

class CJsonClient;

// A reply as the link copies it: of a short frame byte 0 the length count, byte 1 the
// node, byte 2 the status, data from byte 3; of an extended frame bytes 0 and 1 the area
// and length, byte 2 the node, byte 3 the status, data from byte 4. An accepted reply
// holds every byte its command names (ReplyCheck); bytes past what arrived read as 0, so
// nothing of an earlier reply or of a cancelled command can be taken for data.
struct ControllerReply {
  static constexpr size_t kCapacity = 1560;
  std::array<uint8_t, kCapacity> bytes{};
  size_t length = 0;

  uint8_t operator[](size_t i) const { return i < length ? bytes[i] : 0; }
  uint8_t Status() const { return (*this)[2]; }
  void Clear() {
    bytes.fill(0);
    length = 0;
  }
};

// What a command accepts: the reply must hold the last byte its caller reads (`need`),
// its status must be one of `statuses` (any when empty), and `also`, when set, must hold
// for the bytes that came.
struct ReplyCheck {
  std::vector<uint8_t> statuses;
  ReplyNeed need;
  std::function<bool(const ControllerReply&)> also;
};

ReplyCheck AnyReply(ReplyNeed need);
ReplyCheck StatusIs(uint8_t status, ReplyNeed need);
ReplyCheck StatusIsOneOf(uint8_t first, uint8_t second, ReplyNeed need);

// Whether `reply` passes `accepted`, its status read at the byte of `form`.
bool ReplyPasses(const ReplyCheck& accepted, const ControllerReply& reply, FrameForm form);

// Sends `body` to `area` until a reply passes `accepted` (its status read at the byte of
// `form`); a reply too short for what `accepted` names is a failed attempt. After each
// failed attempt the Retry/Cancel box shows string 10018 followed by `retrySuffix`. True
// with the reply in `reply`; false when the operator cancelled (`reply` empty).
bool SendUntilAccepted(CJsonClient& link, uint8_t area, const std::vector<uint8_t>& body,
                       const ReplyCheck& accepted, const wxString& retrySuffix,
                       ControllerReply& reply, FrameForm form = FrameForm::Short);

// The text of the Retry/Cancel box: string 10018 followed by `suffix`.
wxString RetryText(const wxString& suffix);

}  // namespace vigil
