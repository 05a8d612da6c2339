#pragma once
// Assembles one SMTP reply, single- or multi-line, into its code and one line of text:
// CR dropped, each line end becomes one blank, white space runs cut to one blank, the
// code digits of continuation lines removed, text capped at 8191 characters.
#include <cstddef>
#include <string>

namespace vigil::smtp {

class ReplyParser {
 public:
  enum class State { NeedMore, Done, Invalid };
  static constexpr size_t kMaxText = 8191;

  State Feed(char c);
  int Code() const { return m_code; }
  const std::string& Text() const { return m_text; }

 private:
  void Append(char c);
  void Space();
  void ProcessText(char c);

  size_t m_headerBytes = 0;  // bytes of the code and separator seen (up to 4)
  int m_code = 0;
  bool m_lastLine = true;
  bool m_atLineStart = false;
  std::string m_digits;
  bool m_inSpaceRun = true;  // leading blanks of the text are dropped
  bool m_done = false;
  std::string m_text;
};

}  // namespace vigil::smtp
