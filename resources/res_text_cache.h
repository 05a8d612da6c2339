#pragma once
// String-table texts, converted once and handed out by reference.
// The texts are looked up again after a language library was loaded or freed.
#include <wx/string.h>

#include <array>
#include <cstdint>
#include <unordered_map>

namespace vigil {

class ResTextCache {
 public:
  // Drops the kept texts when the string table changed since the last call. A
  // reference from Text stays valid until the next call of this.
  void Refresh();
  // Text of string `id` (empty when the table has none).
  const wxString& Text(uint32_t id) {
    const Slot& slot = m_slots[id % kSlots];
    return slot.text && slot.id == id ? *slot.text : Load(id);
  }

 private:
  // The texts asked for most are found again through a small table indexed by the low
  // bits of their id, each slot the last text kept there; the map holds every text.
  struct Slot {
    uint32_t id = 0;
    const wxString* text = nullptr;
  };
  static constexpr size_t kSlots = 1024;
  // Text for a slot that holds another text or none: from the map, or the table.
  const wxString& Load(uint32_t id);

  std::unordered_map<uint32_t, wxString> m_texts;
  std::array<Slot, kSlots> m_slots{};
  uint64_t m_generation = 0;
};

}  // namespace vigil
