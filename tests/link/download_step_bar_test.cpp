// The step bar of the download window through each download of a short user range (the
// window's default of user 1 to user 1) against the stand-in: no phase of a download
// shows a full bar before it sent its first command, but for the marks of the
// anti-passback reset (20) and the alias download (40), which fill a bar of a short
// range. The alias download's bar: over 0 to the last address, at 40, a step per user,
// at the last address at the end.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "download_fixture.h"
#include "link/download/controller_downloads.h"
#include "resources/string_table.h"

namespace vigil::test {
namespace {

// The step bar as the window draws it (over `high` − `low`, at least 1, the position
// held within it; drawn each time the position is set), watched phase by phase: a phase
// begins with each new range. A phase that showed a full bar while the stand-in had none
// of its frames yet, and then sent some, is written down with its caption.
class StepBarWatch : public DownloadProgress {
 public:
  explicit StepBarWatch(std::function<size_t()> frames) : m_frames(std::move(frames)) {}

  void SetPhase(const wxString& text) override { m_caption = text.utf8_string(); }
  void SetTarget(const wxString&) override {}
  void SetStepRange(int low, int high) override {
    EndPhase();
    m_low = low;
    m_range = std::max(high - low, 1);
    m_value = std::min(m_value, m_range);
    m_framesAtStart = m_frames();
  }
  void SetStepPos(int pos) override {
    m_value = std::clamp(pos - m_low, 0, m_range);
    Look();
  }
  void StepIt() override { SetStepPos(m_value + m_low + 1); }
  void SetNodePos(int) override {}
  void StepNode() override {}

  // The phases that were full before their first frame since the last call; ends the
  // last phase.
  std::vector<std::string> FullBeforeSending() {
    EndPhase();
    return std::exchange(m_early, {});
  }

 private:
  void Look() {
    if (m_value == m_range && m_fullEarly.empty() && m_frames() == m_framesAtStart)
      m_fullEarly = m_caption.empty() ? std::string("(no caption)") : m_caption;
  }
  void EndPhase() {
    if (!m_fullEarly.empty() && m_frames() > m_framesAtStart) m_early.push_back(m_fullEarly);
    m_fullEarly.clear();
  }

  std::function<size_t()> m_frames;
  std::string m_caption;
  int m_low = 0, m_range = 100, m_value = 0;
  size_t m_framesAtStart = 0;
  std::string m_fullEarly;
  std::vector<std::string> m_early;
};

using DownloadStepBarTest = DownloadFixture;

TEST_F(DownloadStepBarTest, OnlyTheMarksOfShortRangesFillTheBarBeforeTheFirstCommand) {
  WriteUsers(4);
  StepBarWatch bar([this] { return sim->LogLines("FRAME ").size(); });
  ControllerDownloads downloads(DownloadContext{*link, store, *table, bar, [](int) {}, clock});
  ASSERT_EQ(1u, downloads.m_firstUser);
  ASSERT_EQ(1u, downloads.m_lastUser);
  // The caption of both marked phases.
  const std::vector<std::string> marked{LoadResString(10026).utf8_string()};
  const struct {
    const char* what;
    std::function<int()> run;
    std::vector<std::string> fullBeforeSending;
  } cases[] = {
      {"cards, family 3", [&] { return downloads.DownloadCards(0, 13, 3, 5000); }, marked},
      {"cards, family 9", [&] { return downloads.DownloadCards(0, 19, 9, 1000); }, marked},
      {"cards, family 22", [&] { return downloads.DownloadCards(0, 32, 22, 50000); }, marked},
      {"aliases, family 5", [&] { return downloads.DownloadAliasAndStartDate(0, 15, 5000); }, marked},
      {"aliases, family 21", [&] { return downloads.DownloadAliasAndStartDate(0, 31, 5000); }, marked},
      {"time", [&] { return downloads.DownloadTime(0, 15); }, {}},
      {"time zones", [&] { return downloads.DownloadTimeZones(0, 15); }, {}},
      {"door groups", [&] { return downloads.DownloadDoorGroups(0, 15); }, {}},
      {"holidays", [&] { return downloads.DownloadHolidays(0, 15); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = sim->LogLines("FRAME ").size();
    EXPECT_EQ(1, c.run());
    EXPECT_GT(sim->LogLines("FRAME ").size(), before) << "the download sent nothing";
    EXPECT_EQ(bar.FullBeforeSending(), c.fullBeforeSending);
  }
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
}

// The positions given to the step bar, from the last range on.
class StepPositions : public DownloadProgress {
 public:
  void SetPhase(const wxString&) override {}
  void SetTarget(const wxString&) override {}
  void SetStepRange(int low, int high) override {
    range = {low, high};
    positions.clear();
  }
  void SetStepPos(int pos) override { positions.push_back(pos); }
  void StepIt() override { positions.push_back(positions.empty() ? 1 : positions.back() + 1); }
  void SetNodePos(int) override {}
  void StepNode() override {}

  std::pair<int, int> range;
  std::vector<int> positions;
};

TEST_F(DownloadStepBarTest, TheAliasBarJumpsTo40AndStepsPerUser) {
  WriteUsers(101);  // every user with access
  StepPositions bar;
  ControllerDownloads downloads(DownloadContext{*link, store, *table, bar, [](int) {}, clock});
  // A range from 0 to the last address; 40 once the phase begins, also where that is
  // past the range's end; one step per user; the last address at the end.
  std::vector<int> hundred{0, 40};
  for (int p = 41; p <= 140; ++p) hundred.push_back(p);
  hundred.push_back(100);
  std::vector<int> thirty{0, 40};
  for (int p = 41; p <= 70; ++p) thirty.push_back(p);
  thirty.push_back(30);
  const struct {
    const char* what;
    uint8_t node;
    uint32_t first, last;
    int high;
    std::vector<int> positions;
  } cases[] = {
      {"family 5, users 1 to 100", 15, 1, 100, 100, hundred},
      {"family 21, users 1 to 100", 31, 1, 100, 100, hundred},
      {"family 5, users 1 to 30", 15, 1, 30, 30, thirty},
      {"family 5, user 0 alone: a range of 0", 15, 0, 0, 0, {0, 40, 41, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    downloads.m_firstUser = c.first;
    downloads.m_lastUser = c.last;
    EXPECT_EQ(1, downloads.DownloadAliasAndStartDate(0, c.node, 5000));
    EXPECT_EQ(std::make_pair(0, c.high), bar.range);
    EXPECT_EQ(c.positions, bar.positions);
  }
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
}

// The anti-passback phase of the card download puts the bar over 0 to last/256 +
// last/250 and at 20 (its first range and position), where it stands still, also over
// a range that ends at 20 or below.
TEST_F(DownloadStepBarTest, TheAntiPassbackPhaseStandsAt20OverItsGivenRange) {
  struct PhaseBar : ProgressRecorder {
    void SetPhase(const wxString& text) override { inPhase = text == LoadResString(10026); }
    void SetStepRange(int low, int high) override {
      if (inPhase && phaseRange.first < 0) phaseRange = {low, high};
    }
    void SetStepPos(int p) override {
      if (inPhase && phasePos < 0) phasePos = p;
    }
    bool inPhase = false;
    std::pair<int, int> phaseRange{-1, -1};
    int phasePos = -1;
  };
  const struct {
    uint32_t last;
    int high, pos;
  } cases[] = {{1, 0, 20}, {2600, 20, 20}, {2816, 22, 20}, {3000, 23, 20}, {49999, 394, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.last);
    WriteUser(c.last, User(c.last));
    PhaseBar bar;
    ControllerDownloads downloads(DownloadContext{*link, store, *table, bar, [](int) {}, clock});
    downloads.m_firstUser = downloads.m_lastUser = c.last;
    EXPECT_EQ(1, downloads.DownloadCards(0, 32, 22, 50000));
    EXPECT_EQ(bar.phaseRange, std::make_pair(0, c.high));
    EXPECT_EQ(bar.phasePos, c.pos);
  }
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
}

}  // namespace
}  // namespace vigil::test
