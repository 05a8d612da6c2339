#pragma once
// Finds where one JSON object ends in text that arrives in pieces, without parsing it:
// braces and brackets are counted outside strings (with their escapes), so the end is
// known as soon as the closing brace has arrived. Whether the object is well formed is
// left to the parser.
#include <cstddef>

namespace vigil {

class JsonObjectScan {
 public:
  // `text` holds every byte received so far, `size` of them; each call sees the same
  // text grown by what arrived since. Returns the object's length once its closing brace
  // is there, else 0: while it is still open, and for text whose end its bytes do not
  // tell (it does not start with an object after white space, or holds a zero byte).
  size_t Whole(const char* text, size_t size);

 private:
  size_t m_scanned = 0;
  size_t m_length = 0;
  int m_depth = 0;
  bool m_started = false;
  bool m_inString = false;
  bool m_escaped = false;
  bool m_untold = false;
};

}  // namespace vigil
