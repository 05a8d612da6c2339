#pragma once
// String-table texts, converted once and handed out by reference.
// The texts are looked up again after a language library was loaded or freed.
#include <wx/string.h>

#include <cstdint>
#include <unordered_map>

namespace vigil {

class ResTextCache {
 public:
  // Drops the kept texts when the string table changed since the last call. A
  // reference from Text stays valid until the next call of this.
  void Refresh();
  // Text of string `id` (empty when the table has none).
  const wxString& Text(uint32_t id);

 private:
  std::unordered_map<uint32_t, wxString> m_texts;
  uint64_t m_generation = 0;
};

}  // namespace vigil
