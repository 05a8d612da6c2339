// The program's floor-plan commands on a main window, with the program's application
// object: the pop-up picture table command opens the table's editor.
#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/evtloop.h>
#include <wx/module.h>

#include <sys/stat.h>

#include <memory>

#include <string>
#include <vector>

#include "app/floor_plan_registration.h"
#include "end_every_dialog.h"
#include "link/floorplan/pop_gra_rec.h"
#include "link/floorplan/pop_io_rec.h"
#include "link/floorplan/ui/plan_view_context.h"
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

// The intercom flag files are read from the server folder as the profile names it at the
// time of the refresh, as the acknowledgement of an alarm does.
TEST(FloorPlanCommands, IntercomFlagsComeFromTheServerFolderAsSetNow) {
  test::TempDir dir;
  OpenAppProfile(wxString::FromUTF8(dir.File("profile.conf")));
  for (const char* folder : {"first", "second"}) ASSERT_EQ(::mkdir(dir.File(folder).c_str(), 0755), 0);
  test::WriteFileBytes(dir.File("first/03S0000012.kca"), std::string("\x00\x04\x00\x00", 4));
  test::WriteFileBytes(dir.File("second/03S0000012.kca"), std::string("\x00\x08\x00\x00", 4));
  AppProfile().WriteProfileString("Files", "Server", wxString::FromUTF8(dir.File("first") + "/"));
  wxDocManager manager;
  ASSERT_NE(MakeFloorPlanTemplate(manager), nullptr);  // the manager owns it
  PlanLink* link = GetPlanViewContext().link;
  ASSERT_NE(link, nullptr);
  CPopIORec intercom;
  intercom.m_nKind = kPlanInterphone;
  intercom.m_nNode = 3;
  intercom.m_nPoint = 12;
  EXPECT_EQ(intercom.RefreshState(*link), 0x400u);
  AppProfile().WriteProfileString("Files", "Server", wxString::FromUTF8(dir.File("second") + "/"));
  EXPECT_EQ(intercom.RefreshState(*link), 0x800u);
  SetPlanViewContext({});
}

}  // namespace
}  // namespace vigil
