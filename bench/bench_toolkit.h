#pragma once
// Starts the toolkit for a benchmark that runs real windows: an application object, the
// display, and toolkit assertions printed on standard error instead of shown in a box
// that nobody answers. The program's command ids (33004 and up) pass a menu-id limit of
// another platform's menus, which is not printed.

namespace vigil::bench {

// False (said on standard error) when the toolkit cannot start, as without a display.
// The caller ends with wxEntryCleanup().
bool StartBenchToolkit(int& argc, char** argv);

}  // namespace vigil::bench
