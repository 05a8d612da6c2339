#include "app/floor_plan_registration.h"

#include "app/server_link.h"
#include "link/area_node_table.h"
#include "link/floorplan/points/plan_object_commands.h"
#include "link/floorplan/points/ui/plan_point_feedback.h"
#include "link/floorplan/pop_gra_rec.h"
#include "link/floorplan/ui/client_doc.h"
#include "link/floorplan/ui/client_view.h"
#include "link/floorplan/ui/dlg_pop_tbl.h"
#include "link/floorplan/ui/plan_commands.h"
#include "link/floorplan/ui/plan_menu.h"
#include "link/floorplan/ui/plan_view_context.h"
#include "link/floorplan/ui/plan_window_actions.h"
#include "platform/profile.h"
#include "shell/client_app.h"
#include "shell/frame/command_ids.h"
#include "shell/settings/language_id.h"
#include "shell/login/login_accounts.h"
#include "shell/frame/ui/main_frame.h"
#include "shell/frame/ui/numbered_doc_template.h"

#include <wx/docview.h>
#include <wx/image.h>
#include <wx/module.h>

#include <cstdio>
#include <cstring>

namespace vigil {

namespace {

// The byte of the access levels that the plan editor's level must reach (the further
// functions of operation group 0).
constexpr int kPlanEditAccessByte = 2;

// The user name the program gives the server on its own requests.
const wxString kPlanLinkUser = "tarvo";

wxString ProfileFolder(const char* key) { return AppProfile().GetProfileString("Files", key); }

}  // namespace

wxDocTemplate* MakeFloorPlanTemplate(wxDocManager& manager) {
  // Background pictures come in every format the toolkit reads.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxInitAllImageHandlers();
  // Lives as long as the program: every plan object reads its states through it.
  static PlanLink link;
  link.table = g_pAreaNodeTable;
  link.serverFolder = [] { return ProfileFolder("Server"); };
  link.askServer = [](int area, int node, int first, int last) {
    CJsonClient& client = theServerLink().m_jsonClient;
    return client.RequestIoStates(kPlanLinkUser, area, static_cast<uint8_t>(node), static_cast<uint16_t>(first),
                                  static_cast<uint16_t>(last)) == 1 &&
           client.ApplyReply() > 0;
  };
  // The objects' commands: through the program's server link, with the sounds and
  // messages of the desktop; jumps bring plans up, tool buttons run the main window's
  // commands.
  static PlanPointFeedback feedback;
  static PlanWindows windows([] { return theApp().m_pPicDocTemplate; },
                             []() -> wxWindow* { return theApp().MainFrame(); });
  static PlanObjectCommands commands([] {
    return PointCommandContext{theServerLink().m_jsonClient, *g_pAreaNodeTable, kPlanLinkUser, ProfileFolder("Server"),
                               feedback, windows};
  });
  PlanViewContext context;
  context.link = &link;
  context.commands = &commands;
  context.profile = &AppProfile();
  context.dataFolder = [] { return ProfileFolder("Path"); };
  context.pictureFolder = [] { return ProfileFolder("PopGra"); };
  context.parentFrame = []() -> wxMDIParentFrame* { return theApp().MainFrame(); };
  context.mayEditPlans = [] {
    return g_login.Level(g_login.m_nCurUser) >= theApp().m_accessLevels[kPlanEditAccessByte];
  };
  context.chineseSystem = IsChineseSystemLanguage();
  context.menuBar = &BuildPlanMenuBar;
  SetPlanViewContext(std::move(context));
  g_popGraRec.Load(ProfileFolder("PopGra"));
  // New plans are "VigilClient1", "VigilClient2", ...; plan files are "Picture" files.
  return new NumberedDocTemplate(&manager, "VigilClient", "Picture", "*.pic", "pic", "CClientDoc", "CClientView",
                                 CLASSINFO(CClientDoc), CLASSINFO(CClientView));
}

namespace {

// At the program's end the pop-up picture table is written when it changed since it was
// last saved (its editor closed other than through its exit button). The windows are
// gone by then, so a table that cannot be written is told on standard error.
class PopupTableAtExit : public wxModule {
 public:
  bool OnInit() override { return true; }
  void OnExit() override {
    if (const int error = g_popGraRec.SaveChanges(); error != 0)
      std::fprintf(stderr, "%s: %s\n", g_popGraRec.Path().utf8_str().data(), std::strerror(error));
  }

 private:
  wxDECLARE_DYNAMIC_CLASS(PopupTableAtExit);
};

wxIMPLEMENT_DYNAMIC_CLASS(PopupTableAtExit, wxModule);

}  // namespace

void RegisterFloorPlanWindows() { CClientApp::SetPlanTemplateFactory(&MakeFloorPlanTemplate); }

void BindFloorPlanCommands(CMainFrame& frame) {
  frame.Bind(wxEVT_MENU, [&frame](wxCommandEvent&) {
    if (wxDocTemplate* plans = theApp().m_pPicDocTemplate)
      ChooseAndOpenFloorPlan(&frame, *plans, ProfileFolder("Path"));
  }, ID_FILE_OPEN_PLAN);
  frame.Bind(wxEVT_MENU, [](wxCommandEvent&) {
    if (wxDocTemplate* plans = theApp().m_pPicDocTemplate) NewFloorPlan(*plans);
  }, ID_FILE_NEW_PLAN);
  frame.Bind(wxEVT_MENU, [&frame](wxCommandEvent&) {
    CDlgPopTbl editor(&frame, g_popGraRec);
    editor.ShowModal();
  }, ID_POPUP_PICTURE_TABLE);
}

}  // namespace vigil
