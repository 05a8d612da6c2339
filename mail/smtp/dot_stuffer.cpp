// Line-ending normalisation and dot-stuffing of message data.
#include "dot_stuffer.h"

namespace vigil::smtp {

void DotStuffer::Stuff(const char* data, size_t length, std::string& out) {
  for (size_t i = 0; i < length; ++i) {
    const char c = data[i];
    if (c == '\n') {
      if (m_state != kAfterCr) out += '\r';
      out += '\n';
      m_state = kAfterLf;
      continue;
    }
    if (m_state == kAfterCr) {  // CR not followed by LF: complete the line end
      out += '\n';
      m_state = kAfterLf;
    }
    if (c == '\r') {
      out += '\r';
      m_state = kAfterCr;
      continue;
    }
    if (c == '.' && m_state == kAfterLf) out += '.';
    out += c;
    m_state = kInLine;
  }
}

}  // namespace vigil::smtp
