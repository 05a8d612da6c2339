#pragma once
// Users that a controller of a version-query family holds, by the model code its status
// reply names.
#include <cstdint>

namespace vigil {

// 3072 for codes 32, 51, 52 and 57 to 60; 2048 for 44 to 47, 49, 50, 83 and 84;
// `userCount` (the installation's users) for 192 to 198 and 208; 1024 for any other.
uint32_t UserCapacityOfModel(uint8_t code, uint32_t userCount);

}  // namespace vigil
