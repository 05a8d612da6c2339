#pragma once
// The operator's copy of a controller's anti-passback map: for each user address 0 to
// 14999 an "inside" bit and an "initial" bit (user u is bit u % 8 of byte u / 8). A user
// whose initial bit is set is not yet counted, whatever his inside bit says.
#include <array>
#include <cstddef>
#include <cstdint>

namespace vigil {

constexpr int kPassbackUsers = 15000;
constexpr size_t kPassbackMapBytes = kPassbackUsers / 8;
constexpr int kPassbackBlockUsers = 50;
constexpr int kPassbackBlocks = kPassbackUsers / kPassbackBlockUsers;

// The state as the controller's set-one-user command carries it.
enum class PassbackState : uint8_t { kOutside = 0, kInside = 1, kInitial = 2 };

// The bytes of a map that hold a range of users.
struct PassbackByteRange {
  size_t offset = 0;
  size_t count = 0;
};
PassbackByteRange BytesOfUsers(int first, int last);
int FirstUserOfBlock(int block);

struct PassbackMaps {
  using Bitmap = std::array<uint8_t, kPassbackMapBytes>;

  // Every user starts in the initial state.
  PassbackMaps();

  PassbackState State(int user) const;
  // Brings the user to `wanted` in the copy; true when that changed a bit the
  // controller must be told about (the set-one-user command with `wanted`).
  bool Change(int user, PassbackState wanted);

  Bitmap inside;   // map 0
  Bitmap initial;  // map 1
};

}  // namespace vigil
