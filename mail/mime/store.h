#pragma once
// Message stores: files holding many messages in the native form (each message
// after a line of five 0x01 bytes), the mailbox form ("From " lines, with
// ">From " escaping of body lines) or the compressed form (a 52-byte header and
// a bzip2 stream of a native store).
#include <cstdint>

namespace vigil::mime {

#pragma pack(push, 1)
struct SystemTime {
  uint16_t year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};
struct CompressedStoreHeader {
  uint32_t magic;    // 0x9F28B6C1
  uint32_t version;  // 0x000B0000
  uint8_t reserved[12];
  SystemTime created;
  SystemTime written;
};
#pragma pack(pop)
static_assert(sizeof(SystemTime) == 16, "SYSTEMTIME is 16 bytes");
static_assert(sizeof(CompressedStoreHeader) == 52, "the compressed store header is 52 bytes");

constexpr uint32_t kStoreMagic = 0x9F28B6C1;
constexpr uint32_t kStoreVersion = 0x000B0000;

// Closes every open store as MimeCloseMessageStore without purging would (pending
// changes written, locks released, temporary files removed); called by the last
// uninitialisation, after which no store handle is valid.
void CloseAllStores();

}  // namespace vigil::mime
