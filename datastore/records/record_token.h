#pragma once
// A user's token for the HTTP notification service (kept in SQL mode only).
#include <cstddef>
#include <cstdint>

namespace vigil {

struct LineTokenRecord {
  char16_t token[64];   // 0: the notification token
  char16_t remark[32];  // 128: free text
  int32_t packageId;    // 192: sticker package number (0 none)
  int32_t stickerId;    // 196: sticker number (0 none)
};
static_assert(sizeof(LineTokenRecord) == 200);
static_assert(offsetof(LineTokenRecord, packageId) == 192);

}  // namespace vigil
