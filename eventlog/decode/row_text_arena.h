#pragma once
// The texts of a list's rows: a text becomes a 32-bit id, its UTF-8 bytes stored in large
// blocks that never move. A text met again while it is among the few thousand texts
// stored last (names, doors, event texts of a busy day) is kept once and shares its id,
// so a million rows cost a few bytes a cell instead of a heap string each.
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace vigil {

class RowTextArena {
 public:
  // The id of the empty text; no other text has it.
  static constexpr uint32_t kEmpty = 0;

  // The id of `text`, storing it when it is new.
  uint32_t Intern(const wxString& text);
  wxString Text(uint32_t id) const;
  // Orders as wxString::compare orders the texts: by code point, then by length.
  int Compare(uint32_t a, uint32_t b) const;
  // Forgets every text and gives the storage back.
  void Clear();

 private:
  struct Bytes {
    const char* data;
    size_t size;
  };
  Bytes Stored(uint32_t id) const;
  uint32_t Store(const char* utf8, size_t size);

  std::vector<std::unique_ptr<char[]>> m_blocks;
  size_t m_used = 0;  // bytes used in the last block
  // The texts stored last, by hash: the hash's upper half beside the id; 0 when free.
  std::vector<uint64_t> m_recent;
  std::vector<char> m_utf8;  // the text being interned, kept for its room
};

}  // namespace vigil
