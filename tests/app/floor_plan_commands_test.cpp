// The program's floor-plan commands on a main window, with the program's application
// object: the pop-up picture table command opens the table's editor.
#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/evtloop.h>

#include <string>
#include <vector>

#include "app/floor_plan_registration.h"
#include "end_every_dialog.h"
#include "link/floorplan/ui/dlg_pop_tbl.h"
#include "platform/profile.h"
#include "shell/client_app.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/ui/main_frame.h"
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
