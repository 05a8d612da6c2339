// The chunked array's inserts, erases and moves shift its elements across chunk
// boundaries as a vector shifts them.
#include "eventlog/decode/chunked_array.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace vigil::test {
namespace {

// Applies the same 20000 seeded pseudo-random operations to a ChunkedArray and a std::vector and
// demands equal contents. Elements copies the array out through size() and operator[], so the
// comparison exercises its indexed reads too. Both containers must get each operation with the
// same arguments.
template <typename Array>
std::vector<int> Elements(const Array& array) {
  std::vector<int> out;
  for (size_t i = 0; i < array.size(); ++i) out.push_back(array[i]);
  return out;
}

TEST(ChunkedArray, InsertEraseAndMoveShiftAsAVectorDoes) {
  std::mt19937 random(7);
  // Chunks of 4, 8, 16, ... elements: most shifts cross several boundaries.
  ChunkedArray<int, 4> array;
  std::vector<int> expected;
  int next = 0;
  for (int step = 0; step < 20000; ++step) {
    const unsigned what = random() % 10;
    const size_t size = expected.size();
    // With fewer than two elements only an insert runs, so the later random() % size never divides
    // by zero.
    if (size < 2 || what < 4) {
      const size_t at = random() % (size + 1);
      array.insert(at, next);
      expected.insert(expected.begin() + long(at), next++);
    } else if (what < 6 && size > 300) {
      const size_t at = random() % size;
      array.erase(at);
      expected.erase(expected.begin() + long(at));
    } else if (what < 8) {
      array.push_back(next);
      expected.push_back(next++);
    } else {
      const size_t from = random() % size, to = random() % size;
      array.move(from, to);
      const int value = expected[from];
      // The target index counts in the vector already shortened by the erase, so size - 1 appends
      // at its end.
      expected.erase(expected.begin() + long(from));
      expected.insert(expected.begin() + long(to), value);
    }
    if (step % 64 == 0) {
      ASSERT_EQ(Elements(array), expected) << "step " << step;
    }
  }
  // The last sampled step is 19968; this covers the 31 steps after it.
  EXPECT_EQ(Elements(array), expected);
}

}  // namespace
}  // namespace vigil::test
