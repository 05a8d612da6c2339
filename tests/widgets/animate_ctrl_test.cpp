// The animation control's plays on a clock of the test's own: the frame shown is the one
// due at the time since the play began, whether a tick or a redraw asks; a counted play
// stops on its last frame after exactly its rounds; an endless one goes round.
#include "clip_builder.h"
#include "gui_test_support.h"
#include "test_support.h"
#include "widgets/animate_ctrl.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/timer.h>

#include <chrono>
#include <vector>

namespace vigil::widgets {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 6;
constexpr int kWidth = 48;
constexpr int kHeight = 24;
constexpr auto kFrameTime = 150ms;

class AnimateCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = m_dir.File("clip.avi");
    vigil::test::WriteFileBytes(path, config::AviClipTree(test::TestClip(test::ClipForm::kRle8, kWidth, kHeight, kFrames,
                                                                  uint32_t(std::chrono::microseconds(kFrameTime).count())))
                                   .Bytes());
    m_frame = new wxFrame(nullptr, wxID_ANY, "clip", wxPoint(30, 30), wxSize(200, 120));
    m_clip = new CAnimateCtrl(m_frame, wxID_ANY);
    m_clip->SetClock([this] { return m_now; });
    ASSERT_TRUE(m_clip->Open(wxString::FromUTF8(path)));
    m_frame->Show();
  }
  void TearDown() override {
    delete m_frame;
    test::DispatchPending();
  }
  // The control's timer ticks at `since` after the play began.
  void TickAt(std::chrono::milliseconds since) {
    m_now = m_start + since;
    wxTimer timer;
    wxTimerEvent tick(timer);
    m_clip->GetEventHandler()->ProcessEvent(tick);
  }
  void Play(unsigned from, unsigned to, int repeat) {
    m_now = m_start;
    ASSERT_TRUE(m_clip->Play(from, to, repeat));
  }

  vigil::test::TempDir m_dir;
  wxFrame* m_frame = nullptr;
  CAnimateCtrl* m_clip = nullptr;
  const Clock::time_point m_start = Clock::time_point(1h);
  Clock::time_point m_now = m_start;
};

TEST_F(AnimateCtrlTest, TheFrameShownIsTheOneDueAndCountedPlaysStopAfterTheirRounds) {
  struct Moment {
    std::chrono::milliseconds since;
    size_t frame;
    bool playing;
  };
  const struct {
    const char* name;
    unsigned from, to;
    int repeat;
    std::vector<Moment> moments;
  } cases[] = {
      {"two rounds",
       0,
       CAnimateCtrl::kLastFrame,
       2,
       {{0ms, 0, true}, {149ms, 0, true}, {150ms, 1, true}, {899ms, 5, true}, {900ms, 0, true},
        {1799ms, 5, true}, {1800ms, 5, false}, {5000ms, 5, false}}},
      {"one round", 0, CAnimateCtrl::kLastFrame, 1, {{899ms, 5, true}, {900ms, 5, false}}},
      // A tick that comes late shows the frame of its moment.
      {"late ticks", 0, CAnimateCtrl::kLastFrame, 3, {{700ms, 4, true}, {1400ms, 3, true}, {2699ms, 5, true},
                                                      {2700ms, 5, false}}},
      {"endless", 0, CAnimateCtrl::kLastFrame, -1, {{1799ms, 5, true}, {1800ms, 0, true}, {9300ms, 2, true}}},
      {"part of the clip", 2, 4, 1, {{0ms, 2, true}, {150ms, 3, true}, {449ms, 4, true}, {450ms, 4, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Play(c.from, c.to, c.repeat);
    for (const Moment& m : c.moments) {
      SCOPED_TRACE(m.since.count());
      TickAt(m.since);
      EXPECT_EQ(m_clip->CurrentFrame(), m.frame);
      EXPECT_EQ(m_clip->IsPlaying(), m.playing);
    }
    m_clip->Stop();
  }
}

// A redraw between the ticks shows the frame due at its moment, pixel for pixel.
TEST_F(AnimateCtrlTest, ARedrawShowsTheFrameDueAtItsMoment) {
  Play(0, CAnimateCtrl::kLastFrame, -1);
  m_now = m_start + 3 * kFrameTime + 10ms;
  ASSERT_TRUE(test::WaitForPaint({m_clip}));
  EXPECT_EQ(m_clip->CurrentFrame(), 3u);
  const wxImage shown = test::CaptureWindow(m_clip).ConvertToImage();
  test::SaveScreenshot(wxBitmap(shown), "widgets-animate-ctrl-frame-due");
  // The frame's own colour fills its bottom right corner.
  const uint32_t colour = test::kClipPalette[1 + 3 % 7];
  EXPECT_EQ(wxColour(shown.GetRed(kWidth - 1, kHeight - 1), shown.GetGreen(kWidth - 1, kHeight - 1),
                     shown.GetBlue(kWidth - 1, kHeight - 1)),
            wxColour(uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)));
  m_clip->Stop();
}

}  // namespace
}  // namespace vigil::widgets
