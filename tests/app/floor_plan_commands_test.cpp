// The program's floor-plan commands on a main window, with the program's application
// object: the pop-up picture table command opens the table's editor.
#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/evtloop.h>
#include <wx/log.h>

#include <string>
#include <vector>

#include "app/floor_plan_registration.h"
#include "end_every_dialog.h"
#include "link/floorplan/ui/dlg_pop_tbl.h"
#include "platform/profile.h"
#include "private_x_server.h"
#include "shell/client_app.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/ui/main_frame.h"
#include "test_deadline.h"
#include "test_support.h"

namespace vigil {
namespace {

TEST(FloorPlanCommands, ThePopupPictureTableCommandOpensItsEditor) {
  test::TempDir dir;
  OpenAppProfile(wxString::FromUTF8(dir.File("profile.conf")));
  wxDocManager manager;
  auto* frame = new CMainFrame(&manager);
  BindFloorPlanCommands(*frame);
  {
    test::EndEveryDialog hook([](wxDialog* dialog) {
      return dynamic_cast<CDlgPopTbl*>(dialog) ? std::string("pop-up picture table") : std::string("other");
    });
    wxCommandEvent command(wxEVT_MENU, ID_POPUP_PICTURE_TABLE);
    EXPECT_TRUE(frame->GetEventHandler()->ProcessEvent(command));
    EXPECT_EQ(hook.opened, std::vector<std::string>{"pop-up picture table"});
  }
  frame->Destroy();
  while (wxTheApp->Pending()) wxTheApp->Dispatch();
  wxTheApp->ProcessIdle();
}

}  // namespace
}  // namespace vigil

// The program's application object stands behind the commands, as in the program; its
// start-up (OnInit) is not run.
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
  wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                        const wxString& msg) {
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
