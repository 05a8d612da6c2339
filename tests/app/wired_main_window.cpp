/*
 * Points the program's global objects at a fixture's own folder, server port and node table, and
 * drives the event queue for its tests. CreateMainWindow sets up those globals and the login
 * before it builds the frame. A test then either pumps events in short rounds or hands control to
 * a real event loop, and both waits give up after 30 seconds.
 */
#include "wired_main_window.h"

#include <sys/stat.h>

#include <wx/evtloop.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "app/server_link.h"
#include "platform/profile.h"
#include "shell/client_app.h"
#include "shell/login/login_accounts.h"

namespace vigil::test {

void DispatchWaiting() {
  for (int round = 0; round < 20 && (wxTheApp->Pending() || wxTheApp->HasPendingEvents()); ++round) {
    wxTheApp->Dispatch();
    wxTheApp->ProcessPendingEvents();
  }
  // The idle pass also deletes top-level windows whose Destroy() only scheduled them for deletion.
  wxTheApp->ProcessIdle();
}

bool DispatchUntil(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition() && std::chrono::steady_clock::now() < end) {
    DispatchWaiting();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

bool RunLoopUntilDestroyed(wxWindow* window) {
  wxGUIEventLoop loop;
  window->Bind(wxEVT_DESTROY, [&loop, window](wxWindowDestroyEvent& event) {
    // Destroy events of child windows propagate up to this handler too, so only the window's own
    // may end the loop.
    if (event.GetEventObject() == window) loop.ScheduleExit();
    event.Skip();
  });
  // The bound: a call queued from another thread ends the loop (and, queued, wakes the
  // toolkit, which then deletes the window too).
  std::mutex mutex;
  std::condition_variable ended;
  bool destroyed = false;
  std::atomic<bool> bounded = false;
  std::thread bound([&] {
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate covers a notify that comes before this wait starts; true means the loop ended
    // in time.
    if (ended.wait_for(lock, std::chrono::seconds(30), [&] { return destroyed; })) return;
    bounded = true;
    wxTheApp->CallAfter([&loop] { loop.ScheduleExit(); });
  });
  loop.Run();
  {
    std::lock_guard<std::mutex> lock(mutex);
    destroyed = true;
  }
  ended.notify_all();
  bound.join();
  return !bounded;
}

void WiredMainWindow::CreateMainWindow(uint8_t rights) {
  ASSERT_TRUE(m_sim.Running());
  const std::string data = m_dir.File("data") + "/";
  ASSERT_EQ(0, ::mkdir(data.c_str(), 0755));
  OpenAppProfile(wxString::FromUTF8(m_dir.File("profile.conf")));
  AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(data));
  AppProfile().WriteProfileString("Files", "Server", wxString::FromUTF8(data));
  CClientApp& app = theApp();
  // The server link's hooks, as the program registers them before its start.
  RegisterServerLink();
  g_pAreaNodeTable = m_table.get();
  theServerLink().m_linkState.m_strServerPort = m_sim.PortText();
  theServerLink().m_jsonClient.SetNetworkTable(m_table.get());
  theServerLink().m_jsonClient.SetProfile(&AppProfile());
  app.m_bDbMode = 0;
  theServerLink().m_linkState.m_bPollingStopped = 0;
  // The index cycles through the four bytes: i = 6 gives 6 % 4 = 2, so 0x14.
  for (int i = 0; i < 200; ++i) app.m_accessLevels[i] = uint8_t("\x00\x0A\x14\x3F"[i % 4]);
  g_login.SetAccount(0, "desk", "desk", 0, rights);
  g_login.m_nCurUser = 0;
  g_login.m_bLoggedIn = 1;
  m_frame = new CMainFrame(&m_manager);
  ASSERT_TRUE(m_frame->OnCreate());
}

void WiredMainWindow::TearDown() {
  // Null when setup stopped early or the test already saw the window go.
  if (m_frame) m_frame->Destroy();
  // Lets the deferred deletion finish while the global table pointer is still set.
  DispatchWaiting();
  g_pAreaNodeTable = nullptr;
}

}  // namespace vigil::test
