// A second start asks the running program to come to the front over the socket beside
// the profile: the listener and the second start's request with a real socket (the
// request run on the UI thread, malformed and silent clients dropped, a stale socket
// replaced, the socket only the user's), and a minimised main window restored by a
// refused second start, the login asked for and its tool window in front. Also the main
// window minimised and restored on the desktop while long work holds the main thread:
// the restore's login dialog takes the operator's click; a cancelled login that puts the
// window away without it counting as minimised; and a start minimised as the last close
// left the window.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/docview.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/mdi.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/thread.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "beep_recorder.h"
#include "platform/profile.h"
#include "shell/frame/ui/last_active_popup.h"
#include "shell/frame/ui/main_frame.h"
#include "shell/login/login_accounts.h"
#include "shell/login/ui/login_dialog.h"
#include "shell/shell_globals.h"
#include "shell/show_request.h"
#include "shell/single_instance.h"
#include "shell/frame/window_placement.h"
#include "widgets/keep_drawn.h"
#include "test_support.h"
#include "test_window_manager.h"

// Xlib last: its macros (None, Status, Bool) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vigil {
namespace {

using Clock = std::chrono::steady_clock;

// How long a second start waits for an answer that must come: a bound against a busy
// machine, not the program's own deadline (which a late wake-up could outrun).
constexpr std::chrono::milliseconds kAnswerBound = std::chrono::seconds(60);

// One round of the event loop that waits for at most 10 ms.
void Dispatch() {
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->DispatchTimeout(10);
  wxTheApp->ProcessPendingEvents();
  wxTheApp->ProcessIdle();
}

// Dispatches events until `done` holds or twenty seconds have passed; whether it holds.
bool DispatchUntil(const std::function<bool()>& done) {
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (!done() && Clock::now() < deadline) Dispatch();
  return done();
}

// A client that speaks to the socket as it likes.
class RawClient {
 public:
  explicit RawClient(const std::string& path) {
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    m_connected = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawClient() { ::close(m_fd); }
  bool Connected() const { return m_connected; }
  void Send(const std::string& bytes) {
    ASSERT_EQ(::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
  }
  void EndSending() { ::shutdown(m_fd, SHUT_WR); }
  // What the listener answers before it closes the connection; "(open)" when it keeps
  // the connection beyond `limit`.
  std::string AnswerWithin(std::chrono::seconds limit) {
    std::string answer;
    const auto deadline = Clock::now() + limit;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      pollfd entry{m_fd, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&entry, 1, int(left.count())) <= 0) return "(open)";
      char buffer[256];
      const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
      if (n <= 0) return answer;
      answer.append(buffer, size_t(n));
    }
  }

 private:
  int m_fd = -1;
  bool m_connected = false;
};

class ShowRequests : public ::testing::Test {
 protected:
  std::string Profile() const { return m_dir.File("VigilClient.conf"); }
  std::string Socket() const { return Profile() + ".sock"; }
  wxString Start(ShowRequestListener& listener) {
    return listener.Start(wxString::FromUTF8(Socket()), [this] { ++m_requests; });
  }
  test::TempDir m_dir;
  std::atomic<int> m_requests{0};
};

TEST_F(ShowRequests, RequestIsRunOnTheUiThread) {
  bool ranOnUiThread = false;
  int runs = 0;
  auto listener = ListenForShowRequests(wxString::FromUTF8(Profile()), [&] {
    ranOnUiThread = wxThread::IsMain();
    ++runs;
  });
  struct stat made {};
  ASSERT_EQ(::lstat(Socket().c_str(), &made), 0);
  EXPECT_TRUE(S_ISSOCK(made.st_mode));
  EXPECT_EQ(made.st_mode & 07777, 0600u);
  EXPECT_EQ(SendShowRequest(wxString::FromUTF8(Socket()), kAnswerBound), "");
  ASSERT_TRUE(DispatchUntil([&] { return runs == 1; }));
  EXPECT_TRUE(ranOnUiThread);
  // No folder of its making is left beside the socket.
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path())) {
    EXPECT_EQ(entry.path().filename(), "VigilClient.conf.sock");
    ++entries;
  }
  EXPECT_EQ(entries, 1);
  listener.reset();
  EXPECT_FALSE(std::filesystem::exists(Socket())) << "the socket goes with its listener";
  EXPECT_NE(SendShowRequest(wxString::FromUTF8(Socket())), "");
}

TEST_F(ShowRequests, MalformedRequestsAreIgnoredAndTheNextIsServed) {
  ShowRequestListener listener;
  ASSERT_EQ(Start(listener), "");
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"another word", "hello\n"},
      {"upper case", "SHOW\n"},
      {"carriage return", "show\r\n"},
      {"more on the line", "show now\n"},
      {"no line end", "show"},
      {"nothing", ""},
      {"a long line", std::string(200, 's') + "\n"},
      {"binary", std::string("\0show\n", 6)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawClient client(Socket());
    ASSERT_TRUE(client.Connected());
    if (!c.bytes.empty()) client.Send(c.bytes);
    client.EndSending();
    EXPECT_EQ(client.AnswerWithin(std::chrono::seconds(30)), "");
  }
  EXPECT_EQ(m_requests, 0);
  // One request per connection: a second line is not read.
  {
    RawClient client(Socket());
    ASSERT_TRUE(client.Connected());
    client.Send("show\nshow\n");
    EXPECT_EQ(client.AnswerWithin(std::chrono::seconds(30)), "ok\n");
  }
  EXPECT_EQ(SendShowRequest(wxString::FromUTF8(Socket()), kAnswerBound), "");
  EXPECT_EQ(m_requests, 2);
}

TEST_F(ShowRequests, SilentClientDoesNotHoldUpTheNextAndIsDropped) {
  ShowRequestListener listener;
  ASSERT_EQ(Start(listener), "");
  RawClient silent(Socket());
  ASSERT_TRUE(silent.Connected());
  RawClient halfLine(Socket());
  ASSERT_TRUE(halfLine.Connected());
  halfLine.Send("sh");
  // Answered while both still hold their connections: within the program's own deadline,
  // the time the listener gives the two silent ones.
  EXPECT_EQ(SendShowRequest(wxString::FromUTF8(Socket())), "");
  EXPECT_EQ(m_requests, 1);
  // After the deadline the listener lets them go unanswered.
  EXPECT_EQ(silent.AnswerWithin(std::chrono::seconds(30)), "");
  EXPECT_EQ(halfLine.AnswerWithin(std::chrono::seconds(30)), "");
  EXPECT_EQ(m_requests, 1);
}

TEST_F(ShowRequests, LeftoverNameIsReplacedButNeverItsTarget) {
  const std::string target = m_dir.File("precious");
  const struct {
    const char* what;
    std::function<void()> leave;
  } cases[] = {
      {"socket of a crashed program",
       [&] {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strncpy(address.sun_path, Socket().c_str(), sizeof address.sun_path - 1);
         ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
       }},
      {"link to a file", [&] { ASSERT_EQ(::symlink(target.c_str(), Socket().c_str()), 0); }},
      {"dangling link", [&] { ASSERT_EQ(::symlink(m_dir.File("nowhere").c_str(), Socket().c_str()), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::WriteFileBytes(target, "kept");
    ::chmod(target.c_str(), 0644);
    std::filesystem::remove(Socket());
    c.leave();
    EXPECT_NE(SendShowRequest(wxString::FromUTF8(Socket())), "") << "nobody listens yet";
    ShowRequestListener listener;
    ASSERT_EQ(Start(listener), "");
    struct stat made {};
    ASSERT_EQ(::lstat(Socket().c_str(), &made), 0);
    EXPECT_TRUE(S_ISSOCK(made.st_mode));
    EXPECT_EQ(made.st_mode & 07777, 0600u);
    EXPECT_EQ(test::ReadFileBytes(target), "kept");
    struct stat kept {};
    ASSERT_EQ(::stat(target.c_str(), &kept), 0);
    EXPECT_EQ(kept.st_mode & 07777, 0644u);
    EXPECT_EQ(SendShowRequest(wxString::FromUTF8(Socket()), kAnswerBound), "");
  }
  EXPECT_EQ(m_requests, 3);
  EXPECT_FALSE(std::filesystem::exists(m_dir.File("nowhere")));

  // A file that is not a socket is not the listener's to replace.
  std::filesystem::remove(Socket());
  test::WriteFileBytes(Socket(), "someone's data");
  ShowRequestListener listener;
  EXPECT_NE(Start(listener), "");
  EXPECT_EQ(test::ReadFileBytes(Socket()), "someone's data");
}

// A long folder path is no obstacle, though a socket's address holds 108 bytes.
TEST_F(ShowRequests, ProfileInADeepFolder) {
  std::string folder = m_dir.Path();
  for (int level = 0; level < 6; ++level) {
    folder += "/" + std::string(30, char('a' + level));
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  }
  const wxString profile = wxString::FromUTF8(folder + "/VigilClient.conf");
  int runs = 0;
  auto listener = ListenForShowRequests(profile, [&] { ++runs; });
  EXPECT_EQ(SendShowRequest(ShowRequestSocketPath(profile), kAnswerBound), "");
  EXPECT_TRUE(DispatchUntil([&] { return runs == 1; }));
}

// Another user is refused by the socket's mode, and by the listener when the mode would
// let him in. Needs the rights to become another user.
TEST_F(ShowRequests, AnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  ShowRequestListener listener;
  ASSERT_EQ(Start(listener), "");
  ASSERT_EQ(::chmod(m_dir.Path().c_str(), 0755), 0);
  for (const bool openedUp : {false, true}) {
    SCOPED_TRACE(openedUp ? "socket opened up to everyone" : "socket as made");
    if (openedUp) {
      ASSERT_EQ(::chmod(Socket().c_str(), 0666), 0);
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(3);
      RawClient client(Socket());
      if (!client.Connected()) _exit(0);
      client.Send("show\n");
      _exit(client.AnswerWithin(std::chrono::seconds(30)) == "" ? 1 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), openedUp ? 1 : 0);
  }
  EXPECT_EQ(m_requests, 0);
}

// Saves a picture of the whole screen as the PNG file `path`.
void SaveScreen(const std::string& path) {
  wxScreenDC screen;
  const wxSize size = screen.GetSize();
  wxBitmap shot(size);
  {
    wxMemoryDC memory(shot);
    memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
  }
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  EXPECT_TRUE(shot.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
}

// Answers the login dialog when it is asked for: saves a picture of the screen, then
// logs in as the administrator.
class LoginAnswer : public wxModalDialogHook {
 public:
  explicit LoginAnswer(const std::string& screenshot) : m_screenshot(screenshot) {
    Register();
  }
  ~LoginAnswer() override { Unregister(); }
  int asked = 0;

 protected:
  int Enter(wxDialog* dialog) override {
    auto* login = dynamic_cast<CLoginDlg*>(dialog);
    if (!login) return wxID_NONE;
    ++asked;
    login->CallAfter([this, login] {
      DispatchUntil([login] { return login->IsShownOnScreen(); });
      wxMilliSleep(200);
      Dispatch();
      SaveScreen(m_screenshot);
      wxDynamicCast(login->FindWindow(CLoginDlg::IDC_NAME), wxTextCtrl)->SetValue("ketterwald");
      wxDynamicCast(login->FindWindow(CLoginDlg::IDC_PASSWORD), wxTextCtrl)->SetValue("ketterwald");
      wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
      ok.SetEventObject(login->FindWindow(wxID_OK));
      login->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  std::string m_screenshot;
};

// Clicks the left button at (x, y) of the screen through the X server's test extension,
// from a display connection of its own: nothing of the toolkit runs meanwhile (its own
// simulator would let the toolkit handle events, and the dialog take them, from inside
// the click). False when the extension is missing.
bool ClickAt(int x, int y) {
  using FakeMotion = int (*)(Display*, int screen, int x, int y, unsigned long delay);
  using FakeButton = int (*)(Display*, unsigned int button, Bool press, unsigned long delay);
  void* xtest = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
  Display* display = XOpenDisplay(nullptr);
  bool sent = false;
  if (xtest && display) {
    const auto motion = reinterpret_cast<FakeMotion>(dlsym(xtest, "XTestFakeMotionEvent"));
    const auto button = reinterpret_cast<FakeButton>(dlsym(xtest, "XTestFakeButtonEvent"));
    sent = motion && button && motion(display, -1, x, y, 0) && button(display, 1, True, 0) &&
           button(display, 1, False, 0);
    XSync(display, False);
  }
  if (display) XCloseDisplay(display);
  if (xtest) dlclose(xtest);
  return sent;
}

// Cancels the login dialog with a click on its Cancel button once the dialog has been
// on the screen for a few ticks (saving a picture of the screen first); a dialog that
// never takes the click is ended with wxID_ABORT after a long while, so that the test
// ends.
class CancelLoginByClick : public wxModalDialogHook {
 public:
  explicit CancelLoginByClick(const std::string& screenshot) : m_timer(&m_owner), m_screenshot(screenshot) {
    m_owner.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
    Register();
  }
  ~CancelLoginByClick() override { Unregister(); }
  int asked = 0;
  int answer = 0;

 protected:
  int Enter(wxDialog* dialog) override {
    auto* login = dynamic_cast<CLoginDlg*>(dialog);
    if (!login) return wxID_NONE;
    ++asked;
    m_login = login;
    m_ticks = m_shownTicks = 0;
    m_timer.Start(10);
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override {
    if (dialog != m_login) return;
    answer = dialog->GetReturnCode();
    m_timer.Stop();
    m_login = nullptr;
  }

 private:
  void Tick() {
    if (!m_login) return;
    ++m_ticks;
    if (m_login->IsShownOnScreen() && ++m_shownTicks == 20) {
      SaveScreen(m_screenshot);
      const wxRect cancel = m_login->FindWindow(wxID_CANCEL)->GetScreenRect();
      EXPECT_TRUE(ClickAt(cancel.x + cancel.width / 2, cancel.y + cancel.height / 2));
    }
    if (m_ticks == 3000) m_login->EndModal(wxID_ABORT);
  }
  wxEvtHandler m_owner;
  wxTimer m_timer;
  std::string m_screenshot;
  CLoginDlg* m_login = nullptr;
  int m_ticks = 0;
  int m_shownTicks = 0;
};

// The titles of the top-level windows of the display, from the bottom of the stack up.
std::vector<std::string> StackedTitles() {
  std::vector<std::string> titles;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return titles;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes{};
      char* name = nullptr;
      if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
          XFetchName(display, children[i], &name) && name) {
        titles.push_back(name);
        XFree(name);
      }
    }
    XFree(children);
  }
  XCloseDisplay(display);
  return titles;
}

int StackPosition(const std::vector<std::string>& titles, const std::string& title) {
  for (size_t i = 0; i < titles.size(); ++i)
    if (titles[i] == title) return int(i);
  return -1;
}

// The running program's main window with its lock and listener, as the start-up makes
// them, on a desktop with a window manager; the operator logged in.
class MainWindowRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_desktop.Running());
    const std::string data = m_dir.File("data") + "/";
    ASSERT_EQ(0, ::mkdir(data.c_str(), 0755));
    OpenAppProfile(m_profile);
    g_login.SetDataFolder(wxString::FromUTF8(data));
    g_login.SetEventFolder(wxString::FromUTF8(data));
    ASSERT_TRUE(g_login.LoadAccounts());
    ASSERT_TRUE(g_login.CheckCredentials("ketterwald", "ketterwald"));
    g_login.m_bLoggedIn = 1;
    m_frame = new CMainFrame(&m_manager);
    m_alive = m_frame;
    ASSERT_TRUE(m_frame->OnCreate());
    ShowMainWindow();
    ASSERT_EQ(AcquireProgramLock(m_running, m_profile), "");
    m_listener = ListenForShowRequests(m_profile, [window = wxWeakRef<CMainFrame>(m_frame)] {
      if (window) window->BringToFront();
    });
    std::filesystem::create_directories(Screenshots());
  }
  void TearDown() override {
    m_listener.reset();
    if (m_other) m_other->Destroy();
    if (m_alive) m_alive->Close(true);
    EXPECT_TRUE(DispatchUntil([&] { return m_alive.get() == nullptr; }));
  }

  virtual void ShowMainWindow() { m_frame->Show(); }

  // Another program's window in front of everything, as a click on it would put it.
  void ShowOtherProgram() {
    m_other = new wxFrame(nullptr, wxID_ANY, "Other program", wxPoint(100, 100), wxSize(900, 700));
    m_other->Show();
    ASSERT_TRUE(DispatchUntil([&] { return m_other->IsShownOnScreen(); }));
  }
  // Shows `tool` and gives it the keyboard. The window is raised (which focuses it)
  // only once the window manager has mapped it: a window the server has not mapped yet
  // cannot take the focus.
  void ShowAndActivate(wxFrame& tool) {
    tool.Show();
    const std::string title = tool.GetTitle().utf8_string();
    ASSERT_TRUE(DispatchUntil([&] { return m_desktop.StateOf(title) == test::TestWindowManager::State::kNormal; }));
    tool.Raise();
    ASSERT_TRUE(DispatchUntil([&] { return tool.IsActive(); }));
  }
  // A start with the same profile: refused with its tone, heard out before the refusal.
  void StartAgain() {
    test::BeepRecorder beeps;
    SingleInstanceLock second;
    EXPECT_EQ(AcquireProgramLock(second, m_profile), "The other VigilClient is Running !");
    EXPECT_EQ(beeps.Sounds(), (std::vector<std::string>{"Beep(2500, 3000)", "Wait"}));
  }
  // Waits until the window titled `upper` is on top, over the main window, which is
  // over the other program's window (and over `lower`, when given).
  bool MainWindowInFrontWith(const std::string& upper, const std::string& lower = std::string()) {
    return DispatchUntil([&] {
      const auto titles = StackedTitles();
      const int main = StackPosition(titles, "VigilClient");
      const int other = StackPosition(titles, "Other program");
      return other >= 0 && main > other && StackPosition(titles, upper) == int(titles.size()) - 1 &&
             (lower.empty() || StackPosition(titles, upper) > StackPosition(titles, lower));
    });
  }
  static std::string Screenshots() { return test::RequireEnv("VIGIL_BINARY_DIR") + "/screenshots"; }

  test::TestWindowManager m_desktop;
  test::TempDir m_dir;
  const wxString m_profile = wxString::FromUTF8(m_dir.File("VigilClient.conf"));
  wxDocManager m_manager;
  CMainFrame* m_frame = nullptr;
  wxWeakRef<CMainFrame> m_alive;
  wxWeakRef<wxFrame> m_other;
  SingleInstanceLock m_running;
  std::shared_ptr<ShowRequestListener> m_listener;
};

TEST_F(MainWindowRequests, MinimisedWindowIsRestoredAsksForALoginAndBringsItsToolWindow) {
  auto* tool = new wxFrame(m_frame, wxID_ANY, "Door names", wxPoint(200, 200), wxSize(300, 200));
  tool->SetBackgroundColour(wxColour(40, 90, 160));
  ShowAndActivate(*tool);
  m_frame->Iconize(true);
  ASSERT_TRUE(DispatchUntil([&] { return m_frame->IsIconized(); }));
  EXPECT_EQ(g_login.m_bLoggedIn, 0) << "minimising logs out";
  ShowOtherProgram();

  LoginAnswer answer(Screenshots() + "/shell-second-start-restores-main-window.png");
  StartAgain();
  ASSERT_TRUE(DispatchUntil([&] { return answer.asked == 1; }));
  ASSERT_TRUE(DispatchUntil([&] { return !m_frame->IsIconized() && g_login.m_bLoggedIn == 1; }));
  EXPECT_TRUE(m_frame->IsShown());
  EXPECT_EQ(g_login.m_nCurUser, 1);
  EXPECT_TRUE(MainWindowInFrontWith("Door names")) << ::testing::PrintToString(StackedTitles());
  EXPECT_EQ(answer.asked, 1);
}

// Minimised and restored on the desktop while long work holds the main thread: the
// minimise logs out, and the restore's login dialog, shown from inside the work's
// drawing, takes a click on Cancel; the window is put away as after any cancelled
// login, and the work then goes on to its end.
TEST_F(MainWindowRequests, RestoredDuringLongWorkTheLoginTakesACancelAndTheWorkEnds) {
  // The window as the start-up shows it, its first login done.
  m_frame->RestorePlacement(SW_SHOWNORMAL);
  ASSERT_TRUE(DispatchUntil([&] { return m_desktop.StateOf("VigilClient") == test::TestWindowManager::State::kNormal; }));
  for (int round = 0; round < 10; ++round) Dispatch();
  ASSERT_EQ(g_login.m_bLoggedIn, 1);
  CancelLoginByClick cancel(Screenshots() + "/shell-login-restored-during-long-work.png");
  bool workEnded = false;
  {
    widgets::BusyScope busy;
    // The work: lets the toolkit draw until `done` holds or a minute has passed.
    const auto workUntil = [](const std::function<bool()>& done) {
      const auto end = Clock::now() + std::chrono::seconds(60);
      while (!done() && Clock::now() < end) {
        widgets::KeepDrawn();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      return done();
    };
    ASSERT_TRUE(m_desktop.Iconify("VigilClient"));
    ASSERT_TRUE(workUntil([&] { return m_frame->IsIconized(); }));
    EXPECT_EQ(g_login.m_bLoggedIn, 0) << "minimising logs out";
    ASSERT_TRUE(m_desktop.Restore("VigilClient"));
    EXPECT_TRUE(workUntil([&] { return cancel.answer != 0; })) << "no login was asked";
    EXPECT_TRUE(widgets::IsBusy());
    workEnded = true;
  }
  EXPECT_TRUE(workEnded);
  EXPECT_EQ(cancel.asked, 1);
  EXPECT_EQ(cancel.answer, wxID_CANCEL) << "the login dialog did not take the click";
  EXPECT_EQ(g_login.m_bLoggedIn, 0);
  EXPECT_TRUE(DispatchUntil([&] { return m_frame->IsIconized() || !m_frame->IsShown(); }));
}

// A cancelled login puts the window away (minimised: this desktop has no notification
// area) without counting as the operator's minimise once the desktop has made it: a new
// event does not bring the window back. The next restore asks for the login again.
TEST_F(MainWindowRequests, CancelledLoginPutsTheWindowAwayNotMinimisedByTheOperator) {
  using State = test::TestWindowManager::State;
  m_frame->RestorePlacement(SW_SHOWNORMAL);
  ASSERT_TRUE(DispatchUntil([&] { return m_desktop.StateOf("VigilClient") == State::kNormal; }));
  for (int round = 0; round < 10; ++round) Dispatch();
  ASSERT_TRUE(m_desktop.Iconify("VigilClient"));
  ASSERT_TRUE(DispatchUntil([&] { return m_frame->IsIconized(); }));
  EXPECT_EQ(g_mainMinimized, 1);
  {
    CancelLoginByClick cancel(Screenshots() + "/shell-login-cancelled-after-restore.png");
    ASSERT_TRUE(m_desktop.Restore("VigilClient"));
    ASSERT_TRUE(DispatchUntil([&] { return cancel.answer != 0; })) << "no login was asked";
    EXPECT_EQ(cancel.answer, wxID_CANCEL);
  }
  // Put away, and the desktop has told the program of it.
  ASSERT_TRUE(DispatchUntil([&] { return m_frame->IsIconized() && m_desktop.StateOf("VigilClient") == State::kIconic; }));
  for (int round = 0; round < 10; ++round) Dispatch();
  EXPECT_EQ(g_mainMinimized, 0);
  EXPECT_EQ(g_login.m_bLoggedIn, 0);

  LoginAnswer answer(Screenshots() + "/shell-login-after-cancelled-login.png");
  ASSERT_TRUE(m_desktop.Restore("VigilClient"));
  ASSERT_TRUE(DispatchUntil([&] { return answer.asked == 1 && g_login.m_bLoggedIn == 1; }));
  EXPECT_EQ(m_desktop.StateOf("VigilClient"), State::kNormal);
}

// The main window as a start brings it up from the placement its last close stored: a
// window closed minimised starts minimised, logged out by its minimise, and asks for the
// login only when the operator restores it, maximised when it was maximised behind its
// minimise; a window closed maximised starts maximised. The next close stores it so.
struct StartCase {
  const char* name;
  const char* stored;  // "WindowPos"/"VigilClient" as the last close wrote it
  bool minimised;
  bool maximised;      // once shown (after the restore of a minimised start)
  const char* closed;  // the record's flags and show command after the next close
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class MainWindowStart : public MainWindowRequests, public ::testing::WithParamInterface<StartCase> {
 protected:
  void ShowMainWindow() override {
    AppProfile().WriteProfileString("WindowPos", "VigilClient", GetParam().stored);
    g_login.m_nCurUser = 0;
    g_login.m_bLoggedIn = 0;
    m_frame->RestorePlacement(SW_SHOWNORMAL);
  }
};

TEST_P(MainWindowStart, ComesUpAsItsLastCloseLeftIt) {
  using State = test::TestWindowManager::State;
  const StartCase& c = GetParam();
  LoginAnswer answer(Screenshots() + "/shell-login-after-start-" + c.name + ".png");
  if (c.minimised) {
    ASSERT_TRUE(DispatchUntil([&] { return m_frame->IsIconized() && m_desktop.StateOf("VigilClient") == State::kIconic; }))
        << "the window did not start minimised";
    for (int round = 0; round < 10; ++round) Dispatch();
    EXPECT_EQ(answer.asked, 0) << "the minimised start asked for a login";
    EXPECT_EQ(g_mainMinimized, 1);
    EXPECT_EQ(g_login.m_bLoggedIn, 0);
    ASSERT_TRUE(m_desktop.Restore("VigilClient"));
  }
  ASSERT_TRUE(DispatchUntil([&] { return answer.asked == 1 && g_login.m_bLoggedIn == 1; }));
  EXPECT_EQ(m_desktop.StateOf("VigilClient"), State::kNormal);
  EXPECT_EQ(m_frame->IsMaximized(), c.maximised);
  EXPECT_EQ(g_mainMinimized, 0);
  EXPECT_EQ(g_login.m_nCurUser, 1);

  m_alive->Close(true);
  ASSERT_TRUE(DispatchUntil([&] { return m_alive.get() == nullptr; }));
  EXPECT_TRUE(AppProfile().GetProfileString("WindowPos", "VigilClient").StartsWith(c.closed))
      << AppProfile().GetProfileString("WindowPos", "VigilClient");
}

INSTANTIATE_TEST_SUITE_P(
    StoredShowCommands, MainWindowStart,
    ::testing::Values(StartCase{"minimised", "0,2,-1,-1,-1,-1,40,40,840,640", true, false, "0,1,"},
                      StartCase{"minimised-from-maximised", "2,2,-1,-1,-1,-1,40,40,840,640", true, true, "2,3,"},
                      StartCase{"maximised", "2,3,-1,-1,-1,-1,40,40,840,640", false, true, "2,3,"}),
    [](const ::testing::TestParamInfo<StartCase>& info) {
      std::string name;
      for (const char* p = info.param.name; *p; ++p) name += *p == '-' ? '_' : *p;
      return name;
    });

// The documents' child frames are tabs of the main window: activating one leaves the
// tool window active last the one to bring to the front.
TEST_F(MainWindowRequests, DocumentTabIsNotAPopUp) {
  LastActivePopup popups(*m_frame);
  auto* tool = new wxFrame(m_frame, wxID_ANY, "Door names", wxPoint(200, 200), wxSize(300, 200));
  ShowAndActivate(*tool);
  EXPECT_EQ(popups.Find(), tool);
  bool tabActivated = false;
  auto* tab = new wxMDIChildFrame(m_frame, wxID_ANY, "Default.pic");
  tab->Bind(wxEVT_ACTIVATE, [&](wxActivateEvent& event) {
    tabActivated = tabActivated || event.GetActive();
    event.Skip();
  });
  tab->Show();
  tab->Activate();
  m_frame->Raise();
  ASSERT_TRUE(DispatchUntil([&] { return tabActivated; }));
  EXPECT_EQ(popups.Find(), tool);
}

// A window in its normal state with a modal dialog open: both come to the front, the
// dialog on top even when a tool window was activated after it, and no login is asked
// for.
TEST_F(MainWindowRequests, ModalDialogComesToTheFrontWithTheWindow) {
  LoginAnswer answer(Screenshots() + "/unexpected-login.png");
  auto* tool = new wxFrame(m_frame, wxID_ANY, "Door names", wxPoint(200, 200), wxSize(300, 200));
  tool->Show();
  wxDialog dialog(m_frame, wxID_ANY, "Door groups", wxPoint(300, 300), wxSize(320, 200));
  bool inFront = false;
  dialog.CallAfter([&] {
    if (!DispatchUntil([&] { return m_desktop.StateOf("Door names") == test::TestWindowManager::State::kNormal; }))
      ADD_FAILURE() << "the tool window is not mapped";
    tool->Raise();
    if (!DispatchUntil([&] { return tool->IsActive(); })) ADD_FAILURE() << "the tool window is not activated";
    ShowOtherProgram();
    StartAgain();
    inFront = MainWindowInFrontWith("Door groups", "Door names");
    if (!inFront) ADD_FAILURE() << ::testing::PrintToString(StackedTitles());
    dialog.EndModal(wxID_OK);
  });
  dialog.ShowModal();
  EXPECT_TRUE(inFront);
  EXPECT_EQ(answer.asked, 0);
  EXPECT_EQ(g_login.m_bLoggedIn, 1);
}

}  // namespace
}  // namespace vigil
