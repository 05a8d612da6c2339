#include "widgets/dib_rle.h"

#include "widgets/dib_format.h"

#include <algorithm>

namespace vigil::widgets {

namespace {

// Escape codes that follow a zero count.
constexpr uint8_t kEndOfLine = 0;
constexpr uint8_t kEndOfBitmap = 1;
constexpr uint8_t kDelta = 2;

class Expander {
 public:
  Expander(uint32_t width, uint32_t height) : m_width(width), m_height(height), m_out(size_t{width} * height) {}

  bool Done() const { return m_y >= m_height; }
  // Writes `count` pixels: indices from `index(k)`; those past the row's end are cut.
  template <typename Index>
  void Put(size_t count, Index index) {
    if (!Done() && m_x < m_width) {
      const size_t n = std::min<size_t>(count, m_width - m_x);
      uint8_t* row = m_out.data() + size_t(m_y) * m_width + m_x;
      for (size_t k = 0; k < n; ++k) row[k] = index(k);
    }
    m_x += count;
  }
  void NextLine() {
    m_x = 0;
    ++m_y;
  }
  void Move(uint8_t dx, uint8_t dy) {
    m_x += dx;
    m_y += dy;
  }
  std::vector<uint8_t> Take() { return std::move(m_out); }

 private:
  uint64_t m_width;
  uint64_t m_height;
  std::vector<uint8_t> m_out;
  uint64_t m_x = 0;
  uint64_t m_y = 0;
};

}  // namespace

std::vector<uint8_t> ExpandRunLength(const uint8_t* bits, size_t size, uint32_t compression,
                                     uint32_t width, uint32_t height) {
  Expander out(width, height);
  const bool nibbles = compression == BI_RLE4;
  // The k-th index of a run or of literal bytes: whole bytes, or high then low nibble.
  auto indexOf = [nibbles](const uint8_t* p, size_t k) -> uint8_t {
    if (!nibbles) return p[k];
    const uint8_t byte = p[k / 2];
    return k % 2 == 0 ? byte >> 4 : byte & 0x0F;
  };
  size_t at = 0;
  while (at + 2 <= size && !out.Done()) {
    const uint8_t count = bits[at];
    const uint8_t code = bits[at + 1];
    at += 2;
    if (count > 0) {  // a run of one index (RLE4: two alternating)
      out.Put(count, [&](size_t k) { return nibbles ? indexOf(&code, k % 2) : code; });
    } else if (code == kEndOfLine) {
      out.NextLine();
    } else if (code == kEndOfBitmap) {
      break;
    } else if (code == kDelta) {
      if (at + 2 > size) break;
      out.Move(bits[at], bits[at + 1]);
      at += 2;
    } else {  // `code` literal indices, padded to a 16-bit boundary
      const size_t bytes = nibbles ? (size_t{code} + 1) / 2 : code;
      if (at + bytes > size) break;
      const uint8_t* literal = bits + at;
      out.Put(code, [&](size_t k) { return indexOf(literal, k); });
      at += (bytes + 1) & ~size_t{1};
    }
  }
  return out.Take();
}

}  // namespace vigil::widgets
