// The floor-plan window under Xvfb: a plan opened through its template in a child frame
// of an MDI frame, its door symbol bound to a point of the stand-in server. The point
// changes in the stand-in and the symbol follows and blinks (screenshots); a plan
// without a picture is shown at scale 1; dragging in edit mode moves the stored
// positions in picture pixels; a double click in live mode commands the object; a plan
// of 500 objects refreshes on its ticks; the plan prints on the print set-up's paper.
#include "file_print_factory.h"
#include "link/floorplan/ui/plan_menu.h"
#include "link/floorplan/ui/plan_printout.h"
#include "beep_recorder.h"
#include "plan_archive_builder.h"
#include "plan_view_fixture.h"
#include "shell/frame/print_settings.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/graphics.h>
#include <wx/modalhook.h>
#include <wx/prntbase.h>
#include <wx/radiobut.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>

#include <cstring>
#include <memory>
#include <set>

namespace vigil::test {
namespace {

TEST_F(PlanView, OpeningReportsDamagedPlansAndMissingPictures) {
  PlanContent plan;
  plan.picture = "back.png";
  plan.objects.push_back(Door(40, 30));
  plan.objects.push_back(Door(80, 30, 2));
  CClientView* view = Open(plan, "Two.pic");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(OpenFloorPlan(*planTemplate, wxString::FromUTF8(dir.File("Two.pic"))), view->Document())
      << "an open plan is brought forward, not opened twice";
  EXPECT_EQ(manager->GetDocumentsVector().size(), 1u);
  // The plan window's menus carry the plan's own commands.
  auto* planFrame = wxDynamicCast(view->GetFrame(), wxFrame);
  ASSERT_NE(planFrame, nullptr);
  ASSERT_NE(planFrame->GetMenuBar(), nullptr);
  for (const int id : {57603, 57604, 57602, 33003, 33046, 33014, 57607, 57609})
    EXPECT_NE(planFrame->GetMenuBar()->FindItem(id), nullptr) << id;

  // A plan cut inside its second object opens with the first, says so, and the file
  // stays as it was.
  const std::string whole = ReadFileBytes(dir.File("Two.pic"));
  const std::string cut = whole.substr(0, 128 + 348 + 100);
  WriteFileBytes(dir.File("Cut.pic"), cut);
  messages.Clear();
  wxDocument* doc = OpenFloorPlan(*planTemplate, "Cut.pic");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(wxDynamicCast(doc, CClientDoc)->Objects().size(), 1u);
  ASSERT_EQ(messages.Texts().size(), 1u) << ::testing::PrintToString(messages.Texts());
  EXPECT_NE(messages.Texts()[0].find("1 of its 2 objects"), std::string::npos) << messages.Texts()[0];
  EXPECT_EQ(ReadFileBytes(dir.File("Cut.pic")), cut);

  // A file that is no plan is refused by name.
  WriteFileBytes(dir.File("Other.pic"), "not a plan");
  messages.Clear();
  EXPECT_EQ(OpenFloorPlan(*planTemplate, "Other.pic"), nullptr);
  ASSERT_EQ(messages.Texts().size(), 1u) << ::testing::PrintToString(messages.Texts());
  EXPECT_NE(messages.Texts()[0].find("is not a floor plan file"), std::string::npos);

  // A plan whose picture is missing does not open; Yes means the question is not asked
  // again until a picture loads.
  plan.picture = "gone.jpg";
  ASSERT_EQ(WritePlanFile(wxString::FromUTF8(dir.File("NoPicture.pic")), plan), 0);
  messages.Clear();
  messages.QueueAnswer(IDYES);
  EXPECT_EQ(OpenFloorPlan(*planTemplate, "NoPicture.pic"), nullptr);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Cann't open File: gone.jpg !, Skip this Next Time ?"});
  EXPECT_EQ(profile.GetProfileInt("Settings", "SKIP_JPG_FILE", 0), 1);
  EXPECT_EQ(OpenFloorPlan(*planTemplate, "NoPicture.pic"), nullptr);
  EXPECT_EQ(messages.Texts().size(), 1u);
  EXPECT_EQ(manager->GetDocumentsVector().size(), 2u) << "the refused plans left no document behind";
}

// A plan of the older form opens (no message) and is saved in the current form. "Save
// as" is offered only while the plan has unsaved changes.
TEST_F(PlanView, OlderPlanOpensAndSaveAsWaitsForAChange) {
  PlanArchiveBuilder archive;
  archive.Narrow("back.png");
  archive.Word(1);
  archive.NewClass();
  ArchivedObject door;
  door.name = "Door_A_M";
  door.label = "Old door";
  door.kind = kPlanReader;
  archive.Fields(door);
  WriteFileBytes(dir.File("Old.pic"), archive.bytes);
  messages.Clear();
  wxDocument* doc = OpenFloorPlan(*planTemplate, "Old.pic");
  ASSERT_NE(doc, nullptr) << ::testing::PrintToString(messages.Texts());
  EXPECT_TRUE(messages.Texts().empty()) << ::testing::PrintToString(messages.Texts());
  auto* plan = wxDynamicCast(doc, CClientDoc);
  ASSERT_EQ(plan->Objects().size(), 1u);
  EXPECT_EQ(plan->Objects()[0]->m_strLabel, "Old door");
  auto* view = wxDynamicCast(doc->GetFirstView(), CClientView);
  ASSERT_NE(view, nullptr);
  view->Activate(true);
  auto* planFrame = wxDynamicCast(view->GetFrame(), wxFrame);
  ASSERT_NE(planFrame, nullptr);
  const auto saveAsOffered = [planFrame] {
    wxUpdateUIEvent update(57604);  // the menu's save as, which the framework knows as its own
    update.SetEventObject(planFrame);
    planFrame->ProcessWindowEvent(update);
    return update.GetSetEnabled() && update.GetEnabled();
  };
  EXPECT_FALSE(saveAsOffered()) << "an unchanged plan";
  doc->Modify(true);
  EXPECT_TRUE(saveAsOffered()) << "a changed plan";
  ASSERT_TRUE(doc->OnSaveDocument(doc->GetFilename()));
  EXPECT_FALSE(saveAsOffered()) << "a saved plan";
  EXPECT_EQ(ReadFileBytes(dir.File("Old.pic")).substr(0, 2), std::string("\x05\x21", 2));
  // The menu's close, which the framework knows as its own, closes the saved plan.
  const size_t open = manager->GetDocumentsVector().size();
  wxCommandEvent close(wxEVT_MENU, 57602);
  close.SetEventObject(planFrame);
  planFrame->ProcessWindowEvent(close);
  EXPECT_EQ(manager->GetDocumentsVector().size(), open - 1);
}

TEST_F(PlanView, DoorSymbolFollowsTheStandInAndBlinks) {
  PlanContent plan;
  plan.picture = "back.png";
  plan.objects.push_back(Door(40, 30));
  CClientView* view = Open(plan, "Default.pic");
  ASSERT_NE(view, nullptr);
  CPopIORec& door = *view->Document()->Objects().at(0);
  ASSERT_TRUE(WaitUntil([&] { return view->RefreshTicks() >= 1; }));
  EXPECT_TRUE(view->IsLiveMode());
  EXPECT_EQ(door.m_nImages, 4);
  EXPECT_GT(view->ScaleX(), 1.0f);
  EXPECT_EQ(SymbolColour(view, door, "floorplan_door_closed", true), kSymbolColours[0]);

  SetDoorInStandIn(kDoorOpen);
  // The cached word is known, so the change arrives with the next forced refresh.
  ASSERT_TRUE(WaitUntil([&] { return door.m_nState == kDoorOpen; }));
  const uint32_t first = SymbolColour(view, door, "floorplan_door_open_1", false);
  const long ticks = view->RefreshTicks();
  ASSERT_TRUE(WaitUntil([&] { return view->RefreshTicks() > ticks; }));
  const uint32_t second = SymbolColour(view, door, "floorplan_door_open_2", false);
  const std::vector<uint32_t> blinking(std::begin(kSymbolColours) + 1, std::end(kSymbolColours));
  EXPECT_NE(std::find(blinking.begin(), blinking.end(), first), blinking.end()) << std::hex << first;
  EXPECT_NE(std::find(blinking.begin(), blinking.end(), second), blinking.end()) << std::hex << second;
  EXPECT_NE(first, second) << "the open door blinks";
  EXPECT_GE(asks, 1);
}

// A change of kind in the object editor selects the shown object's own sub-kind in the
// new kind's list, or the first where that list has no such entry: a card-present
// reader (sub-kind 2) shown as a digital point (which has two) and then as an intercom
// is the intercom's sub-kind 2. An object of node 0 is shown with node 1 and keeps it:
// what the form shows is what the plan holds and saves.
TEST_F(PlanView, EditorKeepsTheObjectsSubKindThroughKindChanges) {
  PlanContent plan;
  plan.picture = "back.png";
  plan.objects.push_back(Door(40, 30));
  plan.objects.back()->m_nSubKind = 2;
  plan.objects.back()->m_nNode = 0;
  CClientView* view = Open(plan, "Kinds.pic");
  ASSERT_NE(view, nullptr);
  CDlgEditPic dialog(frame, *view->Document(), wxString::FromUTF8(dir.File("PopGra") + "/"), false);
  EXPECT_EQ(dialog.ReadForm().node.Strip(wxString::both), "1");
  EXPECT_EQ(view->Document()->Objects()[0]->m_nNode, 1);
  auto* kind = wxDynamicCast(dialog.FindWindow(CDlgEditPic::IDC_KIND), wxChoice);
  auto* subKind = wxDynamicCast(dialog.FindWindow(CDlgEditPic::IDC_SUB_KIND), wxChoice);
  ASSERT_NE(kind, nullptr);
  ASSERT_NE(subKind, nullptr);
  ASSERT_EQ(kind->GetSelection(), kPlanReader);
  ASSERT_EQ(subKind->GetSelection(), 2);
  const struct {
    int kind;
    int subKind;
  } steps[] = {{kPlanDigitalIo, 0}, {kPlanInterphone, 2}, {kPlanAnalogIo, 0}, {kPlanReader, 2}};
  const auto choose = [kind](int chosenKind) {
    kind->SetSelection(chosenKind);
    wxCommandEvent chosen(wxEVT_CHOICE, CDlgEditPic::IDC_KIND);
    chosen.SetEventObject(kind);
    chosen.SetInt(chosenKind);
    kind->GetEventHandler()->ProcessEvent(chosen);
  };
  for (const auto& step : steps) {
    choose(step.kind);
    EXPECT_EQ(subKind->GetSelection(), step.subKind) << "kind " << step.kind;
  }
  // The same kind chosen again keeps the sub-kind the operator chose meanwhile.
  subKind->SetSelection(1);
  choose(kPlanReader);
  EXPECT_EQ(subKind->GetSelection(), 1);
  // After an update the shown object holds the sub-kind the update stored: another
  // kind, and the object's own again, list that one.
  dialog.SelectObject(0);
  subKind->SetSelection(1);
  ASSERT_TRUE(dialog.UpdateObject());
  ASSERT_EQ(view->Document()->Objects()[0]->m_nSubKind, 1);
  for (const int chosen : {kPlanInterphone, kPlanReader}) {
    choose(chosen);
    EXPECT_EQ(subKind->GetSelection(), 1) << "kind " << chosen << " after the update";
  }
}

// A symbol list that opens but holds no name leaves no symbol to choose: adding is
// refused with a message, and the exit still ends the editor.
TEST_F(PlanView, TheEditorEndsWithASymbolListWithoutNames) {
  WriteFileBytes(dir.File("PopGra/VigilSymbols.txt"), "x\r\n\r\n");
  bool ended = false;
  ASSERT_NE(EditNewPlan([&](CDlgEditPic& dialog) {
              messages.Clear();
              EXPECT_FALSE(dialog.AddObject());
              EXPECT_EQ(messages.Texts().size(), 1u);
              EXPECT_TRUE(WaitForPaint({&dialog}));
              SaveScreenshot(CaptureWindow(&dialog), "floorplan_object_editor_no_symbols");
              messages.Clear();
              ClickEditorExit(dialog);
              ended = !dialog.IsModal();
              EXPECT_TRUE(messages.Texts().empty());
            }),
            nullptr);
  EXPECT_TRUE(ended) << "the exit ends the editor";
}

// A label's font code gives the height of its characters (the em), in the plan's
// scale: code 0 is 12 pixels, code 4 28, not the height of a line of that size. The
// drawn label's rows of ink are compared with the same text in a font of each height.
TEST_F(PlanView, ALabelsFontCodeIsItsCharacterHeight) {
  const struct {
    int code;
    int em;
    wxColour colour;
  } labels[] = {{0, 12, wxColour(255, 0, 0)}, {4, 28, wxColour(0, 255, 0)}};
  PlanContent plan;
  plan.picture = "back.png";
  for (const auto& l : labels) {
    plan.objects.push_back(Door(10, uint16_t(10 + 60 * l.code / 4)));
    plan.objects.back()->m_nSize = uint16_t(l.code);
    plan.objects.back()->m_strLabel = "[|]";
    plan.objects.back()->m_color = {l.colour.Red(), l.colour.Green(), l.colour.Blue(), 0};
  }
  CClientView* view = Open(plan, "Heights.pic");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(WaitForPaint({view->Canvas()}, true));
  const wxBitmap shot = CaptureWindow(view->Canvas());
  SaveScreenshot(shot, "floorplan_label_heights");
  const wxImage image = shot.ConvertToImage();
  // Rows of `text` in `font` drawn as a label is drawn (over a see-through ground).
  const auto drawnRows = [](const wxFont& font) {
    wxImage text(400, 300);
    text.InitAlpha();
    std::memset(text.GetAlpha(), 0, size_t(400 * 300));
    {
      std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(text));
      gc->SetFont(font, *wxWHITE);
      gc->DrawText("[|]", 0, 0);
    }
    int first = -1, last = -1;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x)
        if (text.GetAlpha(x, y) > 127) {
          if (first < 0) first = y;
          last = y;
        }
    return first < 0 ? 0 : last - first + 1;
  };
  for (size_t i = 0; i < std::size(labels); ++i) {
    const auto& l = labels[i];
    const widgets::Rect r = view->Document()->Objects().at(i)->GetTextRect();
    int first = -1, last = -1;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, image.GetHeight()); ++y)
      for (int x = std::max(r.left, 0); x < std::min(r.right, image.GetWidth()); ++x) {
        const wxColour c(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
        const int own = l.code == 0 ? c.Red() : c.Green(), other = l.code == 0 ? c.Green() : c.Red();
        if (own > 128 && other < 100) {
          if (first < 0) first = y;
          last = y;
        }
      }
    const int rows = first < 0 ? 0 : last - first + 1;
    const double em = l.em * view->ScaleY();
    const int byEm = drawnRows(wxFont(wxFontInfo(em * 72.0 / 96.0).FaceName("Times New Roman")));
    const int byLine = drawnRows(wxFont(wxFontInfo(wxSize(0, int(em))).FaceName("Times New Roman")));
    ASSERT_NE(byEm, byLine) << "code " << l.code << " at scale " << view->ScaleY();
    EXPECT_LT(std::abs(rows - byEm), std::abs(rows - byLine))
        << "code " << l.code << ": " << rows << " rows; " << byEm << " for an em of " << em << ", " << byLine
        << " for a line of that height";
  }
}

// The analog value is written in the view's own font, whatever font the label drawn
// before it used; an object whose symbol draws nothing (a digital point of an unknown
// sub-kind) still shows its label.
TEST_F(PlanView, AnalogValueTakesTheViewsFontAndALabelStaysWithoutASymbol) {
  PlanContent plan;
  plan.picture = "back.png";
  plan.objects.push_back(Door(20, 20));
  plan.objects.back()->m_nSize = 4;  // a label 28 pixels high at scale 1
  plan.objects.back()->m_strLabel = "Big label";
  auto analog = Door(20, 80);
  analog->m_nKind = kPlanAnalogIo;
  analog->m_strLabel.clear();
  analog->m_color = {0, 255, 0, 0};
  plan.objects.push_back(std::move(analog));
  auto unknown = Door(120, 80);
  unknown->m_nKind = kPlanDigitalIo;
  unknown->m_nSubKind = 5;
  unknown->m_strLabel = "XXXX";
  unknown->m_color = {255, 0, 255, 0};
  plan.objects.push_back(std::move(unknown));
  CClientView* view = Open(plan, "Analog.pic");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(WaitForPaint({view->Canvas()}, true));
  const wxBitmap shot = CaptureWindow(view->Canvas());
  SaveScreenshot(shot, "floorplan_analog_value");
  const wxImage image = shot.ConvertToImage();
  // The rows that hold pixels of a colour (anti-aliased edges count when the colour
  // clearly leads).
  const auto rows = [&image](const widgets::Rect& r, auto is) {
    int first = -1, last = -1;
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, image.GetHeight()); ++y)
      for (int x = std::max(r.left, 0); x < std::min(r.right, image.GetWidth()); ++x)
        if (is(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y))) {
          if (first < 0) first = y;
          last = y;
        }
    return first < 0 ? 0 : last - first + 1;
  };
  const CPopIORec& value = *view->Document()->Objects().at(1);
  widgets::Rect textArea = value.GetTextRect();
  textArea.right = textArea.left + 400;
  textArea.bottom = textArea.top + 200;
  const int valueRows = rows(textArea, [](int r, int g, int b) { return g > 150 && r < 100 && b < 100; });
  EXPECT_GT(valueRows, 0) << "the value is written";
  EXPECT_LE(valueRows, view->Canvas()->GetCharHeight()) << "in the view's font, not the big label's";
  const CPopIORec& labelled = *view->Document()->Objects().at(2);
  EXPECT_GT(rows(labelled.GetTextRect(), [](int r, int g, int b) { return r > 150 && b > 150 && g < 100; }), 0)
      << "the label of an object without a symbol";
}

// Only the plan with the keyboard focus refreshes and blinks: while another window or a
// modal dialog has the keyboard, a tick does nothing and the timer goes on. The ticks
// are run here by hand.
TEST_F(PlanView, ATickRefreshesOnlyThePlanWithTheKeyboard) {
  PlanContent plan;
  plan.picture = "back.png";
  plan.objects.push_back(Door(40, 30));
  CClientView* view = Open(plan, "Focus.pic");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->HasKeyboardFocus());
  long ticks = view->RefreshTicks();
  view->OnTick();
  EXPECT_EQ(view->RefreshTicks(), ticks + 1) << "the plan has the keyboard";
  EXPECT_TRUE(view->IsLiveMode());

  TakeKeyboardAway();
  ASSERT_FALSE(view->HasKeyboardFocus());
  ticks = view->RefreshTicks();
  view->OnTick();
  EXPECT_EQ(view->RefreshTicks(), ticks) << "another window has the keyboard";
  EXPECT_TRUE(view->IsTimerRunning());

  // A click on the plan gives it the keyboard again.
  wxUIActionSimulator mouse;
  mouse.MouseMove(view->Canvas()->GetScreenRect().GetPosition() + wxPoint(150, 150));
  mouse.MouseClick();
  ASSERT_TRUE(WaitUntil([view] { return view->HasKeyboardFocus(); }));
  ticks = view->RefreshTicks();
  view->OnTick();
  EXPECT_EQ(view->RefreshTicks(), ticks + 1) << "the plan has the keyboard again";

  // A modal dialog over the plan window.
  GiveKeyboardTo(view->Canvas());
  bool checked = false;
  wxDialog dialog(frame, wxID_ANY, "Modal", wxPoint(40, 40), wxSize(200, 100));
  auto* field = new wxTextCtrl(&dialog, wxID_ANY);
  dialog.CallAfter([&] {
    GiveKeyboardTo(field);
    EXPECT_FALSE(view->HasKeyboardFocus());
    const long before = view->RefreshTicks();
    view->OnTick();
    EXPECT_EQ(view->RefreshTicks(), before) << "a modal dialog has the keyboard";
    EXPECT_TRUE(view->IsTimerRunning());
    checked = true;
    dialog.EndModal(wxID_OK);
  });
  dialog.ShowModal();
  EXPECT_TRUE(checked);
}

// The plan window's properties and clear-all items show their prompts in the main
// window's status bar while they are highlighted; the main window's text comes back
// when the menu closes.
TEST_F(PlanView, MenuItemsShowTheirPromptsInTheMainStatusBar) {
  wxStatusBar* status = frame->CreateStatusBar();
  status->SetStatusText("Ready");
  PlanContent plan;
  plan.picture = "back.png";
  CClientView* view = Open(plan, "Prompts.pic");
  ASSERT_NE(view, nullptr);
  wxMenuBar* bar = wxDynamicCast(view->GetFrame(), wxFrame)->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  const std::pair<int, const char*> prompts[] = {
      {kPlanPropertiesCommand, "設定顯示圖檔的內容"}, {kPlanClearAllCommand, "清除本圖所有的IO點"}};
  for (const auto& [id, prompt] : prompts) {
    wxMenu* menu = nullptr;
    ASSERT_NE(bar->FindItem(id, &menu), nullptr) << id;
    // What the toolkit sends as the item is highlighted, then as its menu closes.
    wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, id, menu);
    wxMenu::ProcessMenuEvent(menu, highlight, menu->GetWindow());
    EXPECT_EQ(status->GetStatusText().utf8_string(), prompt) << id;
    wxMenuEvent close(wxEVT_MENU_CLOSE, 0, menu);
    wxMenu::ProcessMenuEvent(menu, close, menu->GetWindow());
    EXPECT_EQ(status->GetStatusText(), "Ready");
  }
}

// Each tick draws every symbol again, whether its state changed or not: a mailbox with
// its door shut alternates its pictures 2 and 3 from tick to tick.
TEST_F(PlanView, EveryTickDrawsEverySymbolSoAShutMailboxAlternatesItsPair) {
  PlanContent plan;
  plan.picture = "back.png";
  plan.objects.push_back(Door(40, 30));
  plan.objects.back()->m_nKind = kPlanMailbox;
  CClientView* view = Open(plan, "Mailbox.pic");
  ASSERT_NE(view, nullptr);
  CPopIORec& box = *view->Document()->Objects().at(0);
  ASSERT_TRUE(WaitUntil([&] { return view->RefreshTicks() >= 1; }));
  ASSERT_EQ(box.m_nState & 0x09u, 0u) << "shut, no alarm";
  std::set<uint32_t> shown;
  for (int i = 0; i < 4; ++i) {
    const long ticks = view->RefreshTicks();
    ASSERT_TRUE(WaitUntil([&] { return view->RefreshTicks() > ticks; }));
    shown.insert(SymbolColour(view, box, "floorplan_mailbox_" + std::to_string(i), false));
  }
  EXPECT_EQ(shown, (std::set<uint32_t>{kSymbolColours[2], kSymbolColours[3]}));
}

TEST_F(PlanView, PlanWithoutPictureIsShownAtScaleOne) {
  wxDocument* doc = manager->CreateDocument(wxString(), wxDOC_NEW);
  ASSERT_NE(doc, nullptr);
  auto* view = wxDynamicCast(doc->GetFirstView(), CClientView);
  ASSERT_NE(view, nullptr);
  view->Activate(true);
  GiveKeyboardTo(view->Canvas());
  auto* plan = wxDynamicCast(doc, CClientDoc);
  EXPECT_EQ(plan->m_content.picture, "Vigilclient.jpg");
  EXPECT_FALSE(plan->HasBackground());
  ASSERT_TRUE(WaitForPaint({view->Canvas()}));
  EXPECT_EQ(view->ScaleX(), 1.0f);
  EXPECT_EQ(view->ScaleY(), 1.0f);
  // No objects: the first tick stops the timer, and the animation command restarts it.
  ASSERT_TRUE(WaitUntil([&] { return !view->IsTimerRunning(); }));
  EXPECT_FALSE(view->IsLiveMode());
  view->StartAnimation();
  EXPECT_TRUE(view->IsTimerRunning());
  SaveScreenshot(CaptureWindow(view->Canvas()), "floorplan_new_plan");
}

TEST_F(PlanView, DragInEditModeMovesThePositionsInPicturePixels) {
  PlanContent plan;
  plan.picture = "back.png";
  plan.objects.push_back(Door(40, 30));
  auto lift = Door(120, 30);
  lift->m_nKind = kPlanElevator;
  lift->m_nNode = 2;
  plan.objects.push_back(std::move(lift));
  auto intercom = Door(160, 30);
  intercom->m_nKind = kPlanInterphone;
  intercom->m_nNode = 3;
  plan.objects.push_back(std::move(intercom));
  // The plan's ticks are held until the keyboard has left it (X focus changes come when
  // they come): without the keyboard the plan does not tick, and it stays in edit mode.
  const auto holdTicks = std::make_shared<bool>(true);
  CClientView* view = Open(plan, "Drag.pic", [holdTicks](CClientView& opened) {
    opened.Bind(wxEVT_TIMER, [holdTicks](wxTimerEvent& event) { event.Skip(!*holdTicks); });
  });
  ASSERT_NE(view, nullptr);
  TakeKeyboardAway();
  *holdTicks = false;
  ASSERT_TRUE(WaitForPaint({view->Canvas()}));
  ASSERT_FALSE(view->IsLiveMode());
  CPopIORec& door = *view->Document()->Objects().at(0);
  const widgets::Rect r = door.GetSymbolRect();
  const int x = r.left + 3, y = r.top + 3;
  auto mouse = [&](wxEventType type, int mx, int my, bool down) {
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(mx, my));
    event.m_leftDown = down;
    event.SetEventObject(view->Canvas());
    view->Canvas()->GetEventHandler()->ProcessEvent(event);
  };
  // A double click in edit mode commands nothing.
  mouse(wxEVT_LEFT_DCLICK, x, y, true);
  EXPECT_TRUE(commands.sent.empty());
  mouse(wxEVT_LEFT_DOWN, x, y, true);
  EXPECT_EQ(view->Document()->m_pDragObject, &door);
  mouse(wxEVT_MOTION, x + 60, y + 30, true);
  mouse(wxEVT_MOTION, x + 100, y + 50, true);
  ASSERT_TRUE(WaitForPaint({view->Canvas()}, false));
  SaveScreenshot(CaptureWindow(view->Canvas()), "floorplan_dragging");
  mouse(wxEVT_LEFT_UP, x + 100, y + 50, false);
  EXPECT_EQ(view->Document()->m_pDragObject, nullptr);
  EXPECT_TRUE(view->Document()->IsModified());
  const int dx = int(100 / view->ScaleX()), dy = int(50 / view->ScaleY());
  EXPECT_EQ(door.m_pos, (std::array<uint16_t, 6>{uint16_t(40 + dx), uint16_t(30 + dy), uint16_t(40 + dx),
                                                  uint16_t(44 + dy), uint16_t(40 + dx), uint16_t(30 + dy)}));

  // Live mode: a double click on the symbol sends the momentary opening; the state
  // stays as it was because the command failed.
  GiveKeyboardTo(view->Canvas());
  ASSERT_TRUE(WaitUntil([&] { return view->IsLiveMode(); }));
  const uint32_t state = door.m_nState;
  const widgets::Rect moved = door.GetSymbolRect();
  mouse(wxEVT_LEFT_DCLICK, moved.left + 2, moved.top + 2, true);
  EXPECT_EQ(commands.sent, (std::vector<std::pair<int, int>>{{1, kPlanMomentaryOpen}}));
  EXPECT_EQ(door.m_nState, state);
  mouse(wxEVT_LEFT_DOWN, moved.left + 2, moved.top + 2, true);
  EXPECT_EQ(view->Document()->m_pDragObject, nullptr) << "no drag in live mode";
  mouse(wxEVT_LEFT_UP, moved.left + 2, moved.top + 2, false);

  // The right button sends a lift's command at once; an intercom takes it by the double
  // click only.
  const widgets::Rect liftRect = view->Document()->Objects().at(1)->GetSymbolRect();
  const widgets::Rect intercomRect = view->Document()->Objects().at(2)->GetSymbolRect();
  commands.sent.clear();
  mouse(wxEVT_RIGHT_DOWN, liftRect.left + 2, liftRect.top + 2, false);
  mouse(wxEVT_RIGHT_DOWN, intercomRect.left + 2, intercomRect.top + 2, false);
  EXPECT_EQ(commands.sent, (std::vector<std::pair<int, int>>{{2, kPlanMomentaryOpen}}));
}

TEST_F(PlanView, FiveHundredObjectsRefreshOnTheirTicks) {
  PlanContent plan;
  plan.picture = "back.png";
  for (int i = 0; i < 500; ++i) plan.objects.push_back(Door(uint16_t(i % 25 * 8), uint16_t(i / 25 * 7), 1 + i % 16));
  CClientView* view = Open(plan, "Big.pic");
  ASSERT_NE(view, nullptr);
  // The plan may have ticked already while it took the keyboard.
  const int asksAtOpen = asks;
  const long ticksAtOpen = view->RefreshTicks();
  ASSERT_TRUE(WaitUntil([&] { return view->RefreshTicks() >= ticksAtOpen + 4; }));
  const long ticks = view->RefreshTicks() - ticksAtOpen;
  // Every fifth refresh over all objects asks the server; the rest read the cache.
  EXPECT_EQ(asks - asksAtOpen, int(ticks * 500 / 5));
  SaveScreenshot(CaptureWindow(view->Canvas()), "floorplan_500_objects");
}

TEST_F(PlanView, EditorChangesThePlanAndTheSavedPlanReadsBackEqual) {
  PlanContent plan;
  plan.picture = "back.png";
  plan.objects.push_back(Door(40, 30));
  CClientView* view = Open(plan, "Edit.pic");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return view->IsLiveMode(); }));
  bool edited = false;
  wxTheApp->CallAfter([&] {
    CDlgEditPic* dialog = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* d = dynamic_cast<CDlgEditPic*>(w)) dialog = d;
    ASSERT_NE(dialog, nullptr);
    // The form shows the first object.
    EXPECT_EQ(dialog->ReadForm().label, "Door 1");
    PlanObjectForm box = dialog->ReadForm();
    box.kind = kPlanMailbox;
    box.node = "7";
    box.point = "3";
    box.symbol = 7;  // "Door" of the built-in list
    box.letter = 1;
    box.size = 3;
    box.label = "Box";
    dialog->ShowForm(box);
    EXPECT_TRUE(dialog->AddObject());
    box.node = "300";
    dialog->ShowForm(box);
    messages.Clear();
    EXPECT_FALSE(dialog->AddObject()) << "node 300 is refused";
    EXPECT_EQ(messages.Texts().size(), 1u);
    box.node = "8";
    box.label = "Gone";
    dialog->ShowForm(box);
    EXPECT_TRUE(dialog->AddObject());
    dialog->SelectObject(2);
    dialog->DeleteObject();
    dialog->SelectObject(0);
    PlanObjectForm door = dialog->ReadForm();
    door.label = "Front door";
    dialog->ShowForm(door);
    EXPECT_TRUE(dialog->UpdateObject());
    EXPECT_TRUE(WaitForPaint({dialog}));
    SaveScreenshot(CaptureWindow(dialog), "floorplan_object_editor");
    edited = true;
    dialog->EndModal(wxID_OK);
  });
  view->EditPlan();
  ASSERT_TRUE(edited);
  CClientDoc* doc = view->Document();
  ASSERT_EQ(doc->Objects().size(), 2u);
  EXPECT_EQ(doc->Objects()[0]->m_strLabel, "Front door");
  EXPECT_EQ(doc->Objects()[1]->m_strName, "Door\\Door_B_L");
  EXPECT_EQ(doc->Objects()[1]->m_nKind, kPlanMailbox);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_FALSE(view->IsTimerRunning()) << "the animation waits for its start command";
  EXPECT_FALSE(view->IsLiveMode());

  ASSERT_TRUE(doc->OnSaveDocument(doc->GetFilename()));
  PlanContent read;
  ASSERT_EQ(ReadPlanFile(doc->GetFilename(), read).status, PlanReadStatus::Read);
  ASSERT_EQ(read.objects.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const CPopIORec& a = *read.objects[i];
    const CPopIORec& b = *doc->Objects()[i];
    EXPECT_EQ(a.m_strName, b.m_strName);
    EXPECT_EQ(a.m_strLabel, b.m_strLabel);
    EXPECT_EQ(a.m_nKind, b.m_nKind);
    EXPECT_EQ(a.m_nNode, b.m_nNode);
    EXPECT_EQ(a.m_nPoint, b.m_nPoint);
    EXPECT_EQ(a.m_pos, b.m_pos);
    EXPECT_EQ(a.m_wFlags, b.m_wFlags);
    EXPECT_EQ(a.m_color, b.m_color);
  }
  view->StartAnimation();
  EXPECT_TRUE(view->IsTimerRunning());
}

// The editor of a plan without objects shows neither bar direction checked, and an
// object added then grows its bar vertically; a value out of range keeps the editor open
// at its exit button, with the message.
TEST_F(PlanView, EditorStartsWithoutADirectionAndItsExitChecksTheForm) {
  bool stayedOpen = false, closed = false;
  CClientView* view = EditNewPlan([&](CDlgEditPic& dialog) {
    auto* horizontal = wxDynamicCast(wxWindow::FindWindowById(CDlgEditPic::IDC_HORIZONTAL, &dialog), wxRadioButton);
    auto* vertical = wxDynamicCast(wxWindow::FindWindowById(CDlgEditPic::IDC_VERTICAL, &dialog), wxRadioButton);
    ASSERT_NE(horizontal, nullptr);
    ASSERT_NE(vertical, nullptr);
    EXPECT_FALSE(horizontal->GetValue());
    EXPECT_FALSE(vertical->GetValue());
    EXPECT_FALSE(dialog.ReadForm().vertical.has_value());
    EXPECT_TRUE(WaitForPaint({&dialog}));
    SaveScreenshot(CaptureWindow(&dialog), "floorplan_object_editor_new_plan");
    EXPECT_TRUE(dialog.AddObject());

    PlanObjectForm form = dialog.ReadForm();
    form.symbolX = "4000";
    dialog.ShowForm(form);
    messages.Clear();
    ClickEditorExit(dialog);
    stayedOpen = dialog.IsModal();
    EXPECT_EQ(messages.Texts().size(), 1u);
    if (!stayedOpen) return;
    form.symbolX = "40";
    dialog.ShowForm(form);
    ClickEditorExit(dialog);
    closed = !dialog.IsModal();
  });
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(stayedOpen) << "a position past 3840 keeps the editor open";
  EXPECT_TRUE(closed) << "a valid form closes";
  CClientDoc* plan = view->Document();
  ASSERT_EQ(plan->Objects().size(), 1u);
  EXPECT_EQ(plan->Objects()[0]->m_wFlags & 1, 1) << "vertical";
}

TEST_F(PlanView, PrintedPlanShowsTheSymbolsWithoutTheirLabels) {
  PlanContent plan;
  plan.picture = "back.png";
  plan.objects.push_back(Door(40, 30));
  CClientView* view = Open(plan, "Print.pic");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(WaitForPaint({view->Canvas()}));
  const CPopIORec& door = *view->Document()->Objects().at(0);

  // A page of 800 x 600 printer pixels at the screen's resolution.
  wxBitmap page(800, 600);
  wxMemoryDC dc(page);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  PlanPrintout printout(*view);
  printout.SetDC(&dc);
  printout.SetPPIScreen(96, 96);
  printout.SetPPIPrinter(96, 96);
  printout.SetPageSizePixels(800, 600);
  printout.SetPaperRectPixels(wxRect(0, 0, 800, 600));
  ASSERT_TRUE(printout.HasPage(1));
  EXPECT_FALSE(printout.HasPage(2));
  BeepRecorder beeps;
  ASSERT_TRUE(printout.OnPrintPage(1));
  EXPECT_EQ(beeps.Sounds(), std::vector<std::string>{"Beep(1000, 100)"});
  const auto device = [&](int x, int y) { return wxPoint(dc.LogicalToDeviceX(x), dc.LogicalToDeviceY(y)); };
  const widgets::Rect symbol = door.GetSymbolRect();
  const widgets::Rect label = door.GetTextRect();
  const wxPoint symbolAt = device((symbol.left + symbol.right) / 2, (symbol.top + symbol.bottom) / 2);
  const wxPoint labelFrom = device(label.left, label.top);
  const wxPoint labelTo = device(label.right, label.bottom);
  const wxPoint corner = device(0, 0);
  const wxPoint planEnd = device(view->DrawnSize().x, view->DrawnSize().y);
  dc.SelectObject(wxNullBitmap);
  SaveScreenshot(page, "floorplan_printed");

  const wxImage image = page.ConvertToImage();
  const auto colour = [&image](const wxPoint& p) {
    return uint32_t(image.GetRed(p.x, p.y)) << 16 | uint32_t(image.GetGreen(p.x, p.y)) << 8 | image.GetBlue(p.x, p.y);
  };
  EXPECT_GT(corner.x, 0) << "the plan lies inside the page's margin";
  EXPECT_EQ(colour(wxPoint(corner.x / 2, corner.y / 2)), 0xFFFFFFu) << "the margin stays blank";
  EXPECT_EQ(colour(symbolAt), kSymbolColours[0]) << "the closed door's symbol";
  // The label's place on the plan (its rectangle reaches past the plan's right edge).
  int whitePixels = 0;
  for (int y = labelFrom.y; y < std::min(labelTo.y, planEnd.y); ++y) {
    for (int x = labelFrom.x; x < std::min(labelTo.x, planEnd.x); ++x)
      whitePixels += colour(wxPoint(x, y)) == 0xFFFFFFu;
  }
  EXPECT_EQ(whitePixels, 0) << "the white label is not printed";

  // The preview command shows the page in the toolkit's preview window (which draws the
  // page after its first paint).
  wxCommandEvent previewCommand(wxEVT_MENU, kPlanPrintPreviewCommand);
  ASSERT_TRUE(view->ProcessEvent(previewCommand));
  wxPreviewFrame* preview = nullptr;
  for (wxWindow* w : wxTopLevelWindows) {
    if (auto* found = dynamic_cast<wxPreviewFrame*>(w)) preview = found;
  }
  ASSERT_NE(preview, nullptr);
  wxPreviewCanvas* canvas = nullptr;
  for (wxWindow* child : preview->GetChildren()) {
    if (auto* found = dynamic_cast<wxPreviewCanvas*>(child)) canvas = found;
  }
  ASSERT_NE(canvas, nullptr);
  // The plan's blue on the white page.
  const auto pagePixels = [canvas](bool blue) {
    const wxImage shown = CaptureWindow(canvas).ConvertToImage();
    int count = 0;
    for (int y = 0; y < shown.GetHeight(); ++y) {
      for (int x = 0; x < shown.GetWidth(); ++x) {
        const int r = shown.GetRed(x, y), g = shown.GetGreen(x, y), b = shown.GetBlue(x, y);
        count += blue ? (b > 100 && r < 60) : (r == 255 && g == 255 && b == 255);
      }
    }
    return count;
  };
  ASSERT_TRUE(WaitForPaint({canvas}));
  EXPECT_TRUE(WaitUntil([&] { return pagePixels(true) > 10000 && pagePixels(false) > 20000; }))
      << "the plan on its page: " << pagePixels(true) << " blue, " << pagePixels(false) << " white";
  SaveScreenshot(CaptureWindow(preview), "floorplan_print_preview");
  // Closing the plan closes its preview, which draws through the plan's view.
  wxWeakRef<wxPreviewFrame> open(preview);
  view->Document()->Modify(false);
  ASSERT_TRUE(manager->CloseDocument(view->Document()));
  EXPECT_TRUE(WaitUntil([&] {
    wxTheApp->ProcessIdle();
    return !open;
  }));
}

// Confirms each modal dialog (the print dialog) once it shows.
class ConfirmEveryDialog : public wxModalDialogHook {
 public:
  ConfirmEveryDialog() { Register(); }
  ~ConfirmEveryDialog() override { Unregister(); }

 protected:
  int Enter(wxDialog* dialog) override {
    dialog->CallAfter([dialog] { dialog->EndModal(wxID_OK); });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}
};

TEST_F(PlanView, PlanPrintsOnThePrintSetUpsPaper) {
  PlanContent plan;
  plan.picture = "back.png";
  plan.objects.push_back(Door(40, 30));
  CClientView* view = Open(plan, "Paper.pic");
  ASSERT_NE(view, nullptr);
  FilePrinting printing(dir.Path());
  SharedPrintData().SetOrientation(wxLANDSCAPE);
  SharedPrintData().SetPaperId(wxPAPER_A5);
  ConfirmEveryDialog confirm;
  wxCommandEvent print(wxEVT_MENU, kPlanPrintCommand);
  ASSERT_TRUE(view->ProcessEvent(print));
  EXPECT_EQ(printing.Log().prompted, std::vector<bool>{true});
  ASSERT_EQ(printing.Log().files.size(), 1u);
  EXPECT_EQ(printing.Log().setups[0].GetPaperId(), wxPAPER_A5);
  EXPECT_NE(ReadFileBytes(printing.Log().files[0]).find("%%Orientation: Landscape"), std::string::npos);
}

}  // namespace
}  // namespace vigil::test
