// Floor-plan objects: the state each kind reads from the network table (asking the
// server when a word is unset or a fresh reading is due), point numbers that would
// address outside a node's words, the blinking pictures, layout and dragging, and the
// state after commands.
#include "bmp_builder.h"
#include "link/floorplan/plan_point_commands.h"
#include "link/floorplan/pop_io_rec.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

namespace vigil {
namespace {

// Runs CPopIORec objects against a PlanLink whose server, clock and event folder are replaced by
// lambdas. RefreshState finds the word for the object's kind, point and controller family, asks
// the server if the word is unset or a reading is due, and keeps the result in m_nState, which
// NextSymbolImage then turns into a picture number. The refresh count and the server's failure
// pause live in the link, not in the object, so objects refreshed through one link affect each
// other. Ask records one question, so tests can compare the exact word range.
struct Ask {
  int area, node, first, last;
  friend bool operator==(const Ask&, const Ask&) = default;
};

// A network table with one node (area 1, node 5) and a server stand-in that fills the
// asked words with `serverWord` and records each question.
class ObjectFixture : public ::testing::Test {
 protected:
  ObjectFixture() : m_table(std::make_unique<AreaNodeTable>()) {
    m_link.table = m_table.get();
    // Fills the asked words, both ends included, straight into the table. An object sees the
    // answer by reading its word again.
    m_link.askServer = [this](int area, int node, int first, int last) {
      m_asks.push_back({area, node, first, last});
      for (int w = first; w <= last; ++w) m_table->area[area].IOSta[node][w] = m_serverWord;
      return true;
    };
    // Returns the folder as it is at the time of the call, so a test can change m_folder between
    // two refreshes.
    m_link.serverFolder = [this] { return m_folder; };
  }

  uint32_t& Word(int w) { return m_table->area[1].IOSta[5][w]; }
  void SetFamily(int family) { m_table->area[1].NetFamily[5] = uint8_t(family); }
  CPopIORec Object(uint8_t kind, uint32_t point, uint8_t subKind = 0) {
    CPopIORec o;
    o.m_nArea = 1;
    o.m_nNode = 5;
    o.m_nKind = kind;
    o.m_nPoint = point;
    o.m_nSubKind = subKind;
    return o;
  }

  test::TempDir m_dir;
  wxString m_folder = wxString::FromUTF8(m_dir.Path() + "/");  // the server's event folder
  std::unique_ptr<AreaNodeTable> m_table;
  PlanLink m_link;
  std::vector<Ask> m_asks;
  uint32_t m_serverWord = 0;
};

struct StateCase {
  const char* what;
  int family;
  uint8_t kind;
  uint32_t point;
  int word;
  uint32_t value;
  uint32_t state;
};

TEST_F(ObjectFixture, EachKindReadsItsWord) {
  // Inputs of the I/O controllers are inverted: a clear bit reads as state 1. Point 37 lies in
  // word 37 / 16 = 2 at bits 10 and 11, and mailbox 10 is the second group of 4 bits in word 33,
  // so 0xA0 gives 0xA.
  const std::vector<StateCase> cases = {
      {"input 3 of an I/O controller, bit clear", 0, kPlanDigitalIo, 3, 19, 0xFFFFFFF7, 1},
      {"input 3 of an I/O controller, bit set", 13, kPlanDigitalIo, 3, 19, 0x8, 0},
      {"2-bit point 37 of family 23", 23, kPlanDigitalIo, 37, 2, 0x3u << 10, 3},
      {"2-bit point 1023, the last in the words", 14, kPlanDigitalIo, 1023, 63, 0x2u << 30, 2},
      {"door 2 of family 0", 0, kPlanReader, 2, 1, 0x24, 0x24},
      {"door 64 of family 22", 22, kPlanReader, 64, 63, 0x80, 0x80},
      {"reader of family 9", 9, kPlanReader, 7, 0, 0x8000, 0x8000},
      {"mailbox 10", 9, kPlanMailbox, 10, 33, 0xA0, 0xA},
      {"lift floor 40", 9, kPlanElevator, 40, 41, 0x80, 1},
      {"lift, all floors", 22, kPlanElevator, 255, 41, 0x80000000, 1},
      {"lift floor 768, the last in the words", 9, kPlanElevator, 768, 63, 0x80000000, 1},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.what);
    // There are more than five cases, and without this reset one of them would be the fifth
    // refresh and ask the server.
    m_link.refreshCount = 0;
    SetFamily(c.family);
    Word(c.word) = c.value;
    CPopIORec o = Object(c.kind, c.point);
    o.m_nState = 0xDEAD;
    EXPECT_EQ(o.RefreshState(m_link), c.state);
    Word(c.word) = 0;
  }
  EXPECT_TRUE(m_asks.empty()) << "known words are not asked for";
}

TEST_F(ObjectFixture, PointsOutsideTheNodesWordsLeaveTheStateAlone) {
  const std::vector<StateCase> cases = {
      {"door 0 (word -1)", 0, kPlanReader, 0, 0, 0, 0},
      {"door 65", 22, kPlanReader, 65, 0, 0, 0},
      {"2-bit point 1024", 23, kPlanDigitalIo, 1024, 0, 0, 0},
      {"mailbox 257", 9, kPlanMailbox, 257, 0, 0, 0},
      {"lift floor 769", 9, kPlanElevator, 769, 0, 0, 0},
      {"family-22 lift point 10005", 22, kPlanElevator, 10005, 0, 0, 0},
      {"point from the editor's upper bound", 0, kPlanReader, 999999999, 0, 0, 0},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetFamily(c.family);
    CPopIORec o = Object(c.kind, c.point);
    // A forced refresh would normally ask the server. That m_asks stays empty shows the point is
    // checked before any question goes out.
    o.m_bForceRefresh = true;
    o.m_nState = 0x1234;
    EXPECT_EQ(o.RefreshState(m_link), 0x1234u);
  }
  // An area byte past the 16 areas reads nothing either.
  CPopIORec o = Object(kPlanReader, 1);
  o.m_nArea = 200;
  o.m_nState = 7;
  EXPECT_EQ(o.RefreshState(m_link), 7u);
  EXPECT_TRUE(m_asks.empty());
}

TEST_F(ObjectFixture, UnsetWordsAndEveryFifthRefreshAskTheServer) {
  SetFamily(0);
  // All ones marks a word nobody has read yet. The first refresh therefore asks, and for this
  // family 0 node it fetches words 0 to 19 in one question.
  Word(1) = 0xFFFFFFFF;
  m_serverWord = 0x20;
  CPopIORec door = Object(kPlanReader, 2);
  EXPECT_EQ(door.RefreshState(m_link), 0x20u);
  EXPECT_EQ(m_asks, (std::vector<Ask>{{1, 5, 0, 19}}));
  m_serverWord = 0x100;
  // The server already holds 0x100, but refreshes 2 to 4 still show the cached 0x20 until the
  // fifth asks again.
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(door.RefreshState(m_link), 0x20u) << "refresh " << i;
  EXPECT_EQ(m_asks.size(), 1u);
  EXPECT_EQ(door.RefreshState(m_link), 0x100u) << "the fifth refresh";
  EXPECT_EQ(m_asks.size(), 2u);
  EXPECT_FALSE(door.m_bForceRefresh);

  // Mailbox and lift point 0 count as point 1 from their first refresh on.
  CPopIORec box = Object(kPlanMailbox, 0);
  box.RefreshState(m_link);
  EXPECT_EQ(box.m_nPoint, 1u);
}

TEST_F(ObjectFixture, AServerThatFailsIsLeftAloneForAWhile) {
  SetFamily(0);
  uint64_t now = 1000000;
  m_link.clock = [&now] { return now; };
  int calls = 0;
  bool answers = false;
  m_link.askServer = [&](int, int, int, int) {
    ++calls;
    return answers;
  };
  std::vector<CPopIORec> doors;
  for (int i = 0; i < 3; ++i) doors.push_back(Object(kPlanReader, 1 + i));
  // Clearing the shared count leaves the force flag as the one reason to ask, so calls measures
  // the pause after a failure and not the five-refresh rhythm.
  auto refreshAllForced = [&] {
    for (CPopIORec& door : doors) {
      door.m_bForceRefresh = true;
      m_link.refreshCount = 0;
      door.RefreshState(m_link);
    }
  };
  refreshAllForced();
  EXPECT_EQ(calls, 1) << "after the first failure the others read the cache";
  now += 999;
  refreshAllForced();
  EXPECT_EQ(calls, 1);
  now += 1;
  refreshAllForced();
  EXPECT_EQ(calls, 2) << "asked again after 1 s";
  // The second failure doubled the pause: 1999 ms is still too early, and one more millisecond
  // ends it. With the server answering, all three doors ask, 2 + 3 = 5.
  now += 1999;
  refreshAllForced();
  EXPECT_EQ(calls, 2) << "then after 2 s";
  answers = true;
  now += 1;
  refreshAllForced();
  EXPECT_EQ(calls, 5) << "a server that answers again is asked for every object";
}

TEST_F(ObjectFixture, IntercomStateIsTheFlagFilesWord) {
  CPopIORec o = Object(kPlanInterphone, 12, 4);
  o.m_nNode = 3;
  // The file name is the node in two digits, an S, and the point in seven digits.
  EXPECT_EQ(IntercomFlagFile(m_folder, 3, 12), m_folder + "03S0000012.kca");
  o.m_nState = 9;
  EXPECT_EQ(o.RefreshState(m_link), 9u) << "no file: unchanged";
  test::WriteFileBytes(m_dir.File("03S0000012.kca"), std::string("\x00\x40\x00\x00", 4));
  EXPECT_EQ(o.RefreshState(m_link), 0x4000u);
  // Another folder chosen meanwhile: its file is read.
  ASSERT_EQ(::mkdir(m_dir.File("other").c_str(), 0755), 0);
  test::WriteFileBytes(m_dir.File("other/03S0000012.kca"), std::string("\x00\x02\x00\x00", 4));
  // The folder is looked up again on each refresh; a path remembered from the first read would
  // still give 0x4000.
  m_folder = wxString::FromUTF8(m_dir.File("other") + "/");
  EXPECT_EQ(o.RefreshState(m_link), 0x200u);
}

class FailingCommands : public PlanPointCommands {
 public:
  std::optional<uint32_t> Execute(CPopIORec&, int commandId) override {
    ids.push_back(commandId);
    return result;
  }
  // Empty until a test sets it, which stands for a command that failed.
  std::optional<uint32_t> result;
  std::vector<int> ids;
};

TEST_F(ObjectFixture, StateChangesOnlyAfterASuccessfulCommand) {
  CPopIORec o = Object(kPlanElevator, 40);
  o.m_nState = 0;
  FailingCommands commands;
  // A failed command returns the object's unchanged state and not an empty value. The id is
  // recorded all the same.
  EXPECT_EQ(o.ExecuteCommand(kPlanMomentaryOpen, commands), 0u);
  commands.result = 1;
  EXPECT_EQ(o.ExecuteCommand(kPlanArm, commands), 1u);
  EXPECT_EQ(commands.ids, (std::vector<int>{33099, 33101}));
}

// Symbol pictures 0 to `count` - 1 of 4 x 2 pixels, each its own grey.
void WriteSymbols(const test::TempDir& dir, int count) {
  for (int i = 0; i < count; ++i) {
    widgets::test::BmpSpec spec;
    spec.width = 4;
    // 4 pixels × 3 bytes × 2 rows = 24 bytes, and a 12-byte row needs no padding.
    spec.pixels = std::string(24, char(10 + i));
    test::WriteFileBytes(dir.File("Door_A_M" + std::to_string(i) + ".bmp"), widgets::test::BuildBmp(spec));
  }
}

TEST_F(ObjectFixture, ActiveStatesBlinkThroughTheirPictures) {
  WriteSymbols(m_dir, 4);
  SetFamily(0);
  CPopIORec door = Object(kPlanReader, 2);
  door.m_strName = "Door_A_M";
  Word(1) = 0;
  ASSERT_EQ(door.LoadImages(m_folder, m_link), 4);
  std::vector<int> shown;
  for (int i = 0; i < 3; ++i) shown.push_back(door.NextSymbolImage().value_or(-1));
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 0}));
  // An active door cycles through pictures 1 to 3 and wraps back to 1, leaving out the idle
  // picture 0.
  Word(1) = 0x04;  // the door is open
  door.RefreshState(m_link);
  shown.clear();
  for (int i = 0; i < 5; ++i) shown.push_back(door.NextSymbolImage().value_or(-1));
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 1, 2}));

  // Arm/alarm restarts its blinking at picture 2; armed without alarm shows picture 1.
  door.m_nSubKind = 1;
  // The place in the cycle carries over: the last picture shown was 2, so this sequence starts at
  // 3 and only then goes back to 2.
  door.m_nState = 0x80;
  shown.clear();
  for (int i = 0; i < 4; ++i) shown.push_back(door.NextSymbolImage().value_or(-1));
  EXPECT_EQ(shown, (std::vector<int>{3, 2, 3, 2}));
  door.m_nState = 0x08;
  EXPECT_EQ(door.NextSymbolImage(), 1);

  // Mailboxes alternate between pairs.
  CPopIORec box = Object(kPlanMailbox, 1);
  // Marks the object as loaded without any files, since only the choice of picture number is
  // tested here.
  box.m_bNotLoaded = false;
  box.m_nState = 0x08;
  EXPECT_EQ(box.NextSymbolImage(), 4);
  EXPECT_EQ(box.NextSymbolImage(), 5);
  box.m_nState = 0;
  EXPECT_EQ(box.NextSymbolImage(), 3);
  EXPECT_EQ(box.NextSymbolImage(), 2);
  box.m_nState = 0x3;
  EXPECT_EQ(box.NextSymbolImage(), 1);

  CPopIORec unloaded = Object(kPlanReader, 2);
  EXPECT_FALSE(unloaded.NextSymbolImage());
}

TEST_F(ObjectFixture, StoredNamesWithABackslashFindTheirPicturesInTheSymbolFolder) {
  ASSERT_EQ(::mkdir(m_dir.File("Door").c_str(), 0755), 0);
  test::TempDir other;
  WriteSymbols(other, 2);
  for (int i = 0; i < 2; ++i) {
    const std::string name = "Door_A_M" + std::to_string(i) + ".bmp";
    test::WriteFileBytes(m_dir.File("Door/" + name), test::ReadFileBytes(other.File(name)));
  }
  CPopIORec door = Object(kPlanReader, 2);
  // On Linux a backslash is an ordinary character in a file name, so the path must be converted
  // before opening. The conversion may not reach m_strName, which keeps its stored form.
  door.m_strName = "Door\\Door_A_M";
  EXPECT_EQ(door.LoadImages(m_folder, m_link), 2);
  EXPECT_EQ(door.m_strName, "Door\\Door_A_M") << "the stored name stays as it was";
}

TEST_F(ObjectFixture, LayoutScalesAndDragsMoveThePositionsInPicturePixels) {
  WriteSymbols(m_dir, 1);
  CPopIORec o = Object(kPlanFloorPlan, 0);
  o.m_strName = "Door_A_M";
  o.m_strLabel = "abc";
  o.m_nSize = 4;
  ASSERT_EQ(o.LoadImages(m_folder, m_link), 1);
  // The symbol's position 10, 10 and its 4 x 2 pixels are both scaled by 2, giving a corner at 20,
  // 20 and a size of 8 x 4.
  o.Layout({2.0f, 2.0f, 10, 15});
  EXPECT_EQ(o.GetSymbolRect(), (widgets::Rect{20, 20, 28, 24}));
  // (3 + 2) characters × 10 × 2 × 3.0 = 300, doubled; height 2 × 15, doubled.
  EXPECT_EQ(o.GetTextRect(), (widgets::Rect{20, 40, 620, 100}));
  EXPECT_EQ(o.LabelFontPixels(), 28);

  o.BeginDrag(100, 100);
  // During a drag only the drawn rectangle moves, by screen pixels: 20 + 100 = 120 and 20 - 30 =
  // -10.
  o.m_ptDragOffset = {100, -30};
  EXPECT_EQ(o.DrawnSymbolRect(), (widgets::Rect{120, -10, 128, -6}));
  // The drag of 100, -30 on screen is 50, -15 in picture pixels, added to all three stored
  // positions. The symbol's y becomes 10 - 15 = -5, which a 16-bit unsigned field holds as 65531.
  o.EndDrag(200, 70, 2.0f, 2.0f);
  EXPECT_EQ(o.m_pos, (std::array<uint16_t, 6>{60, 65531, 60, 5, 60, 15}));
  // Ending the drag clears the offset; otherwise the move would be drawn on top of the new
  // position.
  EXPECT_EQ(o.DrawnSymbolRect(), o.GetSymbolRect());
  EXPECT_TRUE(o.m_bMoved);
}

}  // namespace
}  // namespace vigil
