// Pure rules of the link: frame layouts, the end of a JSON reply, hex texts and the
// family-code groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/command_frames.h"
#include "link/family_codes.h"
#include "link/hex_text.h"
#include "link/json_object_scan.h"

namespace vigil {
namespace {

TEST(LinkFrameLayout, ShortFrameOfAreaThreeNodeFiveCommand13) {
  const uint8_t body[] = {0x05, 0x13};
  EXPECT_EQ(ShortCommandFrame::Build(3, 2, body), (std::vector<uint8_t>{0xA3, 0x02, 0x05, 0x13}));
}

TEST(LinkFrameLayout, ExtendedHeaderCarriesAreaAndTwelveBitLength) {
  std::vector<uint8_t> body(300, 0x11);
  const auto frame = ExtendedCommandFrame::Build(2, 300, body.data());
  ASSERT_EQ(frame.size(), 306u);
  EXPECT_EQ(std::vector<uint8_t>(frame.begin(), frame.begin() + 6),
            (std::vector<uint8_t>{0xFF, 0x00, 0x5A, 0xA5, 0x21, 0x2C}));
}

TEST(LinkFrameLayout, RawFrameRepeatsLengthAfterFixedInnerHeader) {
  const uint8_t body[] = {0x07, 0x80, 0x01};
  EXPECT_EQ(RawCommandFrame::Build(4, 3, body),
            (std::vector<uint8_t>{0x04, 0x03, 0x72, 0x1D, 0x00, 0x00, 0x00, 0x03, 0x07, 0x80, 0x01}));
}

TEST(LinkFrameLayout, FrameLengthFollowsTheAnnouncedLength) {
  const uint8_t shortReply[] = {0xA0, 0x03, 0x05, 0x01, 0x00};
  EXPECT_EQ(ShortFrameLength(shortReply, 5), 5u);
  EXPECT_EQ(ShortFrameLength(shortReply, 2), 5u);
  EXPECT_EQ(ShortFrameLength(shortReply, 1), 0u);
  const uint8_t extReply[] = {0xFF, 0x00, 0x5A, 0xA5, 0x10, 0x02, 0x05, 0x04};  // area 1
  EXPECT_EQ(ExtendedFrameLength(extReply, 8), 8u);
  EXPECT_EQ(ExtendedFrameLength(extReply, 6), 8u);
  EXPECT_EQ(ExtendedFrameLength(extReply, 4), 0u);  // a reply of four bytes carries nothing
  const uint8_t rawReply[] = {0x02, 0x02, 0x72, 0x1D, 0x00, 0x00, 0x00, 0x02, 0x09, 0x01};
  EXPECT_EQ(RawFrameLength(rawReply, 10), 10u);
  EXPECT_EQ(RawFrameLength(rawReply, 7), 0u);
  const uint8_t notRaw[] = {0x02, 0x02, 0x72, 0x1D, 0x00, 0x00, 0x00, 0x03, 0x09, 0x01};
  EXPECT_EQ(RawFrameLength(notRaw, 10), 0u) << "the two lengths differ: no length told";
}

// The end of a JSON object is found from its own bytes as they arrive, one at a time:
// strings with escaped quotes and braces, nesting, leading white space; text that does
// not start with an object, or holds a zero byte, tells no end.
TEST(LinkJsonObjectScan, WholeOnceTheClosingBraceHasArrived) {
  struct Case {
    std::string text;
    size_t whole;
  } cases[] = {
      {"{}", 2},
      {" \r\n{\"a\":[1,{\"b\":2}]}", 20},
      {"{\"s\":\"}\\\"{]\"}", 13},
      {"{\"a\":1}{\"b\":2}", 7},
      {"{\"a\":1}\xEE\xEE", 7},
      {"{\"a\":{\"b\":1}", 0},
      {"x{}", 0},
      {std::string("{\"a\"\0}", 6), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    JsonObjectScan pieces;
    size_t whole = 0;
    for (size_t size = 1; size <= c.text.size() && whole == 0; ++size) {
      whole = pieces.Whole(c.text.data(), size);
      if (whole != 0) {
        EXPECT_EQ(size, whole) << "found as soon as it arrived";
      }
    }
    EXPECT_EQ(whole, c.whole);
    EXPECT_EQ(JsonObjectScan().Whole(c.text.data(), c.text.size()), c.whole) << "all at once";
  }
}

TEST(LinkHexText, DecodingSkipsPrefixMapsBadDigitsAndStopsAtCapacity) {
  struct Case {
    const char* text;
    size_t capacity;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"0x0A1B", 8, {0x0A, 0x1B}},
      {"##0A1B", 8, {0x0A, 0x1B}},          // the prefix is skipped whatever it is
      {"0x0a1B", 8, {0xFF, 0x1B}},          // lower case is not a digit
      {"0x0A1", 8, {0x0A, 0xFF}},           // an odd last digit gives 0xFF, as the store decodes it
      {"0x0A1B2C3D", 2, {0x0A, 0x1B}},      // never past the capacity
      {"0", 8, {}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out(c.capacity + 4, 0xEE);
    const size_t n = DecodeHexText(c.text, out.data(), c.capacity);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + n), c.bytes) << c.text;
    for (size_t i = c.capacity; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << c.text;
  }
  const uint8_t bytes[] = {0x00, 0xAB, 0xFF};
  EXPECT_EQ(HexTextFromBytes(bytes, 3), "0x00ABFF");
}

TEST(LinkFamilyCodes, GroupsOfTheControlAndDownloadFeatures) {
  struct Case {
    uint8_t family;
    ReaderCommandTarget target;
    ReaderListSource list;
    TimedOpenMode timed;
    uint32_t capacity;  // with a server capacity of 60000
    uint8_t timeCommand;
    HolidayDownload holiday;
    uint32_t aliasUsers;
  };
  using T = ReaderCommandTarget;
  using L = ReaderListSource;
  using O = TimedOpenMode;
  using H = HolidayDownload;
  const Case cases[] = {
      {0, T::ThroughController, L::AskController, O::StopSilently, 5000, 0x28, H::Pairs, 0},
      {3, T::ThroughController, L::AskController, O::StopSilently, 50000, 0x28, H::Pairs, 0},
      {5, T::NotSupported, L::OneDoor, O::Command5C, 10000, 0x28, H::Pairs, 5000},
      {6, T::NotSupported, L::OneDoor, O::StopSilently, 10000, 0x28, H::Pairs, 5000},
      {9, T::NodeItself, L::OneDoorAskNumber, O::Refused, 1000, 0x23, H::Skipped, 0},
      {12, T::NodeOwnCommandSet, L::OneDoor, O::Command5C, 50000, 0x28, H::Pairs, 5000},
      {13, T::ThroughController, L::AskController, O::StopSilently, 50000, 0x28, H::Pairs, 0},
      {14, T::NotSupported, L::None, O::StopSilently, 0, 0x28, H::Pairs, 0},
      {16, T::NodeItself, L::OneDoorAskNumber, O::Command20, 1024, 0x23, H::Pairs, 0},
      {18, T::NodeOwnStatusBits, L::OneDoor, O::StopSilently, 50000, 0x23, H::Skipped, 0},
      {21, T::NodeItself, L::OneDoorAskNumber, O::Command20, 3072, 0x23, H::Pairs, 5000},
      {22, T::WiegandPorts, L::AskController, O::StopSilently, 50000, 0x23, H::Pairs, 50000},
      {23, T::NotSupported, L::None, O::StopSilently, 0, 0, H::Skipped, 0},
      {24, T::NotSupported, L::None, O::StopSilently, 0, 0x23, H::Bitmap, 0},
      {26, T::NotSupported, L::OneDoor, O::StopSilently, 0, 0x28, H::Pairs, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.family));
    EXPECT_EQ(FamilyReaderCommandTarget(c.family), c.target);
    EXPECT_EQ(FamilyReaderListSource(c.family), c.list);
    EXPECT_EQ(FamilyTimedOpenMode(c.family), c.timed);
    EXPECT_EQ(FamilyCardCapacity(c.family, 60000), c.capacity);
    EXPECT_EQ(FamilyTimeCommand(c.family), c.timeCommand);
    EXPECT_EQ(FamilyHolidayDownload(c.family), c.holiday);
    EXPECT_EQ(FamilyAliasUsers(c.family, 60000), c.aliasUsers);
  }
  // Below the user file's size the server's capacity is taken as it is.
  EXPECT_EQ(FamilyCardCapacity(3, 20000), 20000u);
}

}  // namespace
}  // namespace vigil
