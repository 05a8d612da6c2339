/*
 * Numbers read passes from one shared atomic counter, starting at 1.
 */
#include "eventlog/decode/event_record_source.h"

#include <atomic>

namespace vigil {

uint64_t NewReadPass() {
  static std::atomic<uint64_t> passes{0};
  return ++passes;
}

}  // namespace vigil
