// The double click on a user's event row, as the program wires it: the user and card
// editor opens through the main window's command (not for an operator whose rights
// grey that command) and shows the row's user; an open editor follows further rows
// only while its lock box is unticked.
#include <gtest/gtest.h>
#include <algorithm>
#include <wx/checkbox.h>

#include "access/user/editor/ui/card_edit.h"
#include "app/event_log_registration.h"
#include "app/server_link.h"
#include "app/tool_commands.h"
#include "shell/client_app.h"
#include "shell/login/login_accounts.h"
#include "shell/shell_globals.h"
#include "wired_main_window.h"

namespace vigil {
namespace {

void Dispatch() { test::DispatchWaiting(); }

CCardEdit* OpenEditor() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* editor = dynamic_cast<CCardEdit*>(window); editor && !editor->IsBeingDeleted()) return editor;
  return nullptr;
}

class EventRowUser : public test::WiredMainWindow {
 protected:
  void SetUp() override {
    m_maxUsers = theApp().m_nMaxUsers;
    theApp().m_nMaxUsers = 100;
    // An operator without the editor's right: its command is greyed for him.
    ASSERT_NO_FATAL_FAILURE(CreateMainWindow(0x00));
    BindToolCommands(*m_frame);
    m_frame->Show();
    wxTheApp->SetTopWindow(m_frame);
    Dispatch();
  }
  void TearDown() override {
    test::WiredMainWindow::TearDown();
    theApp().m_nMaxUsers = m_maxUsers;
  }

  int m_maxUsers = 0;
};

TEST_F(EventRowUser, TheEditorOpensOnTheRowsUserAndFollowsOnlyWhileUnlocked) {
  ShowUserInCardEditor(5);
  Dispatch();
  EXPECT_EQ(OpenEditor(), nullptr) << "no editor for an operator without its rights";

  g_login.SetAccount(0, "desk", "desk", 63, 0xFF);
  ShowUserInCardEditor(5);
  Dispatch();
  CCardEdit* editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Editor().Address(), 5);

  ASSERT_TRUE(editor->Locked());
  ShowUserInCardEditor(7);
  EXPECT_EQ(editor->Editor().Address(), 5) << "a locked editor keeps its user";
  auto* lock = wxDynamicCast(editor->FindWindow(CCardEdit::IDC_LOCK), wxCheckBox);
  ASSERT_NE(lock, nullptr);
  lock->SetValue(false);
  wxCommandEvent untick(wxEVT_CHECKBOX, CCardEdit::IDC_LOCK);
  untick.SetEventObject(lock);
  lock->ProcessWindowEvent(untick);
  ShowUserInCardEditor(7);
  EXPECT_EQ(editor->Editor().Address(), 7);
  EXPECT_EQ(OpenEditor(), editor) << "one editor";
}

// The editor takes the operator's rights and the card-number form of the moment: once
// the access table raises the edit level above the operator's, a store is refused and
// the save button greys; a switch of the card-number form shows at the next user shown.
TEST_F(EventRowUser, TheEditorTakesTheRightsAndCardFormOfTheMoment) {
  struct KeepSettings {
    int form = g_abaNum;
    uint8_t edit = theApp().m_accessLevels[1];
    ~KeepSettings() {
      g_abaNum = form;
      theApp().m_accessLevels[1] = edit;
    }
  } keep;
  g_abaNum = 0;
  g_login.SetAccount(0, "desk", "desk", 20, 0xFF);
  ShowUserInCardEditor(5);
  Dispatch();
  CCardEdit* editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  wxWindow* save = editor->FindWindow(CCardEdit::IDC_SAVE);
  ASSERT_NE(save, nullptr);
  EXPECT_TRUE(save->IsEnabled());
  EXPECT_TRUE(editor->FindWindow(CCardEdit::IDC_SITE)->IsEnabled());

  theApp().m_accessLevels[1] = 21;
  m_messages.Clear();
  EXPECT_FALSE(editor->StoreCurrentUser());
  const std::vector<std::string> told = m_messages.Texts();
  EXPECT_NE(std::find(told.begin(), told.end(), "The Operator without edit priority !"), told.end());
  Dispatch();
  EXPECT_FALSE(save->IsEnabled()) << "the save button follows the right";

  g_abaNum = 1;
  editor->ShowCurrentUser();
  EXPECT_FALSE(editor->FindWindow(CCardEdit::IDC_SITE)->IsEnabled()) << "one card number, no site field";
  EXPECT_TRUE(editor->Editor().CardNumberAsOne());
  editor->Destroy();
  Dispatch();
}

// The event windows ask the link for the server's duty type whenever they need it: a
// reconnect that brings another type is seen by the lists, the record editor and the
// day's recomputation made after it.
TEST_F(EventRowUser, TheEventWindowsAskTheServersDutyTypeAtEachUse) {
  uint32_t& dutyType = theServerLink().m_linkState.m_nServerDutyType;
  const uint32_t kept = dutyType;
  dutyType = 0;
  const EventViewContext context = ProgramEventViewContext();
  EXPECT_EQ(ServerDutyType(context), 0);
  dutyType = 1;
  EXPECT_EQ(ServerDutyType(context), 1);
  dutyType = 0;
  EXPECT_EQ(ServerDutyType(context), 0);
  dutyType = kept;
}

}  // namespace
}  // namespace vigil
