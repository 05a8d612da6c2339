/*
 * The scan keeps its position, depth and string state between calls, so each byte of a growing
 * reply is read once and a verdict, once reached, stays.
 */
#include "link/json_object_scan.h"

namespace vigil {

size_t JsonObjectScan::Whole(const char* text, size_t size) {
  for (; !m_length && !m_untold && m_scanned < size; ++m_scanned) {
    const char c = text[m_scanned];
    if (c == '\0') {
      m_untold = true;
    } else if (!m_started) {
      if (c == '{') {
        m_started = true;
        m_depth = 1;
      } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
        m_untold = true;
      }
    } else if (m_inString) {
      if (m_escaped) m_escaped = false;
      else if (c == '\\') m_escaped = true;
      else if (c == '"') m_inString = false;
    } else if (c == '"') {
      m_inString = true;
    } else if (c == '{' || c == '[') {
      ++m_depth;
    } else if ((c == '}' || c == ']') && --m_depth == 0) {
      // For {"a":[1]} the depth runs 1, 2, 1, 0 and the length is 9.
      m_length = m_scanned + 1;
    }
  }
  return m_length;
}

}  // namespace vigil
