// The commands of plan objects as the program joins them: the plan view's double click
// through the object commands to the stand-in (the frame on the wire, the stand-in's
// door, the symbol on the screen), a refused command that changes nothing, jump objects
// that bring their plans up, tool buttons that run the main window's commands, and the
// plan of a live event brought up by the pop-up picture table.
#include "link/floorplan/points/plan_object_commands.h"
#include "link/floorplan/points/ui/plan_point_feedback.h"
#include "link/floorplan/pop_gra_rec.h"
#include "link/floorplan/ui/plan_window_actions.h"
#include "link/floorplan/ui/plan_windows.h"
#include "beep_recorder.h"
#include "plan_view_fixture.h"

#include <gtest/gtest.h>

namespace vigil::test {
namespace {

class PlanObjectCommandsView : public PlanView {
 protected:
  void SetUp() override {
    PlanView::SetUp();
    if (HasFatalFailure()) return;
    PlanViewContext context = GetPlanViewContext();
    context.commands = &objectCommands;
    SetPlanViewContext(std::move(context));
    frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { mainCommands.push_back(event.GetId()); });
  }

  std::vector<std::string> Frames() const { return sim->LogLines("FRAME "); }
  // One door of the stand-in's node 1: "open/armed/.../last command".
  std::string StandInDoor(int door) {
    const std::string key = "rdr" + std::to_string(door) + "=";
    const std::string text = " " + sim->Control("NODE 0 1") + " ";
    const size_t at = text.find(" " + key);
    if (at == std::string::npos) return {};
    const size_t from = at + key.size() + 1;
    return text.substr(from, text.find(' ', from) - from);
  }
  void DoubleClick(CClientView* view, const CPopIORec& object) {
    const widgets::Rect r = object.GetSymbolRect();
    wxMouseEvent event(wxEVT_LEFT_DCLICK);
    event.SetPosition(wxPoint(r.left + 2, r.top + 2));
    event.m_leftDown = true;
    event.SetEventObject(view->Canvas());
    view->Canvas()->GetEventHandler()->ProcessEvent(event);
  }
  std::unique_ptr<CPopIORec> Jump(uint16_t x, const wxString& plan) {
    auto jump = Door(x, 90);
    jump->m_nKind = kPlanFloorPlan;
    jump->m_strNote = plan;
    jump->m_strLabel = plan;
    return jump;
  }
  size_t OpenPlans() const {
    size_t count = 0;
    for (wxDocument* doc : manager->GetDocumentsVector()) count += doc->GetDocumentTemplate() == planTemplate;
    return count;
  }
  wxDocument* Plan(const std::string& name) {
    for (wxDocument* doc : manager->GetDocumentsVector()) {
      if (doc->GetUserReadableName() == name) return doc;
    }
    return nullptr;
  }
  wxDocument* CurrentPlan() const {
    wxView* view = manager->GetCurrentView();
    return view ? view->GetDocument() : nullptr;
  }

  BeepRecorder beeps;
  PlanPointFeedback feedback;  // the program's: the sounds are beeps
  PlanWindows windows{[this] { return planTemplate; }, [this]() -> wxWindow* { return frame; }};
  PlanObjectCommands objectCommands{[this] {
    return PointCommandContext{*client, guarded->table, "tarvo", wxString::FromUTF8(dir.Path() + "/"), feedback,
                               windows};
  }};
  std::vector<int> mainCommands;
};

TEST_F(PlanObjectCommandsView, DoubleClickOpensTheDoorAndARefusedCommandChangesNothing) {
  PlanContent plan;
  plan.picture = "back.png";
  plan.objects.push_back(Door(40, 30, 2));
  plan.objects.back()->m_strLabel = "Door 2";
  plan.objects.push_back(Door(100, 30, 3));
  plan.objects.back()->m_strLabel = "Door 3";
  CClientView* view = Open(plan, "Default.pic");
  ASSERT_NE(view, nullptr);
  CPopIORec& door = *view->Document()->Objects().at(0);
  CPopIORec& refused = *view->Document()->Objects().at(1);
  ASSERT_TRUE(WaitUntil([&] { return view->IsLiveMode(); }));
  ASSERT_EQ(door.m_nState, 0u);
  EXPECT_EQ(SymbolColour(view, door, "floorplan_command_door_closed", true), kSymbolColours[0]);

  // The family-0 door frame of door 2 goes out, the door opens, the symbol blinks.
  DoubleClick(view, door);
  const std::vector<std::string> frames = Frames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back(), "A006012303022184");
  EXPECT_EQ(StandInDoor(2), "1/0/0/132") << "door 2 open, momentarily";
  EXPECT_EQ(door.m_nState, 0x20u);
  EXPECT_EQ(beeps.Sounds(), std::vector<std::string>{"Beep(3000, 20)"});
  const uint32_t open = SymbolColour(view, door, "floorplan_command_door_open", true);
  EXPECT_NE(std::find(std::begin(kSymbolColours) + 1, std::end(kSymbolColours), open), std::end(kSymbolColours))
      << std::hex << open;

  // The controller refuses door 3's command (a reply with another status): the frame
  // went out, the object's state and its symbol stay as they were. The view stops
  // refreshing meanwhile, so that the refusal meets the command and not a state request.
  TakeKeyboardAway();
  ASSERT_EQ(sim->Control("MISBEHAVE status 0"), "OK");
  beeps.Clear();
  const size_t before = Frames().size();
  DoubleClick(view, refused);
  ASSERT_EQ(Frames().size(), before + 1);
  EXPECT_EQ(Frames().back(), "A006012303032184");
  EXPECT_EQ(refused.m_nState, 0u);
  EXPECT_EQ(guarded->table.area[0].IOSta[1][2], 0u) << "the cached word is left alone";
  EXPECT_EQ(beeps.Sounds(), std::vector<std::string>{"Beep(1500, 1200) Pause(500) Beep(1000, 500)"});
  EXPECT_EQ(SymbolColour(view, refused, "floorplan_command_refused", true), kSymbolColours[0]);
}

TEST_F(PlanObjectCommandsView, JumpsBringTheirPlansUpAndToolButtonsRunTheMainCommands) {
  PlanContent second;
  second.picture = "back.png";
  second.objects.push_back(Jump(40, "DEFAULT.PIC"));  // an open plan matches without regard to case
  ASSERT_EQ(WritePlanFile(wxString::FromUTF8(dir.File("Second.pic")), second), 0);
  PlanContent first;
  first.picture = "back.png";
  first.objects.push_back(Jump(40, "Second.pic"));
  auto tool = Door(80, 90);
  tool->m_nKind = kPlanDialog;
  tool->m_nSubKind = 3;
  tool->m_strLabel = "Zones";
  first.objects.push_back(std::move(tool));
  CClientView* view = Open(first, "Default.pic");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return view->IsLiveMode(); }));

  DoubleClick(view, *view->Document()->Objects().at(0));
  wxDocument* jumped = Plan("Second.pic");
  ASSERT_NE(jumped, nullptr);
  EXPECT_EQ(CurrentPlan(), jumped);
  EXPECT_EQ(OpenPlans(), 2u);
  auto* secondView = wxDynamicCast(jumped->GetFirstView(), CClientView);
  ASSERT_NE(secondView, nullptr);
  ASSERT_TRUE(WaitForPaint({secondView->Canvas()}));
  SaveScreenshot(CaptureWindow(frame), "floorplan_jump");

  // The jump back finds the first plan open and puts it in front.
  ASSERT_TRUE(WaitUntil([&] { return secondView->IsLiveMode(); }));
  DoubleClick(secondView, *secondView->Document()->Objects().at(0));
  EXPECT_EQ(CurrentPlan(), view->Document());
  EXPECT_EQ(OpenPlans(), 2u);

  // A tool button's command reaches the main window once the click has been handled.
  DoubleClick(view, *view->Document()->Objects().at(1));
  EXPECT_TRUE(mainCommands.empty());
  ASSERT_TRUE(WaitUntil([&] { return !mainCommands.empty(); }));
  EXPECT_EQ(mainCommands, std::vector<int>{33007});
  EXPECT_TRUE(beeps.Sounds().empty()) << "jumps and tool buttons make no sound";
}

TEST_F(PlanObjectCommandsView, TheOldestOfNinePlansMakesRoomAfterTheJumpFromItIsHandled) {
  PlanContent plan;
  plan.picture = "back.png";
  for (int i = 2; i <= 9; ++i) ASSERT_EQ(WritePlanFile(wxString::FromUTF8(dir.File("P" + std::to_string(i) + ".pic")), plan), 0);
  ASSERT_EQ(WritePlanFile(wxString::FromUTF8(dir.File("P10.pic")), plan), 0);
  plan.objects.push_back(Jump(40, "P10.pic"));
  CClientView* oldest = Open(plan, "P1.pic");
  ASSERT_NE(oldest, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return oldest->IsLiveMode(); }));
  for (int i = 2; i <= 9; ++i) ASSERT_NE(OpenFloorPlan(*planTemplate, "P" + std::to_string(i) + ".pic"), nullptr);
  ASSERT_EQ(OpenPlans(), 9u);

  // A plan that does not open takes no plan's place.
  messages.Clear();
  EXPECT_EQ(BringUpPlan(*planTemplate, "Missing.pic", PlanMatch::File), nullptr);
  widgets::test::DispatchPending();
  EXPECT_EQ(OpenPlans(), 9u);

  // The jump comes from the oldest plan itself: it closes after the click was handled.
  CClientDoc* oldestDoc = oldest->Document();
  DoubleClick(oldest, *oldestDoc->Objects().at(0));
  ASSERT_NE(Plan("P10.pic"), nullptr);
  EXPECT_EQ(OpenPlans(), 10u) << "the oldest is still open while its click is handled";
  ASSERT_TRUE(WaitUntil([&] { return OpenPlans() == 9u; }));
  EXPECT_EQ(Plan("P1.pic"), nullptr);
  EXPECT_NE(Plan("P2.pic"), nullptr);
}

TEST_F(PlanObjectCommandsView, AnEventOfAPointOnAPlanBringsThatPlanUp) {
  auto rules = std::make_unique<CPopGraRec>();
  CPopGraRec& table = *rules;
  ASSERT_TRUE(table.Load(wxString::FromUTF8(dir.File("PopGra") + "/")));
  PopGraEntry rule;
  rule.area = 0;
  rule.node = 1;
  rule.point = 2;
  rule.mask = 0x80;
  rule.plan = "Gate.pic";
  ASSERT_TRUE(table.AddEntry(0, rule));
  rule.point = 4;
  rule.plan = "GATE.PIC";  // an open plan's title matches without regard to case
  ASSERT_TRUE(table.AddEntry(1, rule));
  PlanContent plan;
  plan.picture = "back.png";
  plan.objects.push_back(Door(40, 30, 2));
  ASSERT_EQ(WritePlanFile(wxString::FromUTF8(dir.File("Gate.pic")), plan), 0);
  ASSERT_NE(Open(plan, "Other.pic"), nullptr);

  // Another point, or another class of event: nothing comes up.
  ShowEventPlan(*planTemplate, table, 0, 1, 3, 0x80);
  ShowEventPlan(*planTemplate, table, 0, 1, 2, 0x100);
  EXPECT_EQ(OpenPlans(), 1u);

  ShowEventPlan(*planTemplate, table, 0, 1, 2, 0x80);
  wxDocument* gate = Plan("Gate.pic");
  ASSERT_NE(gate, nullptr) << "the rule's plan opens from the data folder";
  EXPECT_EQ(CurrentPlan(), gate);

  // Open already: it comes to the front again, by its title.
  for (const uint32_t point : {2u, 4u}) {
    ASSERT_NE(OpenFloorPlan(*planTemplate, "Other.pic"), nullptr);
    EXPECT_NE(CurrentPlan(), gate);
    ShowEventPlan(*planTemplate, table, 0, 1, point, 0x80);
    EXPECT_EQ(CurrentPlan(), gate) << point;
    EXPECT_EQ(OpenPlans(), 2u);
  }
}

}  // namespace
}  // namespace vigil::test
