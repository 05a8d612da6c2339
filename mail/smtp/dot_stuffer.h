#pragma once
// Message data for DATA: lone CR and lone LF become CR LF, and a '.' that begins a line
// is doubled. The state carries over from one call to the next.
#include <cstddef>
#include <string>

namespace vigil::smtp {

class DotStuffer {
 public:
  // State values: inside a line, after CR, after LF (the start of a line).
  static constexpr int kInLine = 0;
  static constexpr int kAfterCr = 13;
  static constexpr int kAfterLf = 10;

  explicit DotStuffer(int& state) : m_state(state) {}
  // Appends the stuffed form of `length` bytes to `out` (at most twice as long).
  void Stuff(const char* data, size_t length, std::string& out);

 private:
  int& m_state;
};

}  // namespace vigil::smtp
