#include "resources/res_text_cache.h"

#include "resources/string_table.h"

namespace vigil {

void ResTextCache::Refresh() {
  const uint64_t generation = StringTableGeneration();
  if (generation == m_generation) return;
  m_slots.fill(Slot{});
  m_texts.clear();
  m_generation = generation;
}

const wxString& ResTextCache::Load(uint32_t id) {
  Slot& slot = m_slots[id % kSlots];
  auto it = m_texts.find(id);
  if (it == m_texts.end()) it = m_texts.emplace(id, LoadResString(id)).first;
  // The map's entries stay where they are while it grows.
  slot = Slot{id, &it->second};
  return it->second;
}

}  // namespace vigil
