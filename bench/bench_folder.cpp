/*
 * Lets a benchmark run unattended: message boxes become lines on standard error with a ready
 * answer, and the profile and data files go into a new folder.
 */
#include "bench_folder.h"

#include "platform/message_box.h"
#include "platform/profile.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace vigil::bench {

void PrintMessageBoxes(bool withCaption, bool cancelRetries) {
  // Both flags are captured by value because the sink is called long after this function has
  // returned.
  SetMessageSink([withCaption, cancelRetries](const MessageRequest& m) {
    if (withCaption) {
      std::fprintf(stderr, "%s: %s\n", m.caption.utf8_str().data(), m.text.utf8_str().data());
    } else {
      std::fprintf(stderr, "%s\n", m.text.utf8_str().data());
    }
    return cancelRetries && (m.style & MB_BUTTON_MASK) == MB_RETRYCANCEL ? int(IDCANCEL) : FirstButtonAnswer(m.style);
  });
}

std::string MakeBenchFolder(const char* name) {
  std::string pattern = std::string("/tmp/") + name + "_XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable buffer with its own terminating
  // null.
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back('\0');
  if (!::mkdtemp(path.data())) return {};
  const std::string folder = std::string(path.data()) + "/";
  OpenAppProfile(wxString::FromUTF8(folder + "profile.conf"));
  AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(folder));
  return folder;
}

}  // namespace vigil::bench
