#pragma once
// A deadline for each test case of a program: a case still running after it is ended
// with a message naming it, long before the test runner's own limit, so a hang shows
// as a failure of that case and the helpers bound to the program (a private X server)
// end with it.
namespace vigil::test {

// Registers the deadline with GoogleTest; call once before RUN_ALL_TESTS.
void InstallTestDeadline(unsigned seconds);

}  // namespace vigil::test
