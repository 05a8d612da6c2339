#pragma once
// A lift as the lift-floor editor describes it: its name, where its controller sits,
// and a label for each of up to 64 floors. Each lift also has an opaque floor array.
#include <cstddef>
#include <cstdint>

namespace vigil {

struct LiftRecord {
  char16_t name[16];       // 0
  uint8_t area;            // 32: area of the lift controller
  uint8_t node;            // 33: controller node
  uint8_t subNode;         // 34
  uint8_t flags;           // 35: bit 0 is a switch of the lift-floor editor
  char16_t labels[64][16]; // 36: floor labels 1 to 64
};
static_assert(sizeof(LiftRecord) == 2084);
static_assert(offsetof(LiftRecord, labels) == 36);

constexpr size_t kLiftFloorArraySize = 524288;
// The lift file: the record followed by the floor array.
constexpr size_t kLiftFileSize = sizeof(LiftRecord) + kLiftFloorArraySize;

// Lift n by default: name "LIFT<n+1>", node n + 1, floor labels "FL1" to "FL64".
void FillDefaultLiftRecord(LiftRecord& rec, int lift);

}  // namespace vigil
