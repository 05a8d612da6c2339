// Every case of the program tests runs its own X server: the program's windows are
// looked up and captured by title, which must not find another test's program.
#include "private_x_server.h"
#include "test_deadline.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

class PrivateDisplayEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!m_server.Start()) std::cerr << "no private Xvfb; using DISPLAY as it is\n";
    // Half the test runner's limit: a hung case is named and ends with its X server.
    vigil::test::InstallTestDeadline(300);
  }

 private:
  vigil::test::PrivateXServer m_server;
};

// Registered before main runs; set up only when cases run, not when they are listed.
[[maybe_unused]] ::testing::Environment* const kPrivateDisplay =
    ::testing::AddGlobalTestEnvironment(new PrivateDisplayEnvironment);

}  // namespace
