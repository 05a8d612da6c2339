#pragma once
// Sends one controller command of a download with its tries and, when they all fail,
// the Retry/Cancel prompt ("資料下載時發生錯誤" and the command's suffix). A try counts
// only when the link hands back a reply that holds the status and every byte up to the
// last one the caller reads, and the status is one the command accepts.
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "link/reply_acceptance.h"

namespace vigil {

class CJsonClient;

struct CommandRule {
  CommandRule(std::vector<uint8_t> acceptedStatus, ReplyNeed replyNeed, int triesInARow, int pauseMs,
              wxString promptSuffix = wxString())
      : accepted(std::move(acceptedStatus)),
        reads(replyNeed),
        tries(triesInARow),
        pauseAfterFailureMs(pauseMs),
        suffix(std::move(promptSuffix)) {}

  std::vector<uint8_t> accepted;  // status values that accept the command (empty: any)
  ReplyNeed reads;                // the last reply byte the caller reads
  int tries;
  int pauseAfterFailureMs;
  wxString suffix;                // appended to the prompt text
  wxString promptText;            // when set, the whole prompt (no string 10018, no suffix)
  bool prompt = true;             // false: no prompt, the failure is final
  bool extended = false;          // extended frame; the status is reply byte 3
  // Further condition on an accepted reply (reply bytes, length), when set.
  std::function<bool(const uint8_t*, size_t)> check;
};

class ControllerCommandSender {
 public:
  using Pause = std::function<void(int milliseconds)>;

  ControllerCommandSender(CJsonClient& link, Pause pause);

  // True when the command was accepted (the reply is in `reply`, its length in
  // `ReplyLength()`); false when the tries failed and the operator cancelled the
  // prompt (or the rule has no prompt).
  bool Send(uint8_t area, const std::vector<uint8_t>& body, const CommandRule& rule);
  // The same with the body built anew for every try (a clock that moves on).
  bool Send(uint8_t area, const std::function<std::vector<uint8_t>()>& body, const CommandRule& rule);

  const uint8_t* Reply() const { return m_reply; }
  size_t ReplyLength() const { return m_replyLength; }
  // Reply byte `k` as the downloads count it (0 when the reply is shorter, or when the
  // last try brought no reply).
  uint8_t ReplyByte(size_t k) const { return k < m_replyLength ? m_reply[k] : 0; }
  void PauseFor(int milliseconds) const;

 private:
  bool TryOnce(uint8_t area, const std::vector<uint8_t>& body, const CommandRule& rule);

  CJsonClient& m_link;
  Pause m_pause;
  uint8_t m_reply[256] = {};
  size_t m_replyLength = 0;
};

}  // namespace vigil
