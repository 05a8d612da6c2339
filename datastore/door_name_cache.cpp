/*
 * The bits in m_kept alone decide which areas Find gives; the array, once allocated, stays.
 */
#include "datastore/door_name_cache.h"

#include <cstring>

namespace vigil {

DoorNameCache::AreaNames* DoorNameCache::Find(uint8_t area) {
  return area < kAreas && m_kept.test(area) ? &m_names[area] : nullptr;
}

DoorNameCache::AreaNames& DoorNameCache::Keep(uint8_t area) {
  if (!m_names) m_names = std::make_unique<AreaNames[]>(kAreas);
  // Forget and Clear leave old names in the array.
  std::memset(m_names[area], 0, sizeof(AreaNames));
  m_kept.set(area);
  return m_names[area];
}

}  // namespace vigil
