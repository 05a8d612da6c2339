// The connect window while the link waits for the stand-in, with the program's wiring of
// the link's wait hook: a thread of the test watches the screen through a display
// connection of its own and sees the window drawn with its status text and the clip
// "Search.avi" showing at least five of its frames, pixel for pixel, while the stand-in
// holds its reply (released once the thread has seen enough) or drips it in byte by
// byte. A click the thread makes meanwhile on another window reaches nothing, not even
// once the connect has ended.
#include "app/server_link.h"
#include "gui_test_support.h"
#include "link/link_wait.h"
#include "link_fixture.h"
#include "own_display.h"
#include "shell/client_app.h"
#include "shell/frame/ui/connect_progress_window.h"
#include "tools/config/demo_clips.h"
#include "widgets/avi_clip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <thread>

namespace vigil::test {
namespace {

using namespace std::chrono_literals;
using widgets::test::OwnDisplay;

constexpr size_t kFramesToSee = 5;
// How long the watcher looks at most: a bound against a hang, far beyond what drawing
// five frames of a tenth of a second takes.
constexpr auto kWatchLimit = 20s;

// The colours of `image` (no bitmap is made: this runs off the main thread).
size_t ColoursIn(const wxImage& image) {
  std::set<uint32_t> colours;
  const unsigned char* p = image.GetData();
  for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i, p += 3) colours.insert(uint32_t{p[0]} << 16 | p[1] << 8 | p[2]);
  return colours.size();
}

// Where the connect window's parts lie on the screen.
struct ConnectWindowPlace {
  wxRect window, clip, status;
};

// Watches the connect window from a thread of its own until it has seen the window with
// its text and enough different frames of the clip, or is told to stop.
class ConnectWatcher {
 public:
  ConnectWatcher(std::vector<std::vector<uint8_t>> frames, wxPoint click)
      : m_frames(std::move(frames)), m_click(click) {}
  ~ConnectWatcher() { Join(); }

  // Starts watching `place`; `over` runs on the thread once it has seen enough, or
  // when its time is up.
  void Start(const ConnectWindowPlace& place, std::function<void()> over) {
    m_thread = std::thread([this, place, over = std::move(over)] {
      Watch(place);
      if (over) over();
    });
  }
  void Stop() { m_stop = true; }
  void Join() {
    if (m_thread.joinable()) m_thread.join();
  }

  bool clicked = false;
  bool textSeen = false;
  std::set<size_t> framesSeen;
  std::vector<wxImage> pictures;  // of the window: with its text, then each new frame

 private:
  void Watch(const ConnectWindowPlace& place) {
    OwnDisplay own;
    clicked = own.Click(m_click);
    const auto end = std::chrono::steady_clock::now() + kWatchLimit;
    while (!m_stop && std::chrono::steady_clock::now() < end) {
      const wxImage picture = own.Picture(place.window);
      // Text drawn on its background: more colours than a plain area and its edge.
      const bool text =
          ColoursIn(picture.GetSubImage(wxRect(place.status.GetPosition() - place.window.GetPosition(), place.status.GetSize()))) >= 3;
      const wxImage clip = picture.GetSubImage(wxRect(place.clip.GetPosition() - place.window.GetPosition(), place.clip.GetSize()));
      const std::vector<uint8_t> shown(clip.GetData(), clip.GetData() + size_t(clip.GetWidth()) * clip.GetHeight() * 3);
      bool keep = text && !textSeen;
      textSeen = textSeen || text;
      for (size_t i = 0; i < m_frames.size(); ++i) {
        if (shown == m_frames[i] && text) keep = framesSeen.insert(i).second || keep;
      }
      if (keep) pictures.push_back(picture);
      if (textSeen && framesSeen.size() >= kFramesToSee) return;
      std::this_thread::sleep_for(10ms);
    }
  }

  const std::vector<std::vector<uint8_t>> m_frames;
  const wxPoint m_click;
  std::atomic<bool> m_stop = false;
  std::thread m_thread;
};

class ConnectWindow : public LinkFixture {
 protected:
  void SetUp() override {
    // The program's wiring: the link's waits keep the windows drawn while busy.
    RegisterServerLink();
    const std::string data = dir.File("data") + "/";
    ASSERT_EQ(0, ::mkdir(data.c_str(), 0755));
    ASSERT_EQ(0, ::mkdir((data + "avi").c_str(), 0755));
    wxString error;
    ASSERT_TRUE(config::WriteDemoClips(wxString::FromUTF8(data + "avi/"), error)) << error;
    OpenAppProfile(wxString::FromUTF8(dir.File("app.conf")));
    AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(data));
    widgets::AviClip clip;
    ASSERT_TRUE(clip.Open(SearchAnimationPath()));
    for (size_t i = 0; i < clip.FrameCount(); ++i) {
      m_frames.emplace_back();
      ASSERT_TRUE(clip.FrameRgb(i, m_frames.back()));
    }

    StartSim();
    // The waits are the stand-in's to end, and a reply dripped in is one reply.
    CJsonClient::Timings timings = PiecesTimings();
    timings.receiveTimeoutMs = 60000;
    timings.linkWaitMs = 60000;
    ResetClient(timings);

    // Another window, with a button the watcher clicks while the link waits.
    m_other = new wxFrame(nullptr, wxID_ANY, "other", wxPoint(0, 0), wxSize(220, 90), wxBORDER_NONE);
    m_button = new wxButton(m_other, wxID_ANY, "Press", wxPoint(10, 10), wxSize(200, 70));
    m_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++m_clicks; });
    m_other->Show();
    ASSERT_TRUE(widgets::test::WaitForPaint({m_other}));
  }
  void TearDown() override {
    delete m_other;
    widgets::test::DispatchPending();
  }

  wxPoint ButtonCentre() const {
    const wxRect r = m_button->GetScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }

  // Connects and loads the network table with the program's connect window, watched by
  // `watcher`; `over` runs on the watcher's thread once it stops watching.
  int ConnectWatched(ConnectWatcher& watcher, std::function<void()> over) {
    client->SetProgressFactory([&watcher, over, program = MakeConnectProgressFactory()]() {
      std::unique_ptr<ConnectProgress> progress = program();
      auto* window = dynamic_cast<SearchDlg*>(wxWindow::FindWindowById(SearchDlg::IDD));
      EXPECT_NE(window, nullptr);
      if (window) {
        watcher.Start({window->GetScreenRect(), window->FindWindow(SearchDlg::IDC_ANIMATION)->GetScreenRect(),
                       window->FindWindow(SearchDlg::IDC_STATUS)->GetScreenRect()},
                      over);
      }
      return progress;
    });
    const int result = client->ConnectAndLoadNetwork(true);
    watcher.Stop();
    watcher.Join();
    return result;
  }

  // What the watcher saw, kept as screenshots.
  void Check(const ConnectWatcher& watcher, const std::string& name) {
    EXPECT_TRUE(watcher.clicked);
    EXPECT_TRUE(watcher.textSeen);
    EXPECT_GE(watcher.framesSeen.size(), kFramesToSee);
    for (size_t i = 0; i < watcher.pictures.size(); ++i)
      widgets::test::SaveScreenshot(wxBitmap(watcher.pictures[i], 24), name + "-" + std::to_string(i));
    // The click made while the link waited is gone: it reaches the button neither now
    // nor once the program's events are handled again; a click now is taken.
    EXPECT_EQ(m_clicks, 0);
    widgets::test::DispatchFor(500ms);
    EXPECT_EQ(m_clicks, 0);
    OwnDisplay own;
    ASSERT_TRUE(own.Click(ButtonCentre()));
    EXPECT_TRUE(widgets::test::WaitUntil([this] { return m_clicks == 1; }));
  }

  std::vector<std::vector<uint8_t>> m_frames;
  wxFrame* m_other = nullptr;
  wxButton* m_button = nullptr;
  int m_clicks = 0;
};

// The stand-in holds its reply to the first request until the watcher has seen enough.
// (Its time up, the watcher releases the reply too.)
TEST_F(ConnectWindow, DrawnWithItsMovingClipWhileTheReplyIsHeld) {
  ASSERT_EQ(sim->Control("MISBEHAVE hold"), "OK");
  ConnectWatcher watcher(m_frames, ButtonCentre());
  EXPECT_EQ(ConnectWatched(watcher, [this] { sim->Control("RELEASE"); }), 1);
  Check(watcher, "app-connect-window-held");
  EXPECT_TRUE(messages.Messages().empty());
}

// The reply to the first request drips in a byte every 20 ms: a few seconds.
TEST_F(ConnectWindow, DrawnWithItsMovingClipWhileTheReplyDripsIn) {
  ASSERT_EQ(sim->Control("MISBEHAVE drip 20 1"), "OK");
  ConnectWatcher watcher(m_frames, ButtonCentre());
  EXPECT_EQ(ConnectWatched(watcher, {}), 1);
  Check(watcher, "app-connect-window-dripped");
  EXPECT_TRUE(messages.Messages().empty());
}

}  // namespace
}  // namespace vigil::test

// The program's application object is not made here.
vigil::CClientApp& wxGetApp() {
  std::fprintf(stderr, "the connect reached the application object\n");
  std::abort();
}
