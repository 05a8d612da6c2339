// The desk card reader's frame parser on the reader's reports: a card split over two
// reports, the digits it reads and where it stops, an overlong text, a count larger
// than the report, and the editor's field texts of a card.
#include "access/user/desk_reader/desk_reader_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vigil::test {
namespace {

constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;

// A 33-byte report (id 0) carrying `data`.
std::vector<uint8_t> Report(const std::string& data) {
  std::vector<uint8_t> report(kDeskReportBytes, 0);
  report[1] = uint8_t(data.size());
  for (size_t i = 0; i < data.size(); ++i) report[2 + i] = uint8_t(data[i]);
  return report;
}

std::string Framed(const std::string& text) { return std::string(1, kStx) + text + kEtx; }

struct FrameCase {
  const char* name;
  std::vector<std::string> reports;
  std::vector<DeskCard> cards;
};

TEST(DeskReaderFrame, ReportsGiveTheCardsTheyCarry) {
  const FrameCase cases[] = {
      {"split over two reports", {std::string(1, kStx) + "001E", "2408" + std::string(1, kEtx)}, {{30, 9224}}},
      {"lower-case digits end the number", {Framed("1e2408")}, {{0, 1}}},
      {"sixteen of seventeen digits, bits 0-31 kept", {Framed("123456789ABCDEF01")}, {{0x9ABC, 0xDEF0}}},
      {"two cards in one report", {Framed("00010002") + Framed("FFFFFFFF")}, {{1, 2}, {0xFFFF, 0xFFFF}}},
      {"bytes before the STX are dropped", {"zz9" + Framed("00030004")}, {{3, 4}}},
      {"an empty text is no card", {Framed(""), Framed("G1")}, {}},
      {"31 characters still make a card",
       {std::string(1, kStx) + "0000000A" + std::string(15, 'x'), std::string(8, 'x') + kEtx},
       {{0, 10}}},
      {"an overlong text is dropped, the next is read",
       {std::string(1, kStx) + std::string(29, 'A'), std::string(3, 'A') + kEtx, Framed("001E2408")},
       {{30, 9224}}},
      {"an ETX without STX ends what was collected", {"0005" + std::string(1, kEtx)}, {{0, 5}}},
  };
  for (const FrameCase& c : cases) {
    DeskReaderFrameParser parser;
    std::vector<DeskCard> cards;
    for (const std::string& data : c.reports) {
      ASSERT_LE(data.size(), kDeskReportBytes - 2) << c.name;
      const std::vector<uint8_t> report = Report(data);
      parser.FeedReport(report.data(), report.size(), cards);
    }
    EXPECT_EQ(cards, c.cards) << c.name;
  }
}

TEST(DeskReaderFrame, CountBeyondTheReportReadsOnlyWhatItCarries) {
  DeskReaderFrameParser parser;
  std::vector<DeskCard> cards;
  // Held in a buffer of exactly its own size, so a read past it is an overrun.
  const std::vector<uint8_t> shortReport = {0, 255, uint8_t(kStx), '7', uint8_t(kEtx)};
  parser.FeedReport(shortReport.data(), shortReport.size(), cards);
  std::vector<uint8_t> full = Report(Framed("00000008"));
  full[1] = 250;
  parser.FeedReport(full.data(), full.size(), cards);
  const std::vector<uint8_t> tiny = {0};
  parser.FeedReport(tiny.data(), tiny.size(), cards);
  EXPECT_EQ(cards, (std::vector<DeskCard>{{0, 7}, {0, 8}}));
}

TEST(DeskReaderFrame, FieldTextsOfACard) {
  wxString site;
  wxString code;
  DeskCardFieldTexts({30, 9224}, false, site, code);
  EXPECT_EQ(site, "30");
  EXPECT_EQ(code, "9224");
  DeskCardFieldTexts({30, 9224}, true, site, code);
  EXPECT_EQ(site, "0");
  EXPECT_EQ(code, "1975304");
  DeskCardFieldTexts({0xFFFF, 0xFFFF}, true, site, code);
  EXPECT_EQ(code, "4294967295");
}

}  // namespace
}  // namespace vigil::test
