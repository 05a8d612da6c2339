#pragma once
// An array that grows a chunk at a time: what it holds never moves or is copied when it
// grows, and a million elements cost a few dozen allocations.
#include <cstddef>
#include <memory>
#include <vector>

namespace vigil {

template <typename T, size_t kChunk = 16384>
class ChunkedArray {
 public:
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  T& operator[](size_t i) { return m_chunks[i / kChunk][i % kChunk]; }
  const T& operator[](size_t i) const { return m_chunks[i / kChunk][i % kChunk]; }

  void push_back(const T& value) {
    if (m_size == m_chunks.size() * kChunk) m_chunks.push_back(std::make_unique_for_overwrite<T[]>(kChunk));
    (*this)[m_size++] = value;
  }
  void pop_back() { --m_size; }
  // Inserts at `at` (at most size()), moving the elements behind it one place up.
  void insert(size_t at, const T& value) {
    push_back(value);
    for (size_t i = m_size - 1; i > at; --i) (*this)[i] = (*this)[i - 1];
    (*this)[at] = value;
  }
  // Removes element `at`, moving the elements behind it one place down.
  void erase(size_t at) {
    for (size_t i = at; i + 1 < m_size; ++i) (*this)[i] = (*this)[i + 1];
    --m_size;
  }
  // Moves element `from` to `to`, the elements between shifting by one place.
  void move(size_t from, size_t to) {
    const T value = (*this)[from];
    for (size_t i = from; i > to; --i) (*this)[i] = (*this)[i - 1];
    for (size_t i = from; i < to; ++i) (*this)[i] = (*this)[i + 1];
    (*this)[to] = value;
  }
  // Removes every element and gives the storage back.
  void clear() {
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_size = 0;
  }

 private:
  std::vector<std::unique_ptr<T[]>> m_chunks;
  size_t m_size = 0;
};

}  // namespace vigil
