#pragma once
// The client's copy of the server's network table: 16 areas of up to 254 nodes. The
// layout is the server's own (replies copy raw bytes into it), so every field sits at a
// fixed byte offset that the static_asserts below pin down.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <shared_mutex>

namespace vigil {

constexpr int kAreaCount = 16;
constexpr int kNodeSlots = 256;       // nodes 1 to 254 are used; slots 0 and 255 stay unused
constexpr int kPointsPerNode = 64;
constexpr int kNameChars = 36;        // UTF-16 units of an area or node name

constexpr uint8_t kNodeOnline = 0;
constexpr uint8_t kNodeOffline = 131;
constexpr uint32_t kAreaActive = 0x2;  // AreaFlag bit: the area is active
constexpr uint8_t kCtlCodeWiegandSubNodes = 0xC5;

struct AreaInfo {
  char16_t AreaName[kNameChars];                 // 0
  char16_t NetIdName[kNodeSlots][kNameChars];    // 72
  uint8_t NodeStatus[kNodeSlots];                // 18504: 0 on line, 131 off line
  uint8_t PollNode[kNodeSlots];                  // 18760: 1 polled by the server
  uint8_t NetFamily[kNodeSlots];                 // 19016: controller family code
  uint8_t reserved1[1792];                       // 19272
  uint8_t CtlCode[kNodeSlots];                   // 21064
  uint8_t reserved2[65536];                      // 21320
  uint32_t IOSta[kNodeSlots][kPointsPerNode];    // 86856: point state words
  uint32_t AreaFlag;                             // 152392
};
static_assert(offsetof(AreaInfo, NetIdName) == 72);
static_assert(offsetof(AreaInfo, NodeStatus) == 18504);
static_assert(offsetof(AreaInfo, PollNode) == 18760);
static_assert(offsetof(AreaInfo, NetFamily) == 19016);
static_assert(offsetof(AreaInfo, CtlCode) == 21064);
static_assert(offsetof(AreaInfo, IOSta) == 86856);
static_assert(offsetof(AreaInfo, AreaFlag) == 152392);
static_assert(sizeof(AreaInfo) == 152396, "AreaInfo is the server's 152,396-byte record");

struct AreaNodeTable {
  AreaInfo area[kAreaCount];
};
static_assert(sizeof(AreaNodeTable) == 2438336, "the server reports AreaNodeSize 2,438,336");
// The point words are copied byte by byte from the server's image, which is little-endian.
static_assert(std::endian::native == std::endian::little);

// Layout values the server must report in its c_cmd 1000 reply.
constexpr uint32_t kMemVersion = 2306;
constexpr uint32_t kMemSize = 548;
constexpr uint32_t kAreaNodeSize = sizeof(AreaNodeTable);

// The program's table, allocated zeroed at start-up (std::make_unique<AreaNodeTable>())
// and freed at exit.
extern AreaNodeTable* g_pAreaNodeTable;

// Guards the table: the link takes it exclusively while it applies a reply; a reader that
// must not see a half-applied reply (for example another thread's reload) takes it shared.
std::shared_mutex& AreaNodeTableMutex();

}  // namespace vigil
