#pragma once
// What the process writes to its standard error while a capture lives (the toolkit's
// warnings go there), kept in a file of its own.
#include <string>

namespace vigil::test {

class StderrCapture {
 public:
  // Sends the standard error to `path` (made anew); a failed test expectation when the
  // file cannot be made.
  explicit StderrCapture(std::string path);
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Ends the capture; what was written meanwhile.
  std::string Text();

 private:
  void Restore();

  std::string m_path;
  int m_saved = -1;
};

}  // namespace vigil::test
