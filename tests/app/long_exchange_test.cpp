// Exchanges with the server on the main thread that show no window of their own (a frame
// to a controller, a reload of the network table asked for by a tool), with the program's
// wiring of the link's hooks: while the stand-in holds the reply, a window laid bare is
// drawn and a click on another window reaches nothing, not even once the exchange has
// ended; the windows take input again afterwards. The stand-in is released from inside
// the wait hook once the test has seen enough, so no verdict depends on timing.
#include "app/server_link.h"
#include "gui_test_support.h"
#include "link/link_wait.h"
#include "link_fixture.h"
#include "own_display.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>

#include <chrono>
#include <functional>
#include <string>

namespace vigil::test {
namespace {

using namespace std::chrono_literals;
using widgets::test::OwnDisplay;

// How many waits the hook sees at most: a bound against a hang.
constexpr int kCallLimit = 400;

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
  const wxColour cyan(0, 250, 250);
  const wxRect button = m_button->GetScreenRect();
  const wxPoint buttonCentre(button.x + button.width / 2, button.y + button.height / 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A window over the right part of the other one, gone once the exchange waits.
    const wxRect area(m_window->GetScreenPosition() + wxPoint(200, 10), wxSize(200, 140));
    auto* cover = new wxFrame(nullptr, wxID_ANY, "over", area.GetPosition(), area.GetSize(), wxBORDER_NONE);
    cover->SetBackgroundColour(cyan);
    cover->Show();
    ASSERT_TRUE(widgets::test::WaitForPaint({cover}));

    OwnDisplay own;
    int calls = 0;
    bool disabledWhileWaiting = false, drawn = false, clicked = false, released = false;
    wxImage picture;
    ASSERT_EQ(sim->Control("MISBEHAVE hold"), "OK");
    LinkWaitHook program;
    program = SetLinkWaitHook([&] {
      program();
      if (released) return;
      if (++calls == 1) cover->Hide();
      disabledWhileWaiting = disabledWhileWaiting || !m_window->IsEnabled();
      picture = own.Picture(area);
      drawn = drawn || widgets::test::CountPixels(picture, cyan) == 0;
      if (drawn && !clicked) clicked = own.Click(buttonCentre);
      if ((drawn && clicked && calls >= 20) || calls == kCallLimit) released = sim->Control("RELEASE") == "OK";
    });
    EXPECT_EQ(c.exchange(), 1);
    SetLinkWaitHook(program);
    cover->Destroy();

    EXPECT_TRUE(released);
    EXPECT_TRUE(disabledWhileWaiting);
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(clicked);
    widgets::test::SaveScreenshot(wxBitmap(picture, 24), std::string("app-long-exchange-") + c.name);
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
  bool enabled = true;
  const LinkWaitHook keepDrawn = SetLinkWaitHook([&] { enabled = enabled && m_window->IsEnabled(); });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Request()(), 1);
  const auto length = std::chrono::steady_clock::now() - start;
  SetLinkWaitHook(keepDrawn);
  SetLinkBusyHooks(program);
  // A loaded machine may answer later than a slice: then the exchange was a long one.
  if (length < std::chrono::milliseconds(kLinkWaitSliceMs)) {
    EXPECT_EQ(begins, 0);
    EXPECT_TRUE(enabled);
  }
  EXPECT_TRUE(m_window->IsEnabled());
}

}  // namespace
}  // namespace vigil::test
