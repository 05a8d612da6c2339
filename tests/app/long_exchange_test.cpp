// Exchanges with the server on the main thread that show no window of their own (a frame
// to a controller, a reload of the network table asked for by a tool), with the program's
// wiring of the link's hooks: while the stand-in holds the reply, a window laid bare is
// drawn and a click on another window reaches nothing, not even once the exchange has
// ended; the windows take input again afterwards. The stand-in lets the reply go once the
// watch inside the wait has seen enough, so no verdict depends on timing.
#include "app/server_link.h"
#include "busy_watch.h"
#include "gui_test_support.h"
#include "held_reply.h"
#include "link/link_wait.h"
#include "link_fixture.h"
#include "own_display.h"
#include "widgets/keep_drawn.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

namespace vigil::test {
namespace {

using namespace std::chrono_literals;
using widgets::test::OwnDisplay;

class LongExchange : public LinkFixture {
 protected:
  void SetUp() override {
    // The program's wiring: long exchanges make the program busy, its waits draw.
    RegisterServerLink();
    StartSim();
    CJsonClient::Timings timings = FastTimings();
    timings.receiveTimeoutMs = 60000;
    timings.linkWaitMs = 60000;
    ResetClient(timings);

    m_window = new wxFrame(nullptr, wxID_ANY, "window", wxPoint(0, 0), wxSize(420, 160), wxBORDER_NONE);
    m_button = new wxButton(m_window, wxID_ANY, "Press", wxPoint(10, 10), wxSize(160, 60));
    m_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++m_clicks; });
    m_window->Show();
    ASSERT_TRUE(widgets::test::WaitForPaint({m_window}));
  }
  void TearDown() override {
    delete m_window;
    widgets::test::DispatchPending();
  }

  std::function<int()> Request() {
    return [this] { return Send(R"({"c_cmd":1008,"Polling":"N"})"); };
  }

  wxFrame* m_window = nullptr;
  wxButton* m_button = nullptr;
  int m_clicks = 0;
};

TEST_F(LongExchange, AHeldExchangeKeepsTheWindowsDrawnAndDropsAClick) {
  const struct {
    const char* name;
    std::function<int()> exchange;
  } cases[] = {
      {"request", Request()},
      {"network-load", [this] { return client->ConnectAndLoadNetwork(false); }},
  };
  const wxRect button = m_button->GetScreenRect();
  const wxPoint buttonCentre(button.x + button.width / 2, button.y + button.height / 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The right part of the window, covered until the exchange waits.
    widgets::test::BusyWatch watch(wxRect(m_window->GetScreenPosition() + wxPoint(200, 10), wxSize(200, 140)),
                                   buttonCentre, m_window);
    ASSERT_TRUE(watch.Cover());
    std::atomic<bool> watched = false;
    {
      HeldReply held(*sim, [&] { return watched.load(); });
      LinkWaitHook program;
      program = SetLinkWaitHook([&] {
        program();  // the program's own hook, which the watch's drawing stands for
        watch();
        watched = watch.seen;
      });
      EXPECT_EQ(c.exchange(), 1);
      SetLinkWaitHook(program);
    }
    EXPECT_TRUE(watch.idleLook);
    EXPECT_TRUE(watch.drawn);
    EXPECT_TRUE(watch.clicked);
    widgets::test::SaveScreenshot(wxBitmap(watch.picture, 24), std::string("app-long-exchange-") + c.name);
    EXPECT_TRUE(m_window->IsEnabled());
    widgets::test::DispatchFor(500ms);
    EXPECT_EQ(m_clicks, 0);
  }
  // Input is taken again.
  OwnDisplay own;
  ASSERT_TRUE(own.Click(buttonCentre));
  EXPECT_TRUE(widgets::test::WaitUntil([this] { return m_clicks == 1; }));
}

// An exchange answered at once leaves every window taking input: the program became
// busy at no point of it.
TEST_F(LongExchange, AShortExchangeNeverTakesInputFromTheWindows) {
  int begins = 0;
  LinkBusyHooks program;
  program = SetLinkBusyHooks({[&] {
                                ++begins;
                                program.begin();
                              },
                              [&] { program.end(); }});
  bool idle = true;
  const LinkWaitHook keepDrawn = SetLinkWaitHook([&] { idle = idle && !widgets::IsBusy(); });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Request()(), 1);
  const auto length = std::chrono::steady_clock::now() - start;
  SetLinkWaitHook(keepDrawn);
  SetLinkBusyHooks(program);
  // A loaded machine may answer later than a slice: then the exchange was a long one.
  if (length < std::chrono::milliseconds(kLinkWaitSliceMs)) {
    EXPECT_EQ(begins, 0);
    EXPECT_TRUE(idle);
  }
  EXPECT_FALSE(widgets::IsBusy());
}

}  // namespace
}  // namespace vigil::test
