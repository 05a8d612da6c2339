#pragma once
// Sending one short controller command until its reply is accepted, with the operator's
// Retry/Cancel box between attempts.
#include <wx/string.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace vigil {

class CJsonClient;

// A reply as the link copies it (byte 0 the length count, byte 1 the node, byte 2 the
// status, data from byte 3). Bytes past what arrived read as 0, so nothing of an earlier
// reply or of a cancelled command can be taken for data.
struct ControllerReply {
  static constexpr size_t kCapacity = 256;
  std::array<uint8_t, kCapacity> bytes{};
  size_t length = 0;

  uint8_t operator[](size_t i) const { return i < length ? bytes[i] : 0; }
  uint8_t Status() const { return (*this)[2]; }
  bool Arrived() const { return length > 0; }
  void Clear() {
    bytes.fill(0);
    length = 0;
  }
};

using ReplyCheck = std::function<bool(const ControllerReply&)>;

// Acceptance rules that the commands use.
ReplyCheck AnyReply();
ReplyCheck StatusIs(uint8_t status);
ReplyCheck StatusIsOneOf(uint8_t first, uint8_t second);

// Sends `body` to `area` as a short frame until a reply passes `accepted`; after each
// failed attempt the Retry/Cancel box shows string 10018 followed by `retrySuffix`.
// True with the reply in `reply`; false when the operator cancelled (`reply` empty).
bool SendUntilAccepted(CJsonClient& link, uint8_t area, const std::vector<uint8_t>& body,
                       const ReplyCheck& accepted, const wxString& retrySuffix,
                       ControllerReply& reply);

// The text of the Retry/Cancel box: string 10018 followed by `suffix`.
wxString RetryText(const wxString& suffix);

}  // namespace vigil
