/*
 * Brings up wxWidgets step by step without entering its main loop, so the benchmark keeps control
 * of its own run.
 */
#include "bench_toolkit.h"

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>

namespace vigil::bench {

bool StartBenchToolkit(int& argc, char** argv) {
  // Set before wxEntryStart, which then works with this object as the application.
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "cannot start the toolkit (no display? run under xvfb-run)\n");
    return false;
  }
  wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                        const wxString& msg) {
    if (func != "wxMenuItemBase")
      std::fprintf(stderr, "%s:%d: %s: %s %s\n", file.utf8_str().data(), line, func.utf8_str().data(),
                   cond.utf8_str().data(), msg.utf8_str().data());
  });
  wxTheApp->CallOnInit();
  return true;
}

}  // namespace vigil::bench
