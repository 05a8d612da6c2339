// The state refresh of floor-plan objects: each kind reads its point's word (or the
// intercom flag file) from the client's network table, asking the server first when the
// word is unset or a fresh reading is due. A point number whose word would lie outside
// the node's 64 words leaves the state as it is.
#include "link/floorplan/pop_io_rec.h"

#include "link/floorplan/le_bytes.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>

namespace vigil {

namespace {

constexpr uint32_t kUnsetWord = 0xFFFFFFFF;

struct WordRequest {
  int word;   // the word the state comes from
  int first;  // the words asked for when it must be read from the server
  int last;
};

bool IsClassicFamily(int f) { return f <= 4 || f == 13; }

class PointWords {
 public:
  PointWords(PlanLink& link, int area, int node, bool force)
      : m_link(link), m_area(area), m_node(node), m_force(force) {}

  // The word of `request`, read from the server first when unset or forced.
  std::optional<uint32_t> Read(const WordRequest& request) {
    if (request.word < 0 || request.word >= kPointsPerNode) return std::nullopt;
    uint32_t word = Cached(request.word);
    if ((word == kUnsetWord || m_force) && AskServer(m_link, m_area, m_node, request.first, request.last)) {
      word = Cached(request.word);
    }
    return word;
  }

 private:
  uint32_t Cached(int word) const {
    std::shared_lock lock(AreaNodeTableMutex());
    return m_link.table->area[m_area].IOSta[m_node][word];
  }

  PlanLink& m_link;
  int m_area;
  int m_node;
  bool m_force;
};

std::optional<uint32_t> ReadFlagWord(const wxString& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.utf8_str(), "rb"), &std::fclose);
  uint8_t bytes[4];
  if (!file || std::fread(bytes, 1, sizeof bytes, file.get()) != sizeof bytes) return std::nullopt;
  return plan_bytes::Get32(bytes);
}

}  // namespace

uint32_t CPopIORec::RefreshState(PlanLink& link) {
  if (++link.refreshCount >= 5) {
    link.refreshCount = 0;
    m_bForceRefresh = true;
  }
  std::optional<uint32_t> state;
  if (m_nKind == kPlanFloorPlan || m_nKind == kPlanDialog) {
    state = 0;
  } else if (m_nKind == kPlanInterphone) {
    state = ReadFlagWord(IntercomFlagFile(link.serverFolder ? link.serverFolder() : wxString(), m_nNode, m_nPoint));
  } else if (link.table && m_nArea >= 0 && m_nArea < kAreaCount) {
    int family;
    {
      std::shared_lock lock(AreaNodeTableMutex());
      family = link.table->area[m_nArea].NetFamily[m_nNode];
    }
    PointWords words(link, m_nArea, m_nNode, m_bForceRefresh);
    const uint32_t point = m_nPoint;
    const int pointWord = point >= 1 && point <= kPointsPerNode ? int(point) - 1 : -1;
    switch (m_nKind) {
      case kPlanDigitalIo:
        if (IsClassicFamily(family)) {
          if (auto w = words.Read({19, 0, 19})) state = ((*w >> (point % 32)) & 1) ? 0 : 1;
        } else if (family == 14 || (family >= 23 && family <= 25)) {
          const int word = point < 16 * kPointsPerNode ? int(point / 16) : -1;
          if (auto w = words.Read({word, word, word})) state = (*w >> ((point % 16) * 2)) & 3;
        }
        break;
      case kPlanReader:
        if (IsClassicFamily(family)) state = words.Read({pointWord, 0, 19});
        else if (family == 22) state = words.Read({pointWord, 0, 17});
        else if (family != 14 && family != 18 && family < 23) state = words.Read({0, 0, 0});
        break;
      case kPlanMailbox: {
        if (m_nPoint == 0) m_nPoint = 1;
        const uint32_t box = m_nPoint - 1;
        const int word = box < 8 * 32 ? 32 + int(box / 8) : -1;
        if (auto w = words.Read({word, word, word})) state = (*w >> ((box % 8) * 4)) & 0xF;
        break;
      }
      case kPlanElevator: {
        if (m_nPoint == 0) m_nPoint = 1;
        const uint32_t floor = m_nPoint - 1;
        int word = -1;
        uint32_t mask = 0;
        if (m_nPoint == 255) {
          word = 41;
          mask = 0x80000000u;
        } else if (floor < 24 * 32) {
          word = 40 + int(floor / 32);
          mask = 1u << (floor % 32);
        }
        if (auto w = words.Read({word, word, word})) state = (*w & mask) ? 1 : 0;
        break;
      }
      default: break;  // analog values are not read from the table
    }
  }
  if (state) m_nState = *state;
  m_bForceRefresh = false;
  return m_nState;
}

}  // namespace vigil
