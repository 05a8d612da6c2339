/*
 * Finds by model code how many users a controller holds, so that callers can refuse addresses at
 * or above that.
 */
#include "link/download/user/user_capacity.h"

namespace vigil {

uint32_t UserCapacityOfModel(uint8_t code, uint32_t userCount) {
  if (code == 32 || code == 51 || code == 52 || (code >= 57 && code <= 60)) return 3072;
  if ((code >= 44 && code <= 47) || code == 49 || code == 50 || code == 83 || code == 84) return 2048;
  if ((code >= 192 && code <= 198) || code == 208) return userCount;
  return 1024;
}

}  // namespace vigil
