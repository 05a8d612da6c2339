/*
 * Judges a controller's reply by length first and status second: ReplyAccepted reads the status
 * byte only after ReplyHolds has shown that it arrived.
 */
#include "link/reply_acceptance.h"

#include <algorithm>

namespace vigil {

bool ReplyHolds(const uint8_t* reply, size_t length, ReplyNeed need, FrameForm form) {
  if (length <= std::max(need.lastByte, StatusByteOf(form))) return false;
  // The count leaves out its own byte: a count of 5 needs a length of at least 6.
  return !need.asCounted || length > reply[0];
}

bool ReplyAccepted(const uint8_t* reply, size_t length, const std::vector<uint8_t>& statuses, ReplyNeed need,
                   FrameForm form) {
  if (!ReplyHolds(reply, length, need, form)) return false;
  const uint8_t status = reply[StatusByteOf(form)];
  return statuses.empty() || std::find(statuses.begin(), statuses.end(), status) != statuses.end();
}

}  // namespace vigil
