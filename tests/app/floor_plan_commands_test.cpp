// The program's floor-plan commands on a main window, with the program's application
// object: the pop-up picture table command opens the table's editor.
#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/evtloop.h>
#include <wx/module.h>

#include <memory>

#include <string>
#include <vector>

#include "app/floor_plan_registration.h"
#include "end_every_dialog.h"
#include "link/floorplan/pop_gra_rec.h"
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

// The table is written at the program's end (when the toolkit ends its modules) only
// when it changed since it was saved.
TEST(FloorPlanCommands, ThePopupPictureTableIsWrittenAtTheEndWhenItChanged) {
  test::TempDir dir;
  const wxString folder = wxString::FromUTF8(dir.Path() + "/");
  ASSERT_TRUE(g_popGraRec.Load(folder));
  wxClassInfo* info = wxClassInfo::FindClass("PopupTableAtExit");
  ASSERT_NE(info, nullptr) << "no module writes the table at the end";
  std::unique_ptr<wxModule> atEnd(wxDynamicCast(info->CreateObject(), wxModule));
  ASSERT_NE(atEnd, nullptr);

  const std::string table = dir.File("PopGraphics.tbl");
  test::WriteFileBytes(table, "left alone");
  atEnd->OnExit();
  EXPECT_EQ(test::ReadFileBytes(table), "left alone") << "an unchanged table is not written";

  PopGraEntry rule;
  rule.node = 5;
  rule.point = 17;
  rule.mask = 0x20;
  rule.plan = "Gate.pic";
  ASSERT_TRUE(g_popGraRec.AddEntry(0, rule));
  atEnd->OnExit();
  EXPECT_FALSE(g_popGraRec.IsDirty());
  CPopGraRec read;
  ASSERT_TRUE(read.Load(folder));
  ASSERT_EQ(read.Count(), 1);
  EXPECT_EQ(read.GetEntry(0).plan, "Gate.pic");
}

}  // namespace
}  // namespace vigil
