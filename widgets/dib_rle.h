#pragma once
// Decoding run-length encoded pixels (BI_RLE8, BI_RLE4) to one colour index per byte,
// one stored row at a time (bottom row first), so that a picture is never expanded
// whole: only the rows a caller asks for are written anywhere.
#include <cstddef>
#include <cstdint>

namespace vigil::widgets {

class RunLengthDecoder {
 public:
  // The encoded stream `bits` of `size` bytes of a `width` × `height` picture; the
  // stream stays the caller's and must outlive the decoder.
  RunLengthDecoder(const uint8_t* bits, size_t size, uint32_t compression, uint32_t width,
                   uint32_t height);

  // Writes what the stream draws on stored row `y` into `row` (`width` bytes). Pixels
  // that the stream skips (line ends, deltas) or never reaches keep what `row` holds.
  // Rows are asked for in rising order: the stream of the rows in between is read and
  // dropped, and a row that the stream has already passed gets nothing. Runs past a
  // row's end are cut; a stream cut short ends the picture where it stops.
  void DecodeRow(uint32_t y, uint8_t* row);

  // Whether the stream has ended (its end code, its last byte, or its last row).
  bool Ended() const { return m_ended; }

 private:
  // Reads one code, writing its pixels into `row` when it is not null.
  void Step(uint8_t* row);
  template <typename Index>
  void Put(uint8_t* row, size_t count, Index index);

  const uint8_t* m_bits;
  size_t m_size;
  bool m_nibbles;
  uint64_t m_width;
  uint64_t m_height;
  size_t m_at = 0;
  uint64_t m_x = 0;
  uint64_t m_y = 0;
  bool m_ended = false;
};

}  // namespace vigil::widgets
