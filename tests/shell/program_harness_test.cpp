// The harness's window look-up and capture fail at once, naming the command and its
// package, when a command they run is not installed.
#include "program_harness.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace vigil::test {
namespace {

// PATH pointed at an empty folder for the life of the object.
class EmptyPath {
 public:
  EmptyPath() : m_saved(std::getenv("PATH") ? std::getenv("PATH") : "") {
    ::setenv("PATH", m_empty.Path().c_str(), 1);
  }
  ~EmptyPath() { ::setenv("PATH", m_saved.c_str(), 1); }

 private:
  TempDir m_empty;
  std::string m_saved;
};

TEST(ProgramHarness, MissingCommandsFailAtOnceWithTheirPackage) {
  ChildProcess program;
  ASSERT_TRUE(program.Start({"/bin/sleep", "30"}, {}, "/dev/null"));
  {
    EmptyPath noCommands;
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(WaitForWindow("VigilClient", program)),
                            "xwininfo is not installed (package x11-utils");
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(WaitForWindows("VigilClient", 2, program)),
                            "xwininfo is not installed (package x11-utils");
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(SaveWindowPicture("VigilClient", "/dev/null")),
                            "xwininfo is not installed (package x11-utils");
  }
  EXPECT_TRUE(RequireCommand("sh", "dash"));
}

}  // namespace
}  // namespace vigil::test
