#include "widgets/dib_rle.h"

#include "widgets/dib_format.h"

#include <algorithm>

namespace vigil::widgets {

namespace {

// Escape codes that follow a zero count.
constexpr uint8_t kEndOfLine = 0;
constexpr uint8_t kEndOfBitmap = 1;
constexpr uint8_t kDelta = 2;

}  // namespace

RunLengthDecoder::RunLengthDecoder(const uint8_t* bits, size_t size, uint32_t compression,
                                   uint32_t width, uint32_t height)
    : m_bits(bits),
      m_size(size),
      m_nibbles(compression == BI_RLE4),
      m_width(width),
      m_height(height),
      m_ended(height == 0) {}

void RunLengthDecoder::DecodeRow(uint32_t y, uint8_t* row) {
  while (!m_ended && m_y <= y) Step(m_y == y ? row : nullptr);
}

template <typename Index>
void RunLengthDecoder::Put(uint8_t* row, size_t count, Index index) {
  if (row && m_x < m_width) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(count, m_width - m_x));
    for (size_t k = 0; k < n; ++k) row[m_x + k] = index(k);
  }
  m_x += count;
}

void RunLengthDecoder::Step(uint8_t* row) {
  if (m_at + 2 > m_size) {
    m_ended = true;
    return;
  }
  const uint8_t count = m_bits[m_at];
  const uint8_t code = m_bits[m_at + 1];
  m_at += 2;
  // The k-th index of a run or of literal bytes: whole bytes, or high then low nibble.
  const bool nibbles = m_nibbles;
  auto indexOf = [nibbles](const uint8_t* p, size_t k) -> uint8_t {
    if (!nibbles) return p[k];
    const uint8_t byte = p[k / 2];
    return k % 2 == 0 ? byte >> 4 : byte & 0x0F;
  };
  if (count > 0) {  // a run of one index (RLE4: two alternating)
    Put(row, count, [&](size_t k) { return nibbles ? indexOf(&code, k % 2) : code; });
  } else if (code == kEndOfLine) {
    m_x = 0;
    ++m_y;
  } else if (code == kEndOfBitmap) {
    m_ended = true;
  } else if (code == kDelta) {
    if (m_at + 2 > m_size) {
      m_ended = true;
      return;
    }
    m_x += m_bits[m_at];
    m_y += m_bits[m_at + 1];
    m_at += 2;
  } else {  // `code` literal indices, padded to a 16-bit boundary
    const size_t bytes = nibbles ? (size_t{code} + 1) / 2 : code;
    if (m_at + bytes > m_size) {
      m_ended = true;
      return;
    }
    const uint8_t* literal = m_bits + m_at;
    Put(row, code, [&](size_t k) { return indexOf(literal, k); });
    m_at += (bytes + 1) & ~size_t{1};
  }
  if (m_y >= m_height) m_ended = true;
}

}  // namespace vigil::widgets
