// The double click on a user's event row, as the program wires it: the user and card
// editor opens through the main window's command (not for an operator whose rights
// grey that command) and shows the row's user; an open editor follows further rows
// only while its lock box is unticked.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/docview.h>

#include <memory>
#include <string>
#include <sys/stat.h>

#include "access/user/editor/ui/card_edit.h"
#include "app/event_log_registration.h"
#include "app/tool_commands.h"
#include "link/area_node_table.h"
#include "platform/profile.h"
#include "shell/client_app.h"
#include "shell/frame/ui/main_frame.h"
#include "shell/login/login_accounts.h"
#include "sim_process.h"
#include "test_support.h"

namespace vigil {
namespace {

void Dispatch() {
  for (int round = 0; round < 20 && (wxTheApp->Pending() || wxTheApp->HasPendingEvents()); ++round) {
    wxTheApp->Dispatch();
    wxTheApp->ProcessPendingEvents();
  }
  wxTheApp->ProcessIdle();
}

CCardEdit* OpenEditor() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* editor = dynamic_cast<CCardEdit*>(window); editor && !editor->IsBeingDeleted()) return editor;
  return nullptr;
}

class EventRowUser : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_sim.Running());
    const std::string data = m_dir.File("data") + "/";
    ASSERT_EQ(0, ::mkdir(data.c_str(), 0755));
    OpenAppProfile(wxString::FromUTF8(m_dir.File("profile.conf")));
    AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(data));
    AppProfile().WriteProfileString("Files", "Server", wxString::FromUTF8(data));
    CClientApp& app = theApp();
    g_pAreaNodeTable = m_table.get();
    app.m_linkState.m_strServerPort = m_sim.PortText();
    app.m_jsonClient.SetNetworkTable(m_table.get());
    app.m_jsonClient.SetProfile(&AppProfile());
    app.m_bDbMode = 0;
    m_maxUsers = app.m_nMaxUsers;
    app.m_nMaxUsers = 100;
    for (int i = 0; i < 200; ++i) app.m_accessLevels[i] = uint8_t("\x00\x0A\x14\x3F"[i % 4]);
    // An operator without the editor's right: its command is greyed for him.
    g_login.SetAccount(0, "desk", "desk", 0, 0x00);
    g_login.m_nCurUser = 0;
    g_login.m_bLoggedIn = 1;
    m_frame = new CMainFrame(&m_manager);
    ASSERT_TRUE(m_frame->OnCreate());
    BindToolCommands(*m_frame);
    m_frame->Show();
    wxTheApp->SetTopWindow(m_frame);
    Dispatch();
  }
  void TearDown() override {
    if (m_frame) m_frame->Destroy();
    Dispatch();
    g_pAreaNodeTable = nullptr;
    theApp().m_nMaxUsers = m_maxUsers;
  }

  test::TempDir m_dir;
  test::SimProcess m_sim{m_dir.Path(), R"({"areas": [{"area": 0, "nodes": [{"node": 1, "family": 5}]}]})"};
  std::unique_ptr<AreaNodeTable> m_table = std::make_unique<AreaNodeTable>();
  test::MessageRecorder m_messages;
  wxDocManager m_manager;
  CMainFrame* m_frame = nullptr;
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

}  // namespace
}  // namespace vigil
