// The main() of the command tests that need the program's application object behind
// the main window: a private Xvfb, wxWidgets started on it with a `CClientApp` (whose
// start-up, OnInit, is not run), a failed toolkit assertion failing the running test.
#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/log.h>

#include <iostream>

#include "private_x_server.h"
#include "shell/client_app.h"
#include "test_deadline.h"

vigil::CClientApp& wxGetApp() { return *static_cast<vigil::CClientApp*>(wxTheApp); }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  vigil::test::InstallTestDeadline(300);
  vigil::test::PrivateXServer server;
  if (!server.Start()) std::cerr << "no private Xvfb; using DISPLAY as it is\n";
  wxApp::SetInstance(new vigil::CClientApp);
  if (!wxEntryStart(argc, argv)) {
    std::cerr << "cannot start wxWidgets (no display?)\n";
    return 1;
  }
  delete wxLog::SetActiveTarget(new wxLogStream(&std::cerr));
  wxSetAssertHandler([](const wxString& file, int line, const wxString& func,
                        const wxString& cond, const wxString& msg) {
    // The program's command ids (33004 and up) are above the limit the toolkit checks
    // for menu items, a limit of Windows menus that GTK does not have; the program itself
    // runs without the toolkit's debug checks.
    if (func == "wxMenuItemBase" && msg == "invalid itemid value") return;
    ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion in " << func << ": " << cond << " " << msg;
  });
  wxEventLoopBase* loop = new wxEventLoop;
  wxEventLoopBase::SetActive(loop);
  const int rc = RUN_ALL_TESTS();
  wxEventLoopBase::SetActive(nullptr);
  delete loop;
  wxEntryCleanup();
  return rc;
}
