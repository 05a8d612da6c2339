// The next-user picker in a real window: the list from the current user with the second
// entry preselected, a choice ending it at once, Escape keeping the current user.
#include "../../../widgets/gui_test_support.h"
#include "event_test_data.h"
#include "eventlog/report/ui/next_user_dialog.h"
#include "report_windows_fixture.h"

#include <wx/choice.h>
#include <wx/uiaction.h>

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::CountColours;
using widgets::test::DispatchPending;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;
using widgets::test::WaitUntil;

class NextUserDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    users.maxUsers = 500;
    users.AddUser(120, "Ann", "E120", 0, 0);
    users.AddUser(121, "Ben", "E121", 0, 0);
  }
  wxChoice* List(wxDialog* dialog) {
    return wxDynamicCast(dialog->FindWindow(CNextUser::IDC_USERS), wxChoice);
  }
  TableLookup users;
};

TEST_F(NextUserDialog, PreselectsTheNeighbourAndAChoiceEndsItAtOnce) {
  CNextUser dialog(nullptr, users, {120, 1, false, false, users.maxUsers});
  OnEveryDialog script([this](wxDialog* shown) {
    ASSERT_TRUE(WaitForPaint({shown}));
    const wxBitmap picture = CaptureWindow(shown);
    SaveScreenshot(picture, "report-next-user");
    EXPECT_GT(CountColours(picture), 2u);
    wxChoice* list = List(shown);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 30u);
    EXPECT_EQ(list->GetStringSelection(), "0121:Ben");
    list->SetSelection(5);
    wxCommandEvent choose(wxEVT_CHOICE, CNextUser::IDC_USERS);
    choose.SetEventObject(list);
    choose.SetInt(5);
    list->ProcessWindowEvent(choose);
  });
  EXPECT_EQ(dialog.Choose(), 125);
}

// Keys as the operator types them, into the dialog shown: the list gets the keyboard
// focus first.
void Type(wxDialog* shown, wxChoice* list, std::initializer_list<int> keys) {
  list->SetFocus();
  ASSERT_TRUE(WaitUntil([list] { return wxWindow::FindFocus() == list; }));
  wxUIActionSimulator keyboard;
  for (int key : keys) {
    keyboard.Char(key);
    DispatchPending();
  }
  EXPECT_TRUE(WaitUntil([shown] { return !shown->IsModal(); })) << "the dialog stays open";
}

TEST_F(NextUserDialog, EscapeEndsItWithTheCurrentUser) {
  CNextUser escaped(nullptr, users, {120, -1, false, false, users.maxUsers});
  OnEveryDialog script([this](wxDialog* shown) {
    ASSERT_TRUE(WaitForPaint({shown}));
    EXPECT_EQ(List(shown)->GetStringSelection(), "0119:");
    Type(shown, List(shown), {WXK_ESCAPE});
  });
  EXPECT_EQ(escaped.Choose(), 120);
}

// The entry already selected, chosen from the open list (Space opens it, Enter picks
// the selected entry), ends the dialog with that entry as any other choice does.
TEST_F(NextUserDialog, ChoosingTheSelectedEntryEndsItAtOnce) {
  CNextUser dialog(nullptr, users, {120, 1, false, false, users.maxUsers});
  OnEveryDialog script([this](wxDialog* shown) {
    ASSERT_TRUE(WaitForPaint({shown}));
    EXPECT_EQ(List(shown)->GetStringSelection(), "0121:Ben");
    Type(shown, List(shown), {WXK_SPACE, WXK_RETURN});
  });
  EXPECT_EQ(dialog.Choose(), 121);
}

TEST_F(NextUserDialog, AnEmptyListKeepsTheCurrentUser) {
  // Nobody beyond the last address: nothing is selected, confirming keeps the start.
  CNextUser empty(nullptr, users, {500, 1, false, false, users.maxUsers});
  OnEveryDialog script([this](wxDialog* shown) {
    EXPECT_EQ(List(shown)->GetCount(), 0u);
    static_cast<CNextUser*>(shown)->ConfirmSelection();
  });
  EXPECT_EQ(empty.Choose(), 500);
}

}  // namespace
}  // namespace vigil::test
