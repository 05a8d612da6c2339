// The shell's windows in a real display (Xvfb): tray notices, the login dialog, the
// database login dialog, the About dialog's storage-mode choices, the server address
// dialog with the link that shows it, and the connect progress window.
#include "datastore/record_db_login.h"
#include "link/json_client.h"
#include "link/server_state.h"
#include "platform/main_thread_answer.h"
#include "platform/profile.h"
#include "shell/frame/ui/about_dialog.h"
#include "shell/frame/ui/child_frame.h"
#include "shell/frame/window_placement.h"
#include "shell/login/login_accounts.h"
#include "shell/login/ui/login_dialog.h"
#include "shell/login/ui/password_dialog.h"
#include "shell/client_app.h"
#include "shell/frame/ui/connect_progress_window.h"
#include "shell/frame/ui/main_frame.h"
#include "shell/settings/ui/odbc_connector_dialog.h"
#include "shell/frame/popup_placement.h"
#include "shell/settings/ui/server_address_dialog.h"
#include "shell/settings/storage_mode.h"
#include "shell/frame/ui/tray_icon.h"
#include "test_deadline.h"
#include "test_support.h"
#include "widgets/animate_ctrl.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/docmdi.h>
#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <deque>
#include <future>
#include <thread>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vigil {
namespace {

void Dispatch() {
  for (int i = 0; i < 50 && wxTheApp->Pending(); ++i) wxTheApp->Dispatch();
  wxTheApp->ProcessPendingEvents();
  wxTheApp->ProcessIdle();
}

// Runs `dialog` modally while `steps` act on it from inside its loop.
int RunModal(wxDialog& dialog, std::function<void()> steps) {
  dialog.CallAfter(std::move(steps));
  return dialog.ShowModal();
}

void Click(wxWindow& parent, int id) {
  wxWindow* button = parent.FindWindow(id);
  ASSERT_NE(button, nullptr);
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
}

void Type(wxWindow& parent, int id, const wxString& text) {
  auto* edit = wxDynamicCast(parent.FindWindow(id), wxTextCtrl);
  ASSERT_NE(edit, nullptr);
  edit->SetValue(text);
}

TEST(TrayNotices, StackFromTheCornerAndReuseIt) {
  auto* owner = new wxFrame(nullptr, wxID_ANY, "owner");
  {
    CXTTrayIconEx tray(*owner, {});
    for (int i = 0; i < 3; ++i) tray.ShowPopup(wxString::Format("Door %d", i), "Forced open", wxString());
    Dispatch();
    const auto& popups = tray.Popups();
    ASSERT_EQ(popups.size(), 3u);
    const wxRect area = wxDisplay(0u).GetClientArea();
    EXPECT_EQ(popups[0]->Position(), (PopupPoint{area.GetRight() + 1, area.GetBottom() + 1}));
    for (size_t i = 1; i < popups.size(); ++i) {
      EXPECT_EQ(popups[i]->Position().y, popups[i - 1]->Position().y - kPopupHeight);
      EXPECT_EQ(popups[i]->GetSize(), wxSize(kPopupWidth, kPopupHeight));
    }
    const PopupPoint corner = popups[0]->Position();
    // A click on the text closes the lowest; the next notice takes the corner again.
    tray.OnPopupItemClicked(popups[0], 0);
    Dispatch();
    ASSERT_EQ(tray.Popups().size(), 2u);
    tray.ShowPopup("Door 3", "Held open", wxString());
    EXPECT_EQ(tray.Popups().back()->Position(), corner);
    // A notice dragged elsewhere becomes the anchor of the next ones.
    CPopupNotice* moved = tray.Popups().back();
    moved->PlaceAt(PopupPoint{600, 500});
    Dispatch();
    tray.OnPopupMoved(moved);
    tray.ShowPopup("Door 4", "Alarm", wxString());
    EXPECT_EQ(tray.Popups().back()->Position(), (PopupPoint{600, 500 - kPopupHeight}));
    tray.CloseAllPopups();
    EXPECT_TRUE(tray.Popups().empty());
  }
  owner->Destroy();
  Dispatch();
}

class ShellDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    m_data = m_tmp.File("data") + "/";
    ASSERT_EQ(0, ::mkdir(m_data.c_str(), 0755));
    OpenAppProfile(wxString::FromUTF8(m_tmp.File("profile.conf")));
    m_login.SetDataFolder(wxString::FromUTF8(m_data));
    m_login.SetEventFolder(wxString::FromUTF8(m_data));
  }
  test::TempDir m_tmp;
  std::string m_data;
  test::MessageRecorder m_messages;
  CLogin m_login;
};

TEST_F(ShellDialogs, LoginDialogStaysOpenUntilTheWordsMatch) {
  CLoginDlg dialog(nullptr, m_login);  // loads Login.dat: the default accounts
  bool openAfterWrongWords = false;
  const int result = RunModal(dialog, [&] {
    Type(dialog, CLoginDlg::IDC_NAME, "ketterwald");
    Type(dialog, CLoginDlg::IDC_PASSWORD, "Ketterwald");
    Click(dialog, wxID_OK);
    openAfterWrongWords = dialog.IsModal();
    Type(dialog, CLoginDlg::IDC_PASSWORD, "ketterwald");
    Click(dialog, wxID_OK);
  });
  EXPECT_TRUE(openAfterWrongWords);
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(m_login.m_nCurUser, 1);
  EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_F(ShellDialogs, LoginDialogReadsSeventeenCharacters) {
  m_login.ClearAccounts();
  m_login.SetAccount(0, "abcdefghijklmnopq", "pw", 0, 1);   // 17 characters
  m_login.SetAccount(1, "abcdefghijklmnopqr", "pw", 0, 1);  // 18: cannot be typed
  ASSERT_TRUE(m_login.SaveAccounts());
  CLoginDlg dialog(nullptr, m_login);
  bool refused18 = false;
  const int result = RunModal(dialog, [&] {
    Type(dialog, CLoginDlg::IDC_NAME, "abcdefghijklmnopqr");
    Type(dialog, CLoginDlg::IDC_PASSWORD, "pw");
    Click(dialog, wxID_OK);
    refused18 = dialog.IsModal();
    Type(dialog, CLoginDlg::IDC_NAME, "abcdefghijklmnopq");
    Click(dialog, wxID_OK);
  });
  EXPECT_TRUE(refused18);
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(m_login.m_nCurUser, 0);
}

TEST_F(ShellDialogs, LoginDialogReadsSeventeenUtf16UnitsAsTheAccountEditorKeepsThem) {
  // A name of seventeen characters, three outside the basic plane (twenty units), as the
  // account editor stores it: its first sixteen units, the next pair not fitting.
  const wxString smile = wxString::FromUTF8("\xF0\x9F\x98\x80");
  m_login.ClearAccounts();
  m_login.SetAccount(0, wxString(14, 'n') + smile, "pw" + smile + smile + smile + wxString(9, 'p'), 0, 1);
  ASSERT_TRUE(m_login.SaveAccounts());
  CLoginDlg dialog(nullptr, m_login);
  const int result = RunModal(dialog, [&] {
    Type(dialog, CLoginDlg::IDC_NAME, wxString(14, 'n') + smile + smile + smile);
    Type(dialog, CLoginDlg::IDC_PASSWORD, "pw" + smile + smile + smile + wxString(12, 'p'));
    Click(dialog, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(m_login.m_nCurUser, 0);
}

TEST_F(ShellDialogs, DatabaseLoginDialogKeeps29Characters) {
  CDbLoginStore logins(wxString::FromUTF8(m_data + "ODBC_Connection.dat"));
  CDlgOdbcConnector dialog(nullptr, logins);
  wxString shownUser;
  const int result = RunModal(dialog, [&] {
    shownUser = wxDynamicCast(dialog.FindWindow(CDlgOdbcConnector::IDC_USER), wxTextCtrl)->GetValue();
    Type(dialog, CDlgOdbcConnector::IDC_USER, wxString('u', 35));
    Type(dialog, CDlgOdbcConnector::IDC_PASSWORD, "S3cret'pw");
    Click(dialog, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(shownUser, "root");
  EXPECT_EQ(logins.GetUser(0), wxString('u', 29));
  EXPECT_EQ(logins.GetPassword(0), "S3cret'pw");
}

TEST_F(ShellDialogs, AboutDialogOffersOnlyModesWithADataSource) {
  int engine = 1;  // MariaDB, but its data source is gone
  CAboutDlg dialog(nullptr, engine, StorageModeFromEngine(engine), /*mariaDb=*/false, /*msSql=*/true, false);
  EXPECT_EQ(engine, 0);
  // The radio still shows the mode the program runs in.
  EXPECT_TRUE(wxDynamicCast(dialog.FindWindow(CAboutDlg::IDC_MODE_MARIADB), wxRadioButton)->GetValue());
  EXPECT_EQ(dialog.Choice(), 1);
  EXPECT_FALSE(dialog.FindWindow(CAboutDlg::IDC_MODE_MARIADB)->IsEnabled());
  EXPECT_TRUE(dialog.FindWindow(CAboutDlg::IDC_MODE_MSSQL)->IsEnabled());
  auto* group = wxDynamicCast(dialog.FindWindow(CAboutDlg::IDC_MODE_GROUP), wxStaticBox);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetLabel(), "Switch MariaDB Database mode to Filebase Mode");
  const int result = RunModal(dialog, [&] {
    wxDynamicCast(dialog.FindWindow(CAboutDlg::IDC_MODE_MSSQL), wxRadioButton)->SetValue(true);
    Click(dialog, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(dialog.Choice(), 2);
}

// OK with the radio left on the mode whose data source is gone: the radio value differs
// from the engine code, which the dialog made files, so the mode is stored again, the
// operator is told it takes effect after a restart, and the program is to close.
TEST_F(ShellDialogs, AboutDialogOkWithTheModeWhoseSourceIsGoneStoresItForTheRestart) {
  for (const int running : {1, 2}) {
    m_messages.Clear();
    int engine = running;
    CAboutDlg dialog(nullptr, engine, StorageModeFromEngine(engine), /*mariaDb=*/false, /*msSql=*/false, false);
    EXPECT_EQ(RunModal(dialog, [&] { Click(dialog, wxID_OK); }), wxID_OK);
    EXPECT_EQ(dialog.Choice(), running);
    EXPECT_TRUE(ApplyStorageModeChoice(AppProfile(), engine, dialog.Choice(), false)) << running;
    EXPECT_EQ(AppProfile().GetProfileInt("ODBC", "DB_ENGINE", 9), running);
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"New database mode will active after restart program !"});
  }
}

// Escape or the close box end the dialog without taking the radio the operator checked:
// the storage mode stays as it is.
TEST_F(ShellDialogs, AboutDialogLeftWithoutOkKeepsTheStorageMode) {
  for (const bool closeBox : {false, true}) {
    int engine = 1;
    CAboutDlg dialog(nullptr, engine, StorageModeFromEngine(engine), /*mariaDb=*/true, /*msSql=*/true, false);
    const int result = RunModal(dialog, [&] {
      wxDynamicCast(dialog.FindWindow(CAboutDlg::IDC_MODE_FILES), wxRadioButton)->SetValue(true);
      if (closeBox) {
        dialog.Close();
      } else {
        wxKeyEvent escape(wxEVT_CHAR_HOOK);
        escape.m_keyCode = WXK_ESCAPE;
        dialog.GetEventHandler()->ProcessEvent(escape);
      }
      Dispatch();
      if (dialog.IsModal()) dialog.EndModal(wxID_NONE);  // the dialog stayed open
    });
    EXPECT_EQ(result, wxID_CANCEL) << closeBox;
    EXPECT_EQ(dialog.Choice(), 1) << closeBox;
    EXPECT_FALSE(ApplyStorageModeChoice(AppProfile(), engine, dialog.Choice(), false)) << closeBox;
  }
}

// A program on engine code 3 (MariaDB) shows the MariaDB radio checked, and OK on it
// stores nothing and closes nothing; OK on the file mode does store it.
TEST_F(ShellDialogs, AboutDialogOnEngineThreeShowsMariaDbAndKeepsIt) {
  const struct {
    int radio;       // the radio the operator leaves checked
    bool stored;     // a new mode is stored and the program is to close
    int engineAfter;
  } cases[] = {{CAboutDlg::IDC_MODE_MARIADB, false, 3}, {CAboutDlg::IDC_MODE_FILES, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radio);
    m_messages.Clear();
    AppProfile().WriteProfileInt("ODBC", "DB_ENGINE", 3);
    int engine = 3;
    CAboutDlg dialog(nullptr, engine, StorageModeFromEngine(engine), /*mariaDb=*/true, /*msSql=*/true, false);
    EXPECT_EQ(engine, 3);
    EXPECT_TRUE(wxDynamicCast(dialog.FindWindow(CAboutDlg::IDC_MODE_MARIADB), wxRadioButton)->GetValue());
    EXPECT_EQ(RunModal(dialog, [&] {
                wxDynamicCast(dialog.FindWindow(c.radio), wxRadioButton)->SetValue(true);
                Click(dialog, wxID_OK);
              }),
              wxID_OK);
    EXPECT_EQ(ApplyStorageModeChoice(AppProfile(), engine, dialog.Choice(), false), c.stored);
    EXPECT_EQ(AppProfile().GetProfileInt("ODBC", "DB_ENGINE", 9), c.engineAfter);
    EXPECT_EQ(m_messages.Texts().size(), c.stored ? 1u : 0u);
  }
}

// A choice made in a drop-down list as the operator makes it: the selection, then its
// event.
void Choose(wxWindow& parent, int id, int index) {
  auto* choice = wxDynamicCast(parent.FindWindow(id), wxChoice);
  ASSERT_NE(choice, nullptr);
  choice->SetSelection(index);
  wxCommandEvent event(wxEVT_CHOICE, id);
  event.SetEventObject(choice);
  event.SetInt(index);
  choice->GetEventHandler()->ProcessEvent(event);
}

wxString Text(wxWindow& parent, int id) { return wxDynamicCast(parent.FindWindow(id), wxTextCtrl)->GetValue(); }

// The account editor's window: an operator below level 63 sees his own account with the
// number, level and rights greyed. The administrator switches accounts, each keeping what
// was typed; a name another account has is told once per try, the account stays shown
// with its stored values, and OK waits for a free name (one that only begins with
// another's is free).
TEST_F(ShellDialogs, AccountEditorWindowKeepsEachAccountAndRefusesATakenName) {
  m_login.ClearAccounts();
  m_login.SetAccount(0, "plume", "plume", 0, 0x01);
  m_login.SetAccount(1, "ketterwald", "ketterwald", 63, static_cast<int>(0xFFFFFF7Fu));
  m_login.SetAccount(2, "guard", "guard", 20, 0x03);
  {
    CPassword dialog(nullptr, m_login.Table(), 2, "taken", false);
    EXPECT_EQ(wxDynamicCast(dialog.FindWindow(CPassword::IDC_ACCOUNT), wxChoice)->GetSelection(), 2);
    EXPECT_FALSE(dialog.FindWindow(CPassword::IDC_ACCOUNT)->IsEnabled());
    EXPECT_FALSE(dialog.FindWindow(CPassword::IDC_LEVEL)->IsEnabled());
    for (int bit = 0; bit < 8; ++bit) EXPECT_FALSE(dialog.FindWindow(CPassword::IDC_RIGHT_FIRST + bit)->IsEnabled());
    EXPECT_TRUE(dialog.FindWindow(CPassword::IDC_NAME)->IsEnabled());
    EXPECT_EQ(Text(dialog, CPassword::IDC_NAME), "guard");
  }
  CPassword dialog(nullptr, m_login.Table(), 1, "taken", false);
  auto* account = wxDynamicCast(dialog.FindWindow(CPassword::IDC_ACCOUNT), wxChoice);
  auto* level = wxDynamicCast(dialog.FindWindow(CPassword::IDC_LEVEL), wxChoice);
  auto* firstRight = wxDynamicCast(dialog.FindWindow(CPassword::IDC_RIGHT_FIRST), wxCheckBox);
  ASSERT_TRUE(account && level && firstRight);
  EXPECT_TRUE(account->IsEnabled());
  std::vector<std::string> afterTakenName;
  bool openAfterTakenName = false;
  const int result = RunModal(dialog, [&] {
    Choose(dialog, CPassword::IDC_ACCOUNT, 7);
    Type(dialog, CPassword::IDC_NAME, "seven");
    Type(dialog, CPassword::IDC_PASSWORD, "pw7");
    level->SetSelection(30);
    firstRight->SetValue(true);
    Choose(dialog, CPassword::IDC_ACCOUNT, 8);
    EXPECT_EQ(Text(dialog, CPassword::IDC_NAME), "");
    Choose(dialog, CPassword::IDC_ACCOUNT, 7);
    EXPECT_EQ(Text(dialog, CPassword::IDC_NAME), "seven");
    EXPECT_EQ(level->GetSelection(), 30);
    EXPECT_TRUE(firstRight->GetValue());
    // Account 1's name: told, account 7 stays shown with what it holds.
    Type(dialog, CPassword::IDC_NAME, "ketterwald");
    Choose(dialog, CPassword::IDC_ACCOUNT, 8);
    EXPECT_EQ(account->GetSelection(), 7);
    EXPECT_EQ(Text(dialog, CPassword::IDC_NAME), "seven");
    Type(dialog, CPassword::IDC_NAME, "ketterwald");
    Click(dialog, wxID_OK);
    Dispatch();
    openAfterTakenName = dialog.IsModal();
    afterTakenName = m_messages.Texts();
    Type(dialog, CPassword::IDC_NAME, "ketterwaldX");
    Click(dialog, wxID_OK);
    if (dialog.IsModal()) dialog.EndModal(wxID_NONE);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_TRUE(openAfterTakenName);
  EXPECT_EQ(afterTakenName, (std::vector<std::string>{"taken", "taken"}));
  ASSERT_EQ(m_messages.Messages().size(), 2u);
  EXPECT_EQ(m_messages.Messages()[0].style & MB_ICON_MASK, unsigned(MB_ICONERROR));  // the stop icon
  const LoginAccountTable& edited = dialog.Accounts();
  CLogin check;
  check.m_accounts = edited;
  EXPECT_EQ(check.UserName(7), "ketterwaldX");
  EXPECT_EQ(check.Password(7), "pw7");
  EXPECT_EQ(check.Level(7), 30);
  EXPECT_EQ(check.Rights(7), 0x01);
  EXPECT_EQ(check.UserName(1), "ketterwald");
}

// Acts on each server address dialog as it is shown, one scripted step per showing, and
// records what each showing offered.
class ServerDialogScript : public wxModalDialogHook {
 public:
  using Step = std::function<void(CVigilServerIP&)>;
  explicit ServerDialogScript(std::deque<Step> steps) : m_steps(std::move(steps)) { Register(); }
  ~ServerDialogScript() override { Unregister(); }
  std::vector<ServerAddress> offered;

 protected:
  int Enter(wxDialog* dialog) override {
    auto* server = dynamic_cast<CVigilServerIP*>(dialog);
    if (!server) return wxID_NONE;
    auto field = [server](int id) {
      return wxDynamicCast(server->FindWindow(id), wxTextCtrl)->GetValue();
    };
    offered.push_back({field(CVigilServerIP::IDC_SERVER_IP), field(CVigilServerIP::IDC_SERVER_PORT)});
    // A showing beyond the script is cancelled, so a wrong loop ends the test.
    Step step = m_steps.empty() ? Step([](CVigilServerIP& d) { Click(d, wxID_CANCEL); })
                                : std::move(m_steps.front());
    if (!m_steps.empty()) m_steps.pop_front();
    server->CallAfter([server, step] { step(*server); });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  std::deque<Step> m_steps;
};

ServerDialogScript::Step TypeAndConnect(const wxString& ip, const wxString& port) {
  return [ip, port](CVigilServerIP& dialog) {
    Type(dialog, CVigilServerIP::IDC_SERVER_IP, ip);
    Type(dialog, CVigilServerIP::IDC_SERVER_PORT, port);
    Click(dialog, wxID_OK);
  };
}

// A listening TCP socket on the loopback address; `port` 0 takes a free one.
class Listener {
 public:
  explicit Listener(uint16_t port) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    const int on = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    socklen_t len = sizeof addr;
    m_ok = ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 && ::listen(m_fd, 4) == 0 &&
           ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    m_port = ntohs(addr.sin_port);
  }
  ~Listener() { ::close(m_fd); }
  bool ok() const { return m_ok; }
  uint16_t port() const { return m_port; }
  // Connections already waiting (the link's connect has returned before this is asked).
  int TakeWaiting() {
    int count = 0;
    for (int fd; (fd = ::accept(m_fd, nullptr, nullptr)) >= 0; ++count) ::close(fd);
    return count;
  }

 private:
  int m_fd = -1;
  bool m_ok = false;
  uint16_t m_port = 0;
};

TEST_F(ShellDialogs, ServerAddressDialogOffersTheStoredAddress) {
  struct Case {
    const char* ip;
    const char* port;
    const char* shownIp;
    const char* shownPort;
  };
  const Case cases[] = {
      {"", "", "127.0.0.1", "1631"},
      {"192.168.7.20", "4000", "192.168.7.20", "4000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ip);
    AppProfile().WriteProfileString("VigilServer", "IP", c.ip);
    AppProfile().WriteProfileString("VigilServer", "Port", c.port);
    ServerDialogScript script({TypeAndConnect("10.0.0.9", "5123")});
    ServerAddress address = LoadServerAddress(AppProfile());
    ASSERT_TRUE(MakeServerAddressPrompt()(address));
    ASSERT_EQ(script.offered.size(), 1u);
    EXPECT_EQ(script.offered[0].ip, c.shownIp);
    EXPECT_EQ(script.offered[0].port, c.shownPort);
    EXPECT_EQ(address.ip, "10.0.0.9");
    EXPECT_EQ(address.port, "5123");
  }
}

// The link shows the dialog until a typed address connects: a port nothing listens on
// brings the dialog back; the link connects to the port the typed text starts with and
// stores the texts as typed.
TEST_F(ShellDialogs, ServerAddressDialogRepeatsUntilTheLinkConnects) {
  Listener server(0);
  ASSERT_TRUE(server.ok());
  uint16_t closedPort = 0;
  {
    Listener probe(0);
    ASSERT_TRUE(probe.ok());
    closedPort = probe.port();
  }
  const wxString typedPort = wxString::Format("%ux", server.port());
  ServerLinkState state;
  CJsonClient link(state);
  link.SetProfile(&AppProfile());
  link.SetAddressPrompt(MakeServerAddressPrompt());
  ServerDialogScript script({TypeAndConnect("127.0.0.1", wxString::Format("%u", closedPort)),
                             TypeAndConnect("127.0.0.1", typedPort)});
  EXPECT_EQ(link.ConnectThroughPrompt(), 1);
  EXPECT_EQ(script.offered.size(), 2u);
  EXPECT_EQ(server.TakeWaiting(), 1);
  EXPECT_EQ(state.m_strServerIP, "127.0.0.1");
  EXPECT_EQ(state.m_strServerPort, typedPort);
  EXPECT_EQ(AppProfile().GetProfileString("VigilServer", "Port"), typedPort);
  EXPECT_EQ(AppProfile().GetProfileString("VigilServer", "IP"), "127.0.0.1");
}

// An exchange of another thread whose connect fails: the main thread shows the dialog
// (again after every failed attempt) and the exchange waits for the operator: Connect
// with an address that connects ends the loop connected, Cancel ends it unconnected.
TEST_F(ShellDialogs, ServerAddressDialogOfAnotherThreadsExchangeIsShownByTheMainThread) {
  Listener server(0);
  ASSERT_TRUE(server.ok());
  uint16_t closedPort = 0;
  {
    Listener probe(0);
    ASSERT_TRUE(probe.ok());
    closedPort = probe.port();
  }
  const wxString closed = wxString::Format("%u", closedPort), open = wxString::Format("%u", server.port());
  const struct {
    const char* what;
    std::deque<ServerDialogScript::Step> steps;
    int connected;
    size_t shown;
    wxString storedPort;
  } cases[] = {
      {"a failed address, then one that connects",
       {TypeAndConnect("127.0.0.1", closed), TypeAndConnect("127.0.0.1", open)}, 1, 2, open},
      {"cancelled", {[](CVigilServerIP& dialog) { Click(dialog, wxID_CANCEL); }}, 0, 1, closed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AppProfile().WriteProfileString("VigilServer", "Port", closed);
    ServerLinkState state;
    state.m_strServerIP = "127.0.0.1";
    state.m_strServerPort = closed;
    CJsonClient link(state);
    link.SetProfile(&AppProfile());
    link.SetAddressPrompt(MakeServerAddressPrompt());
    ServerDialogScript script(c.steps);
    auto connected = std::async(std::launch::async, [&link] { return link.EnsureConnected(); });
    // The main thread handles its events until the exchange has its answer; the limit
    // only ends a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (connected.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < deadline) {
      while (wxTheApp->Pending()) wxTheApp->Dispatch();
      wxTheApp->ProcessPendingEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (connected.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
      ADD_FAILURE() << "the exchange still waits after " << script.offered.size() << " dialogs";
      EndMainThreadAnswers();  // lets the exchange end, so the case ends
      connected.wait();
      continue;
    }
    EXPECT_EQ(connected.get(), c.connected);
    EXPECT_EQ(script.offered.size(), c.shown);
    EXPECT_EQ(state.m_strServerPort, c.storedPort);
    EXPECT_EQ(AppProfile().GetProfileString("VigilServer", "Port"), c.storedPort);
    server.TakeWaiting();
  }
}

TEST_F(ShellDialogs, ServerAddressDialogCancelLeavesTheLinkAndProfileAlone) {
  AppProfile().WriteProfileString("VigilServer", "IP", "192.168.7.20");
  AppProfile().WriteProfileString("VigilServer", "Port", "4000");
  ServerLinkState state;
  state.m_strServerIP = "192.168.7.20";
  state.m_strServerPort = "4000";
  CJsonClient link(state);
  link.SetProfile(&AppProfile());
  link.SetAddressPrompt(MakeServerAddressPrompt());
  ServerDialogScript script({[](CVigilServerIP& dialog) {
    Type(dialog, CVigilServerIP::IDC_SERVER_IP, "10.0.0.9");
    Click(dialog, wxID_CANCEL);
  }});
  EXPECT_EQ(link.ConnectThroughPrompt(), 0);
  EXPECT_EQ(script.offered.size(), 1u);
  EXPECT_EQ(AppProfile().GetProfileString("VigilServer", "IP"), "192.168.7.20");
  EXPECT_EQ(AppProfile().GetProfileString("VigilServer", "Port"), "4000");
  EXPECT_EQ(state.m_strServerIP, "192.168.7.20");
  EXPECT_EQ(state.m_strServerPort, "4000");
}

// The progress window shows while its hook object lives, takes the link's texts, and
// goes (its object freed) when the hook object goes; a missing clip leaves the
// animation empty.
TEST_F(ShellDialogs, ConnectProgressWindowAppearsAndGoes) {
  AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(m_data));
  std::unique_ptr<ConnectProgress> progress = MakeConnectProgressFactory()();
  ASSERT_NE(progress, nullptr);
  Dispatch();
  auto* window = dynamic_cast<SearchDlg*>(wxWindow::FindWindowById(SearchDlg::IDD));
  ASSERT_NE(window, nullptr);
  wxWeakRef<SearchDlg> alive(window);
  EXPECT_TRUE(window->IsShown());
  EXPECT_EQ(window->StatusText(), "......");
  auto* animation = dynamic_cast<widgets::CAnimateCtrl*>(window->FindWindow(SearchDlg::IDC_ANIMATION));
  ASSERT_NE(animation, nullptr);
  EXPECT_FALSE(animation->IsOpen());
  progress->SetText("Connecting... 06%");
  EXPECT_EQ(wxDynamicCast(window->FindWindow(SearchDlg::IDC_STATUS), wxStaticText)->GetLabel(),
            "Connecting... 06%");
  progress.reset();
  Dispatch();
  EXPECT_EQ(alive.get(), nullptr);
  EXPECT_EQ(wxWindow::FindWindowById(SearchDlg::IDD), nullptr);
}

// A plan document that opens any file, and its view in a plan frame.
class PlanDoc : public wxDocument {
 protected:
  bool DoOpenDocument(const wxString&) override { return true; }
  wxDECLARE_DYNAMIC_CLASS(PlanDoc);
};
wxIMPLEMENT_DYNAMIC_CLASS(PlanDoc, wxDocument);

class PlanView : public wxView {
 public:
  bool OnCreate(wxDocument* doc, long) override {
    auto* parent = wxStaticCast(wxTheApp->GetTopWindow(), wxDocMDIParentFrame);
    auto* frame = new CChildFrame(doc, this, parent);
    SetFrame(frame);
    frame->ActivateFrame();
    return true;
  }
  void OnDraw(wxDC*) override {}
  wxDECLARE_DYNAMIC_CLASS(PlanView);
};
wxIMPLEMENT_DYNAMIC_CLASS(PlanView, wxView);

// Closing the main window while a modal dialog is shown (a signal ending the session, the
// tray's exit) ends the dialog first; the window goes only after the dialog's loop has
// returned, never from under it. The dialog is the frame's child or has no parent.
TEST_F(ShellDialogs, ClosingTheMainWindowUnderAModalDialogEndsTheDialogFirst) {
  for (const bool childOfFrame : {true, false}) {
    SCOPED_TRACE(childOfFrame ? "child of the frame" : "no parent");
    wxDocManager manager;
    auto* frame = new CMainFrame(&manager);
    wxWeakRef<CMainFrame> alive(frame);
    frame->Show();
    Dispatch();
    bool frameKeptDuringLoop = false;
    int result = 0;
    {
      wxDialog dialog(childOfFrame ? frame : nullptr, wxID_ANY, "About");
      result = RunModal(dialog, [&] {
        frame->Close(true);
        Dispatch();  // idle time inside the dialog's loop, where windows are deleted
        frameKeptDuringLoop = alive.get() != nullptr;
      });
      EXPECT_TRUE(frameKeptDuringLoop);
    }
    EXPECT_EQ(result, wxID_CANCEL);
    Dispatch();
    EXPECT_EQ(alive.get(), nullptr) << "the close asked for during the dialog is carried out";
  }
}

TEST_F(ShellDialogs, PlanFrameTakesTheDocumentTitleAndSavesItsPlacement) {
  wxDocManager manager;
  new wxDocTemplate(&manager, "Plan", "*.pic", "", "pic", "Plan", "PlanView",
                    wxCLASSINFO(PlanDoc), wxCLASSINFO(PlanView));
  auto* parent = new wxDocMDIParentFrame(&manager, nullptr, wxID_ANY, "parent");
  wxTheApp->SetTopWindow(parent);
  parent->Show();
  const std::string plan = m_data + "Default.pic";
  test::WriteFileBytes(plan, "plan");
  wxDocument* doc = manager.CreateDocument(wxString::FromUTF8(plan), wxDOC_SILENT);
  ASSERT_NE(doc, nullptr);
  Dispatch();
  wxWindow* frame = doc->GetFirstView()->GetFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetLabel(), "Default.pic");
  ASSERT_TRUE(doc->Close());
  doc->DeleteAllViews();
  Dispatch();
  WindowPlacement placement;
  EXPECT_TRUE(ReadWindowPlacement(AppProfile(), placement, "Default.pic"));
  EXPECT_GT(placement.right, placement.left);
  manager.Clear(true);
  parent->Destroy();
  Dispatch();
}

}  // namespace
}  // namespace vigil

// The program's application object is not made here; the main window's paths under test
// (creation without bars, closing) must not reach it.
vigil::CClientApp& wxGetApp() {
  std::fprintf(stderr, "the main window reached the application object\n");
  std::abort();
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the cases (test discovery at build time) needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  // Half the test runner's limit: a case hung in a dialog is named and ended.
  vigil::test::InstallTestDeadline(300);
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 2;
  wxLog::SetActiveTarget(new wxLogStderr);
  const int result = RUN_ALL_TESTS();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
