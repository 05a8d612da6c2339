// SMTP reply assembly.
#include "reply_parser.h"

#include <cctype>

namespace vigil::smtp {

void ReplyParser::Append(char c) {
  if (m_text.size() < kMaxText) m_text += c;
}

void ReplyParser::Space() {
  if (!m_inSpaceRun) Append(' ');
  m_inSpaceRun = true;
}

void ReplyParser::ProcessText(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (c == '\r') return;
  if (c == '\n') {
    Append(' ');  // the line end's blank is not part of a white-space run
    m_inSpaceRun = false;
    if (m_lastLine) {
      m_done = true;
      return;
    }
    m_atLineStart = true;
    m_digits.clear();
    return;
  }
  if (std::isspace(u)) {
    Space();
    return;
  }
  Append(c);
  m_inSpaceRun = false;
}

ReplyParser::State ReplyParser::Feed(char c) {
  if (m_done) return State::Done;
  const unsigned char u = static_cast<unsigned char>(c);
  if (m_headerBytes < 3) {
    if (!std::isdigit(u)) return State::Invalid;
    m_code = m_code * 10 + (c - '0');
    ++m_headerBytes;
    return State::NeedMore;
  }
  if (m_headerBytes == 3) {
    ++m_headerBytes;
    if (c == '-') {
      m_lastLine = false;
      return State::NeedMore;
    }
    if (c == ' ' || c == '\r') return State::NeedMore;
    ProcessText(c);  // a code followed directly by LF or by text
    return m_done ? State::Done : State::NeedMore;
  }
  if (m_atLineStart) {
    if (std::isdigit(u) && m_digits.size() < 3) {
      m_digits += c;
      return State::NeedMore;
    }
    m_atLineStart = false;
    if (m_digits.size() == 3) {
      const int code = std::stoi(m_digits);
      // The last line is the reply code and a blank, or the code alone at the end of
      // its line (a last line without text).
      if ((c == ' ' || c == '\r' || c == '\n') && code == m_code) {
        m_lastLine = true;
        m_digits.clear();
        ProcessText(c);
        return m_done ? State::Done : State::NeedMore;
      }
      if (c == '-' && code > 0) {
        m_digits.clear();
        ProcessText(' ');
        return State::NeedMore;
      }
    }
    for (const char d : m_digits) {
      Append(d);
      m_inSpaceRun = false;
    }
    m_digits.clear();
  }
  ProcessText(c);
  return m_done ? State::Done : State::NeedMore;
}

}  // namespace vigil::smtp
