#pragma once
// A user's alias and begin date (family 21: his validity dates) to one controller:
// the 0x4D name frame, the 0x88 validity frame, or on family 22 the extended query, the
// alias (models C2 to C5 only) and the begin date. Failures ask Retry/Cancel; with
// `logFailures` the name frame's failure goes to the download log instead.
#include <cstdint>

#include "datastore/records/record_user.h"
#include "link/download/download_context.h"

namespace vigil {

// `bulk`: the operator sends aliases and dates on their own (marked in the name frame).
// True when everything the family takes was accepted.
bool DownloadUserNameAndDates(const DownloadContext& context, int area, uint8_t node, bool bulk,
                              bool logFailures, uint32_t address, const UserRecord& rec);

}  // namespace vigil
