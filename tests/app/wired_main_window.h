#pragma once
// A main window of the program as the tests of its commands need it: file mode with a
// data folder and profile of its own, the link to a stand-in server with one family-5
// controller on area 0, the default access table (every 4-byte entry 00 0A 14 3F) and
// operator 0 ("desk") logged in at level 0 with the rights the test gives.
#include <gtest/gtest.h>
#include <wx/docview.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "link/area_node_table.h"
#include "shell/frame/ui/main_frame.h"
#include "sim_process.h"
#include "test_support.h"

namespace vigil::test {

// Handles the events waiting (at most 20 rounds), then the idle handlers.
void DispatchWaiting();
// Dispatches the main thread's events until `condition` holds or half a minute passed
// (a bound against a hang); whether it holds.
bool DispatchUntil(const std::function<bool()>& condition);

// Runs the toolkit's own event loop, as the program's main loop runs, until `window` is
// destroyed: nothing is dispatched or made idle by the test. False when half a minute
// passed first (a bound against a hang; the window is then let go).
bool RunLoopUntilDestroyed(wxWindow* window);

class WiredMainWindow : public ::testing::Test {
 protected:
  // Creates the main window (not shown, no tool commands bound) for an operator with
  // `rights`; fails the test when the stand-in or the window does not start.
  void CreateMainWindow(uint8_t rights);
  void TearDown() override;

  TempDir m_dir;
  SimProcess m_sim{m_dir.Path(), R"({"areas": [{"area": 0, "nodes": [{"node": 1, "family": 5}]}]})"};
  std::unique_ptr<AreaNodeTable> m_table = std::make_unique<AreaNodeTable>();
  MessageRecorder m_messages;
  wxDocManager m_manager;
  CMainFrame* m_frame = nullptr;
};

}  // namespace vigil::test
