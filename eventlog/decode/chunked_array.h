#pragma once
// An array that grows a chunk at a time, each chunk twice the size of the one before:
// what it holds never moves or is copied when it grows, a million elements cost a few
// dozen allocations, and a small array costs a small chunk.
#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace vigil {

template <typename T, size_t kFirstChunk = 1024>
class ChunkedArray {
  static_assert(std::has_single_bit(kFirstChunk));
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  T& operator[](size_t i) { return At(i); }
  const T& operator[](size_t i) const { return At(i); }

  void push_back(const T& value) {
    if (m_size == Capacity()) m_chunks.push_back(NewChunk(m_chunks.size()));
    At(m_size++) = value;
  }
  void pop_back() { --m_size; }
  // Inserts at `at` (at most size()), moving the elements behind it one place up.
  void insert(size_t at, const T& value) {
    push_back(value);
    ShiftUp(at, m_size - 1);
    At(at) = value;
  }
  // Removes element `at`, moving the elements behind it one place down.
  void erase(size_t at) {
    ShiftDown(at, m_size - 1);
    --m_size;
  }
  // Moves element `from` to `to`, the elements between shifting by one place.
  void move(size_t from, size_t to) {
    const T value = At(from);
    if (from > to) ShiftUp(to, from);
    if (from < to) ShiftDown(from, to);
    At(to) = value;
  }
  // Removes every element and gives the storage back.
  void clear() {
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_size = 0;
  }

 private:
  static constexpr size_t kLargePage = size_t(2) << 20;

  // Chunk k holds kFirstChunk << k elements, from index kFirstChunk * (2^k - 1) on.
  T& At(size_t i) const {
    const size_t j = i + kFirstChunk;
    const int top = std::bit_width(j) - 1;
    return m_chunks[size_t(top) - size_t(std::countr_zero(kFirstChunk))].get()[j - (size_t(1) << top)];
  }
  // The index of the first element of the chunk that holds element i.
  static size_t ChunkStart(size_t i) { return std::bit_floor(i + kFirstChunk) - kFirstChunk; }
  // Copies elements [lo, hi) one place up, to [lo + 1, hi + 1): a block copy within each
  // chunk, one element across each chunk boundary. A row placed among a million moves
  // its share of them at the pace of memory, not an element at a time.
  void ShiftUp(size_t lo, size_t hi) {
    size_t top = hi;  // the highest place still to fill
    while (top > lo) {
      const size_t start = ChunkStart(top);
      const size_t first = std::max(start + 1, lo + 1);
      if (top >= first) std::memmove(&At(first), &At(first - 1), (top - first + 1) * sizeof(T));
      if (start <= lo) break;
      At(start) = At(start - 1);
      top = start - 1;
    }
  }
  // Copies elements (lo, hi] one place down, to [lo, hi).
  void ShiftDown(size_t lo, size_t hi) {
    size_t bottom = lo;  // the lowest place still to fill
    while (bottom < hi) {
      const size_t end = 2 * (ChunkStart(bottom) + kFirstChunk) - kFirstChunk;  // past the chunk
      const size_t last = std::min(end - 1, hi);  // past the places filled from this chunk
      if (last > bottom) std::memmove(&At(bottom), &At(bottom + 1), (last - bottom) * sizeof(T));
      if (last == hi) break;
      At(end - 1) = At(end);
      bottom = end;
    }
  }
  size_t Capacity() const { return kFirstChunk * ((size_t(1) << m_chunks.size()) - 1); }
  static size_t ChunkBytes(size_t k) { return sizeof(T) * (kFirstChunk << k); }
  static size_t MappedBytes(size_t bytes) { return (bytes + kLargePage - 1) / kLargePage * kLargePage; }

  struct FreeChunk {
    size_t bytes = 0;  // mapped bytes; 0 for a chunk from the heap
    void operator()(T* chunk) const {
      if (bytes)
        ::munmap(chunk, bytes);
      else
        std::free(chunk);
    }
  };
  using Chunk = std::unique_ptr<T[], FreeChunk>;

  // A chunk of half a large page or more is mapped on large-page boundaries and placed
  // on large pages where the system offers them: filling it then costs one page fault
  // a large page instead of one every 4 KiB.
  static Chunk NewChunk(size_t k) {
    const size_t bytes = ChunkBytes(k);
    if (bytes < kLargePage / 2) {
      void* chunk = std::malloc(bytes);
      if (!chunk) throw std::bad_alloc();
      return Chunk(static_cast<T*>(chunk), FreeChunk{});
    }
    // One large page more than needed, the unaligned ends given back.
    const size_t mapped = MappedBytes(bytes);
    const size_t span = mapped + kLargePage;
    void* region = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(region);
    const uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
    if (aligned > start) ::munmap(region, aligned - start);
    if (const size_t tail = start + span - (aligned + mapped); tail > 0)
      ::munmap(reinterpret_cast<void*>(aligned + mapped), tail);
    ::madvise(reinterpret_cast<void*>(aligned), mapped, MADV_HUGEPAGE);
    return Chunk(reinterpret_cast<T*>(aligned), FreeChunk{mapped});
  }

  std::vector<Chunk> m_chunks;
  size_t m_size = 0;
};

}  // namespace vigil
