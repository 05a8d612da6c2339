// The anti-passback status window under Xvfb against the stand-in: every block of a
// controller read through the block list, one user changed with his check box and
// written, the reset, the inside list with names, the parking counts, communication
// failures and an operator without the right to change.
#include "../widgets/busy_watch.h"
#include "../widgets/gui_test_support.h"
#include "access/antipassback/ui/card_anti_dialog.h"
#include "download_fixture.h"
#include "link/link_wait.h"
#include "widgets/bitmap_button.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::DispatchPending;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

constexpr uint8_t kParkingNode = 23;  // family 13
constexpr uint8_t kPanelNode = 32;    // family 22
constexpr uint8_t kZonedPanelNode = 101;  // family 22, lists its zone doors

class CardAntiDialogTest : public DownloadFixture {
 protected:
  void TearDown() override {
    if (dialog) dialog->Destroy();
    DispatchPending();
    DownloadFixture::TearDown();
  }

  // With `realPauses` the window waits between its map reads as the program does.
  void Open(bool canWrite = true, bool realPauses = false) {
    AccessToolContext context;
    context.store = &store;
    context.conn = &store.m_odbc;
    context.areaNames = [] {
      AreaNames names;
      names[0] = "Lobby";
      return names;
    };
    context.canWrite = canWrite;
    context.help.manual = "https://manual.example.test/anti.pdf";
    context.link = link.get();
    context.controllerFamily = [this](int area, int node) { return table->area[area].NetFamily[node]; };
    PassbackController::Pause pause;
    if (!realPauses) pause = [this](int) { ++reads; };
    dialog = new CCardAnti(context, pause);
    dialog->Show();
    DispatchPending();
  }

  // Chooses entry `index` of drop list `id` as the operator would.
  void Choose(int id, int index) {
    auto* list = wxDynamicCast(dialog->FindWindow(id), wxChoice);
    ASSERT_NE(list, nullptr);
    list->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, id);
    event.SetEventObject(list);
    event.SetInt(index);
    list->GetEventHandler()->ProcessEvent(event);
  }
  void Click(int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog->FindWindow(id));
    dialog->GetEventHandler()->ProcessEvent(click);
  }
  wxCheckBox* Box(int i) {
    return wxDynamicCast(dialog->FindWindow(CCardAnti::IDC_FIRST_USER_CHECK + i), wxCheckBox);
  }
  wxListCtrl* InsideList() { return wxDynamicCast(dialog->FindWindow(CCardAnti::IDC_INSIDE_LIST), wxListCtrl); }

  // Users 7 inside and 8 initial in block 0, user 14999 inside, the rest outside.
  void Seed(uint8_t node) {
    PassbackController ctl(*link, {0, node, FamilyOfNode(node)}, [](int) {});
    PassbackMaps seed;
    seed.inside.fill(0);
    seed.initial.fill(0);
    std::vector<PassbackState> states(kPassbackBlockUsers, PassbackState::kOutside);
    states[7] = PassbackState::kInside;
    states[8] = PassbackState::kInitial;
    ASSERT_TRUE(ctl.WriteUsers(0, states, 1, seed).empty());
    states.assign(kPassbackBlockUsers, PassbackState::kOutside);
    states[49] = PassbackState::kInside;
    ASSERT_TRUE(ctl.WriteUsers(FirstUserOfBlock(299), states, 1, seed).empty());
  }

  CCardAnti* dialog = nullptr;
  int reads = 0;
};

TEST_F(CardAntiDialogTest, ReadsEveryBlockChangesOneUserAndResetsTheMap) {
  ASSERT_EQ("OK", sim->Control("DOORS 0 101 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16"));
  store.InitDoorNames();
  store.SetDoorName(0, 16, "Gate 16");
  UserRecord user7 = User(7);
  StoreU16Field(user7.name, "Seven Inside");
  WriteUser(7, user7);
  Seed(kZonedPanelNode);
  Open();
  // Node 1 has no controller of these families: its boxes show the copy, all initial.
  EXPECT_TRUE(dialog->MapsLoaded());
  EXPECT_EQ(wxCHK_UNDETERMINED, Box(0)->Get3StateValue());
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
  // Its reset sends nothing and tells of no fault.
  Click(CCardAnti::IDC_RESET);
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
  EXPECT_TRUE(dialog->MapsLoaded());

  Choose(CCardAnti::IDC_NODE, kZonedPanelNode - 1);
  ASSERT_TRUE(dialog->MapsLoaded());
  EXPECT_EQ(wxCHK_CHECKED, Box(7)->Get3StateValue());
  EXPECT_EQ(wxCHK_UNDETERMINED, Box(8)->Get3StateValue());
  EXPECT_EQ(wxCHK_UNCHECKED, Box(9)->Get3StateValue());
  ASSERT_EQ(1, InsideList()->GetItemCount());
  EXPECT_EQ("Gate 16", InsideList()->GetItemText(0, 0));  // zone 16's door
  EXPECT_EQ("0007", InsideList()->GetItemText(0, 1));
  EXPECT_EQ("Seven Inside", InsideList()->GetItemText(0, 2));

  // All 300 blocks through the block list: two reads of 7 or 8 bytes each.
  const size_t framesBefore = Bodies(kZonedPanelNode, 0x8A).size();
  for (int block = 1; block < kPassbackBlocks; ++block) Choose(CCardAnti::IDC_BLOCK, block);
  EXPECT_EQ(framesBefore + 2 * (kPassbackBlocks - 1), Bodies(kZonedPanelNode, 0x8A).size());
  EXPECT_EQ("658A0000074C000701", Bodies(kZonedPanelNode, 0x8A).back());
  EXPECT_EQ(PassbackState::kInside, dialog->Maps().State(14999));
  EXPECT_EQ("14950", Box(0)->GetLabel());
  EXPECT_EQ(wxCHK_CHECKED, Box(49)->Get3StateValue());

  // One user of block 0 goes inside: only he is sent.
  Choose(CCardAnti::IDC_BLOCK, 0);
  Box(20)->Set3StateValue(wxCHK_CHECKED);
  const size_t setsBefore = Bodies(kZonedPanelNode, 0x8A).size();
  Click(CCardAnti::IDC_WRITE);
  ASSERT_EQ(setsBefore + 1, Bodies(kZonedPanelNode, 0x8A).size());
  EXPECT_EQ("658A0100001401", Bodies(kZonedPanelNode, 0x8A).back());
  EXPECT_EQ("7-7,20-20,14999-14999", Dump(kZonedPanelNode).items.at("apb-inside"));
  EXPECT_TRUE(prompts.texts.empty());

  // The shown map leaves the list of users inside wide enough for its three columns.
  auto* inside = wxDynamicCast(dialog->FindWindow(CCardAnti::IDC_INSIDE_LIST), wxListCtrl);
  ASSERT_NE(inside, nullptr);
  int columns = 0;
  for (int c = 0; c < inside->GetColumnCount(); ++c) columns += inside->GetColumnWidth(c);
  EXPECT_GE(inside->GetClientSize().x, columns);
  ASSERT_TRUE(WaitForPaint({dialog}));
  const std::string shot = SaveScreenshot(CaptureWindow(dialog), "card_anti_dialog");
  EXPECT_FALSE(shot.empty());
  // Read, write, reset and exit each show their picture.
  for (int id : {CCardAnti::IDC_READ, CCardAnti::IDC_WRITE, CCardAnti::IDC_RESET, int(wxID_CANCEL)}) {
    const auto* button = dynamic_cast<widgets::COXBitmapButton*>(dialog->FindWindow(id));
    ASSERT_NE(button, nullptr) << id;
    EXPECT_FALSE(button->GetImageList().empty()) << "button " << id << " has no picture";
  }

  // The reset of a family-22 controller puts the shown block in the initial state.
  Click(CCardAnti::IDC_RESET);
  EXPECT_EQ("0-49", Dump(kZonedPanelNode).apb);
  EXPECT_EQ("14999-14999", Dump(kZonedPanelNode).items.at("apb-inside"));
  for (int i = 0; i < kPassbackBlockUsers; ++i) EXPECT_EQ(wxCHK_UNDETERMINED, Box(i)->Get3StateValue()) << i;
  EXPECT_EQ(0, InsideList()->GetItemCount());
}

// Every user of the block who is inside is listed, in user order: those at or above the
// user capacity (no record there) with an empty name.
TEST_F(CardAntiDialogTest, TheInsideListKeepsTheUsersAtOrAboveTheCapacityWithEmptyNames) {
  UserRecord named = User(14951);
  StoreU16Field(named.name, "Below Capacity");
  WriteUser(14951, named);
  store.m_nMaxUsers = 14975;
  PassbackController ctl(*link, {0, kPanelNode, FamilyOfNode(kPanelNode)}, [](int) {});
  PassbackMaps seed;
  seed.inside.fill(0);
  seed.initial.fill(0);
  std::vector<PassbackState> states(kPassbackBlockUsers, PassbackState::kOutside);
  for (int i : {1, 25, 30, 49}) states[size_t(i)] = PassbackState::kInside;
  ASSERT_TRUE(ctl.WriteUsers(FirstUserOfBlock(299), states, 1, seed).empty());
  Open();
  Choose(CCardAnti::IDC_NODE, kPanelNode - 1);
  Choose(CCardAnti::IDC_BLOCK, 299);
  ASSERT_TRUE(dialog->MapsLoaded());
  const struct {
    const char* user;
    const char* name;
  } rows[] = {{"14951", "Below Capacity"}, {"14975", ""}, {"14980", ""}, {"14999", ""}};
  ASSERT_EQ(std::size(rows), size_t(InsideList()->GetItemCount()));
  for (size_t r = 0; r < std::size(rows); ++r) {
    EXPECT_EQ(rows[r].user, InsideList()->GetItemText(long(r), 1)) << r;
    EXPECT_EQ(rows[r].name, InsideList()->GetItemText(long(r), 2)) << r;
  }
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
  // The boxes of a block above user 9999 show their five digits whole.
  auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(CCardAnti::IDC_FIRST_USER_CHECK));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ("14950", box->GetLabel());
  {
    wxCheckBox measure(dialog, wxID_ANY, box->GetLabel());
    EXPECT_GE(box->GetSize().x, measure.GetBestSize().x);
  }
  ASSERT_TRUE(WaitForPaint({dialog}));
  EXPECT_FALSE(SaveScreenshot(CaptureWindow(dialog), "card_anti_dialog_inside_above_capacity").empty());
}

TEST_F(CardAntiDialogTest, ParkingControllerShowsItsCountsAndResetsTheWholeMap) {
  Seed(kParkingNode);
  Open();
  Choose(CCardAnti::IDC_NODE, kParkingNode - 1);
  ASSERT_TRUE(dialog->MapsLoaded());
  EXPECT_EQ("2", wxDynamicCast(dialog->FindWindow(CCardAnti::IDC_CARDS_INSIDE), wxTextCtrl)->GetValue());
  EXPECT_FALSE(dialog->FindWindow(CCardAnti::IDC_ZONE)->IsEnabled());  // not the zone mode
  // Writing with no box changed sends nothing.
  const size_t setsBefore = Bodies(kParkingNode, 0x2E).size();
  Click(CCardAnti::IDC_WRITE);
  EXPECT_EQ(setsBefore, Bodies(kParkingNode, 0x2E).size());
  // Inside for the initial user 8: his initial bit is cleared.
  Box(8)->Set3StateValue(wxCHK_CHECKED);
  Click(CCardAnti::IDC_WRITE);
  EXPECT_EQ("172E00080100", Bodies(kParkingNode, 0x2E).back());
  EXPECT_EQ("", Dump(kParkingNode).apb);
  Click(CCardAnti::IDC_RESET);
  EXPECT_EQ("0-14999", Dump(kParkingNode).apb);
  EXPECT_EQ(wxCHK_UNDETERMINED, Box(7)->Get3StateValue());
}

// A parking controller whose information was read but whose counts fail: the zone list
// already follows its mode (not the zone mode: zone index 0, disabled), so the next read
// asks for zone index 0, not for the zone chosen before.
TEST_F(CardAntiDialogTest, FailedParkingCountsLeaveTheZoneListAsTheModeSays) {
  Seed(kParkingNode);
  Open();
  Choose(CCardAnti::IDC_ZONE, 5);
  ASSERT_EQ("OK", sim->Control("MISBEHAVE normal"));
  ASSERT_EQ("OK", sim->Control("MISBEHAVE status 2"));
  Choose(CCardAnti::IDC_NODE, kParkingNode - 1);
  ASSERT_EQ(1u, prompts.texts.size());
  EXPECT_NE(std::string::npos, prompts.texts[0].find("通訊發生錯誤"));
  EXPECT_FALSE(dialog->MapsLoaded()) << "the block is not read";
  auto* zones = wxDynamicCast(dialog->FindWindow(CCardAnti::IDC_ZONE), wxChoice);
  EXPECT_EQ(0, zones->GetSelection());
  EXPECT_FALSE(zones->IsEnabled());
  Click(CCardAnti::IDC_READ);
  ASSERT_TRUE(dialog->MapsLoaded());
  const std::vector<std::string> reads = Bodies(kParkingNode, 0x1A);
  ASSERT_FALSE(reads.empty());
  EXPECT_EQ("00", reads.back().substr(reads.back().size() - 2)) << reads.back();
}

TEST_F(CardAntiDialogTest, ACommunicationFailureHidesTheBoxesAndNamesTheFault) {
  Seed(kPanelNode);
  Open();
  Choose(CCardAnti::IDC_NODE, kPanelNode - 1);
  ASSERT_TRUE(dialog->MapsLoaded());
  ASSERT_EQ("OK", sim->Control("OFFLINE 0 32 1"));
  Click(CCardAnti::IDC_READ);
  EXPECT_FALSE(dialog->MapsLoaded());
  ASSERT_EQ(1u, prompts.texts.size());
  EXPECT_NE(std::string::npos, prompts.texts[0].find("通訊發生錯誤"));
  EXPECT_FALSE(Box(0)->IsShown());
  EXPECT_TRUE(dialog->FindWindow(CCardAnti::IDC_NO_MAP)->IsShown());
  // Without a read map, Write sends nothing.
  const size_t before = Bodies(kPanelNode, 0x8A).size();
  Click(CCardAnti::IDC_WRITE);
  EXPECT_EQ(before, Bodies(kPanelNode, 0x8A).size());
  ASSERT_EQ("OK", sim->Control("OFFLINE 0 32 0"));
  Click(CCardAnti::IDC_READ);
  EXPECT_TRUE(dialog->MapsLoaded());
  EXPECT_TRUE(Box(0)->IsShown());
}

// Each failed send of a write is told at once, before the next user is sent: the node
// that failed for user 1 is back on line (while its box is shown) for user 2, who is
// written.
TEST_F(CardAntiDialogTest, EachFailedSendOfAWriteIsToldBeforeTheNextUser) {
  Seed(kPanelNode);
  Open();
  Choose(CCardAnti::IDC_NODE, kPanelNode - 1);
  ASSERT_TRUE(dialog->MapsLoaded());
  Box(1)->Set3StateValue(wxCHK_CHECKED);
  Box(2)->Set3StateValue(wxCHK_CHECKED);
  ASSERT_EQ("OK", sim->Control("OFFLINE 0 32 1"));
  prompts.beforeAnswer = [this](size_t) { EXPECT_EQ("OK", sim->Control("OFFLINE 0 32 0")); };
  Click(CCardAnti::IDC_WRITE);
  prompts.beforeAnswer = nullptr;
  ASSERT_EQ(1u, prompts.texts.size());
  EXPECT_NE(std::string::npos, prompts.texts[0].find("通訊發生錯誤"));
  EXPECT_EQ("2-2,7-7,14999-14999", Dump(kPanelNode).items.at("apb-inside"));
  // The copy took both users.
  EXPECT_EQ(wxCHK_CHECKED, Box(1)->Get3StateValue());
  EXPECT_EQ(wxCHK_CHECKED, Box(2)->Get3StateValue());
}

// The pause between a block's two map reads keeps the window drawn; a click on its write
// button meanwhile reaches nothing, not even once the read has ended.
TEST_F(CardAntiDialogTest, ItsPausesKeepItDrawnAndDropAClick) {
  Seed(kPanelNode);
  Open(true, true);
  Choose(CCardAnti::IDC_NODE, kPanelNode - 1);
  ASSERT_TRUE(dialog->MapsLoaded());
  ASSERT_TRUE(WaitForPaint({dialog}));
  wxWindow* write = dialog->FindWindow(CCardAnti::IDC_WRITE);
  int writes = 0;
  write->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++writes; });
  const wxRect writeArea = write->GetScreenRect();
  const wxRect area(dialog->GetScreenPosition() + wxPoint(10, 10), wxSize(220, 140));
  widgets::test::BusyWatch watch(area, writeArea.GetPosition() + writeArea.GetSize() / 2, dialog);
  ASSERT_TRUE(watch.Cover());
  const LinkWaitHook previous = SetLinkWaitHook([&] { watch(); });
  Choose(CCardAnti::IDC_BLOCK, 299);
  SetLinkWaitHook(previous);
  EXPECT_TRUE(watch.idleLook);
  EXPECT_TRUE(watch.drawn);
  EXPECT_TRUE(watch.clicked);
  SaveScreenshot(wxBitmap(watch.picture, 24), "card_anti_dialog_busy");
  EXPECT_TRUE(dialog->MapsLoaded());
  EXPECT_EQ(wxCHK_CHECKED, Box(49)->Get3StateValue());
  EXPECT_TRUE(dialog->IsEnabled());
  widgets::test::DispatchFor(std::chrono::milliseconds(500));
  EXPECT_EQ(writes, 0);
}

TEST_F(CardAntiDialogTest, WithoutTheRightWriteAndResetAreDisabled) {
  Open(false);
  EXPECT_FALSE(dialog->FindWindow(CCardAnti::IDC_WRITE)->IsEnabled());
  EXPECT_FALSE(dialog->FindWindow(CCardAnti::IDC_RESET)->IsEnabled());
  EXPECT_TRUE(dialog->FindWindow(CCardAnti::IDC_READ)->IsEnabled());
  EXPECT_FALSE(dialog->FindWindow(2339)->IsEnabled());  // no FAQ page for this window
  EXPECT_TRUE(dialog->FindWindow(2338)->IsEnabled());
}

}  // namespace
}  // namespace vigil::test
