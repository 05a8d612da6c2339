#pragma once
// A floor-plan window under Xvfb: plans opened through their template in child frames of
// an MDI frame, their objects bound to points of a stand-in server (area 0, node 1, a
// door controller of family 0) whose words the test sets, symbol pictures in their own
// colours, and the colour of a symbol read off the screen.
#include "bmp_builder.h"
#include "gui_test_support.h"
#include "link/floorplan/plan_point_commands.h"
#include "link/floorplan/ui/client_doc.h"
#include "link/floorplan/ui/client_view.h"
#include "link/floorplan/ui/dlg_edit_pic.h"
#include "link/floorplan/ui/plan_commands.h"
#include "link/floorplan/ui/plan_menu.h"
#include "link/floorplan/ui/plan_view_context.h"
#include "link_fixture.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/docmdi.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <cmath>
#include <functional>

namespace vigil::test {

using widgets::test::CaptureWindow;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;
using widgets::test::WaitUntil;

// Area 0: node 1, an I/O and door controller of family 0 whose door 1 is closed.
inline const char* kPlanNetwork = R"({"areas": [
  {"area": 0, "name": "Lobby", "nodes": [{"node": 1, "family": 0, "name": "Panel", "points": {"0": 0}}]}]})";

constexpr uint32_t kDoorOpen = 0x04;

// Symbol colours by picture: 0 closed (grey), 1 to 3 the blinking open door.
const uint32_t kSymbolColours[] = {0x808080, 0xE02020, 0xF0D000, 0x20C040};

class RecordingCommands : public PlanPointCommands {
 public:
  std::optional<uint32_t> Execute(CPopIORec& object, int commandId) override {
    sent.push_back({object.m_nNode, commandId});
    return std::nullopt;
  }
  std::vector<std::pair<int, int>> sent;
};

class PlanView : public LinkFixture {
 protected:
  void SetUp() override {
    StartSim(kPlanNetwork);
    ASSERT_EQ(client->ConnectAndLoadNetwork(false), 1);
    ASSERT_EQ(::mkdir(dir.File("PopGra").c_str(), 0755), 0);
    for (int i = 0; i < 4; ++i) WriteSymbol(i);
    wxImage back(200, 150);
    back.SetRGB(wxRect(0, 0, 200, 150), 30, 60, 120);
    ASSERT_TRUE(back.SaveFile(wxString::FromUTF8(dir.File("back.png")), wxBITMAP_TYPE_PNG));

    link.table = &guarded->table;
    link.askServer = [this](int area, int node, int first, int last) {
      ++asks;
      return client->RequestIoStates("tarvo", area, uint8_t(node), uint16_t(first), uint16_t(last)) == 1 &&
             client->ApplyReply() > 0;
    };
    manager = new wxDocManager;
    frame = new wxDocMDIParentFrame(manager, nullptr, wxID_ANY, "Plans", wxPoint(0, 0), wxSize(700, 560));
    frame->Show();
    planTemplate = new wxDocTemplate(manager, "Floor plane layout", "*.pic", "", "pic", "CClientDoc", "CClientView",
                      CLASSINFO(CClientDoc), CLASSINFO(CClientView));
    PlanViewContext context;
    context.link = &link;
    context.commands = &commands;
    context.profile = &profile;
    const wxString data = wxString::FromUTF8(dir.Path() + "/");
    context.dataFolder = [data] { return data; };
    context.pictureFolder = [data] { return data + "PopGra/"; };
    context.parentFrame = [this] { return frame; };
    context.menuBar = [] {
      // The program's command ids lie above the range that the toolkit's checks accept
      // (release builds, as the program is, do not check them).
      const wxAssertHandler_t checks = wxSetAssertHandler(nullptr);
      wxMenuBar* bar = BuildPlanMenuBar();
      wxSetAssertHandler(checks);
      return bar;
    };
    SetPlanViewContext(std::move(context));
  }

  void TearDown() override {
    if (elsewhere) elsewhere->Destroy();
    // Changes of a test are dropped, not offered for saving.
    for (wxDocument* doc : manager->GetDocumentsVector()) doc->Modify(false);
    manager->CloseDocuments(true);
    // The frame goes at the next idle time and still reaches the manager until then: the
    // manager is deleted only once the frame is gone, or the next test's events find it.
    wxWeakRef<wxDocMDIParentFrame> closing(frame);
    if (frame) frame->Destroy();
    EXPECT_TRUE(WaitUntil([&closing] {
      wxTheApp->ProcessIdle();
      return !closing;
    }));
    widgets::test::DispatchPending();
    delete manager;
    SetPlanViewContext({});
  }

  // A 16 x 12 picture in its colour with a black frame of 2 pixels (transparent).
  void WriteSymbol(int index) {
    widgets::test::BmpSpec spec;
    spec.width = 16;
    spec.height = 12;
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 16; ++x) {
        const bool frameArea = x < 2 || y < 2 || x >= 14 || y >= 10;
        const uint32_t c = frameArea ? 0 : kSymbolColours[index];
        spec.pixels += char(c & 0xFF);
        spec.pixels += char((c >> 8) & 0xFF);
        spec.pixels += char((c >> 16) & 0xFF);
      }
    }
    WriteFileBytes(dir.File("PopGra/Door_A_M" + std::to_string(index) + ".bmp"), widgets::test::BuildBmp(spec));
  }

  std::unique_ptr<CPopIORec> Door(uint16_t x, uint16_t y, int point = 1) {
    auto door = std::make_unique<CPopIORec>();
    door->m_nNode = 1;
    door->m_nKind = kPlanReader;
    door->m_nPoint = uint32_t(point);
    door->m_strName = "Door_A_M";
    door->m_strLabel = "Door 1";
    door->m_color = {255, 255, 255, 0};
    door->m_pos = {x, y, x, uint16_t(y + 14), x, y};
    return door;
  }

  // Opens the plan; its window has the keyboard, as a plan the operator works in.
  // `opened` is called with the view before any event reaches it.
  CClientView* Open(PlanContent& plan, const std::string& name,
                    const std::function<void(CClientView&)>& opened = {}) {
    const wxString path = wxString::FromUTF8(dir.File(name));
    EXPECT_EQ(WritePlanFile(path, plan), 0);
    wxDocument* doc = OpenFloorPlan(*planTemplate, path);
    if (!doc) return nullptr;
    auto* view = wxDynamicCast(doc->GetFirstView(), CClientView);
    if (view) {
      if (opened) opened(*view);
      view->Activate(true);
      GiveKeyboardTo(view->Canvas());
    }
    return view;
  }

  // Runs the object editor of a new plan through the plan's edit command, with `inEditor`
  // run while it is open; an editor still open after it is ended. The plan's view, or
  // nothing when no plan opened or no editor came up.
  CClientView* EditNewPlan(const std::function<void(CDlgEditPic&)>& inEditor) {
    wxDocument* doc = manager->CreateDocument(wxString(), wxDOC_NEW);
    auto* view = doc ? wxDynamicCast(doc->GetFirstView(), CClientView) : nullptr;
    if (!view) return nullptr;
    view->Activate(true);
    bool ran = false;
    wxTheApp->CallAfter([&] {
      CDlgEditPic* dialog = nullptr;
      for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<CDlgEditPic*>(w)) dialog = d;
      if (!dialog) return;
      ran = true;
      inEditor(*dialog);
      if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    });
    view->EditPlan();
    return ran ? view : nullptr;
  }

  // The editor's exit button, clicked.
  static void ClickEditorExit(CDlgEditPic& dialog) {
    wxCommandEvent click(wxEVT_BUTTON, CDlgEditPic::IDC_EXIT);
    click.SetEventObject(wxWindow::FindWindowById(CDlgEditPic::IDC_EXIT, &dialog));
    dialog.ProcessWindowEvent(click);
  }

  // Gives `window` the keyboard focus: the pointer goes over it (the keyboard follows the
  // pointer on a desktop without a window manager), then the focus.
  void GiveKeyboardTo(wxWindow* window) {
    wxUIActionSimulator().MouseMove(window->GetScreenRect().GetPosition() + wxPoint(2, 2));
    window->SetFocus();
    EXPECT_TRUE(WaitUntil([window] { return wxWindow::FindFocus() == window; }));
  }

  // Gives the keyboard to a text field of another window beside the plans.
  void TakeKeyboardAway() {
    if (!elsewhere) {
      elsewhere = new wxFrame(nullptr, wxID_ANY, "Elsewhere", wxPoint(720, 0), wxSize(300, 120));
      elsewhereText = new wxTextCtrl(elsewhere, wxID_ANY);
      elsewhere->Show();
      EXPECT_TRUE(WaitForPaint({elsewhere}));
    }
    GiveKeyboardTo(elsewhereText);
  }

  // The colour at the middle of an object's symbol on the screen, after the next paint
  // (asked for with `refresh`, else one that the view's ticks ask for).
  uint32_t SymbolColour(CClientView* view, const CPopIORec& object, const std::string& screenshot,
                        bool refresh) {
    EXPECT_TRUE(WaitForPaint({view->Canvas()}, refresh));
    const wxBitmap shot = CaptureWindow(view->Canvas());
    SaveScreenshot(shot, screenshot);
    const wxImage image = shot.ConvertToImage();
    const widgets::Rect r = object.GetSymbolRect();
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    return uint32_t(image.GetRed(x, y)) << 16 | uint32_t(image.GetGreen(x, y)) << 8 | image.GetBlue(x, y);
  }

  // Sets door 1's word in the stand-in through a link of its own, as a controller would.
  void SetDoorInStandIn(uint32_t word) {
    auto other = std::make_unique<GuardedTable>();
    other->table.area[0].IOSta[1][0] = word;
    CJsonClient writer(state, FastTimings());
    writer.SetNetworkTable(&other->table);
    writer.SetProfile(&profile);
    ASSERT_EQ(writer.SendIoStates("tarvo", 0, 1, 0, 0), 1);
  }

  PlanLink link;
  RecordingCommands commands;
  int asks = 0;
  wxDocManager* manager = nullptr;
  wxDocTemplate* planTemplate = nullptr;
  wxDocMDIParentFrame* frame = nullptr;
  wxFrame* elsewhere = nullptr;
  wxTextCtrl* elsewhereText = nullptr;
};

}  // namespace vigil::test
