/*
 * Holds name tables in a hash map keyed by area and node.
 */
#include "datastore/io_name_cache.h"

namespace vigil {

IoNodeNames* IoNameCache::Find(uint8_t area, uint8_t node) {
  const auto it = m_nodes.find(Key(area, node));
  return it == m_nodes.end() ? nullptr : it->second.get();
}

IoNodeNames& IoNameCache::Keep(uint8_t area, uint8_t node, IoNodeNames&& names) {
  // Replacing a kept controller lets no other go; otherwise the map's first entry goes, which need
  // not be the oldest.
  if (m_nodes.size() >= kNodes && !Find(area, node)) m_nodes.erase(m_nodes.begin());
  auto& kept = m_nodes[Key(area, node)];
  kept = std::make_unique<IoNodeNames>(std::move(names));
  return *kept;
}

void IoNameCache::Forget(uint8_t area, uint8_t node) { m_nodes.erase(Key(area, node)); }

}  // namespace vigil
