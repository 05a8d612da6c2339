/*
 * Puts a growing pause between failed requests to the server. The pause is kept in the PlanLink,
 * so one object's failure holds back every object using that link, and a success ends it.
 */
#include "link/floorplan/plan_link.h"

#include <algorithm>
#include <chrono>

namespace vigil {

namespace {

constexpr uint64_t kFirstQuietMs = 1000;
constexpr uint64_t kLongestQuietMs = 30000;

uint64_t Now(const PlanLink& link) {
  if (link.clock) return link.clock();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

}  // namespace

bool AskServer(PlanLink& link, int area, int node, int first, int last) {
  if (!link.askServer) return false;
  const uint64_t now = Now(link);
  if (link.quietMs != 0 && now < link.quietUntilMs) return false;
  if (link.askServer(area, node, first, last)) {
    link.quietMs = 0;
    return true;
  }
  // Failures in a row give 1000, 2000, 4000, 8000, 16000 and then 30000 ms.
  link.quietMs = link.quietMs == 0 ? kFirstQuietMs : std::min(link.quietMs * 2, kLongestQuietMs);
  link.quietUntilMs = now + link.quietMs;
  return false;
}

}  // namespace vigil
