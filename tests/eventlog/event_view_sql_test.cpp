// The live tail and the picture-mark write-back in SQL mode, on "Eventlog" rows of the
// private MariaDB server.
#include "event_test_data.h"
#include "eventlog/view/live_tail.h"
#include "eventlog/view/log_image.h"
#include "eventlog/report/report_fill.h"
#include "eventlog_table.h"
#include "sql_test_db.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vigil::test {
namespace {

class SqlLiveTail : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenTestProfile(dir.Path());
    CreateEventlogTable(db, ByteColumns::Binary);
  }
  // A controller event of 2026-03-07 at hh:mm:00 with REC_INDEX `index`.
  void Insert(uint64_t index, int hour, int minute, uint8_t code, uint8_t mark = 0xFF) {
    InsertEventlogRow(db, ByteColumns::Binary,
                      RecordBuilder().Code(code).Time(hour, minute, 0).Byte(93, mark).Build(), index);
  }
  // One step; the decode callback records the index and sets the mark to `newMark`
  // when it is not 0.
  bool Step(uint8_t newMark = 0) {
    return LiveTailDrain(1, db.Conn(), buffer, day, cursor, [this, newMark](uint64_t recIndex) {
      seen.push_back(recIndex);
      if (newMark) buffer.LOG_IMAGE = newMark;
    }, LiveTailBudget{1}) == 1;
  }
  std::string Mark(uint64_t index) {
    const auto rows = db.Rows(wxString::Format("SELECT HEX(LOG_IMAGE) FROM Eventlog WHERE REC_INDEX = %llu",
                                               static_cast<unsigned long long>(index)));
    return rows.empty() ? std::string() : rows[0][0].utf8_string();
  }

  TempDir dir;
  ScratchDatabase db;
  EventRecord buffer{};
  LiveTailDay day{2026, 3, 7};
  uint64_t cursor = 0;
  std::vector<uint64_t> seen;
};

TEST_F(SqlLiveTail, EveryRowIsShownOnceWhateverItsTime) {
  Insert(10, 9, 0, 16);
  Insert(11, 8, 0, 16);  // stored later with an earlier time
  Insert(20, 7, 0, 16, 0xFF);
  Insert(30, 8, 0, 16);
  Insert(31, 8, 0, 16);
  db.Exec("UPDATE Eventlog SET TM_EVENT = '2026-03-08 08:00:00' WHERE REC_INDEX = 30;");  // another day
  while (Step()) {
  }
  const std::vector<uint64_t> expected = {10, 11, 20, 31};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(cursor, 31u);
  // A row that arrives later with an early time is still seen, once.
  Insert(40, 0, 1, 16);
  ASSERT_TRUE(Step());
  EXPECT_FALSE(Step());
  EXPECT_EQ(seen.back(), 40u);
  EXPECT_EQ(seen.size(), 5u);
}

TEST_F(SqlLiveTail, TheFillLeavesTheTailAfterTheHighestIndex) {
  // The fill lists in time order; the tail then continues after the highest index.
  Insert(5, 12, 0, 16);
  Insert(6, 11, 0, 16);
  TableLookup lookup;
  EventDocumentState doc;
  FillInstallation(lookup, doc);
  EventRowTable rows;
  EventDecoderSettings settings;
  settings.maxUsers = lookup.maxUsers;
  CEventDecoder decoder(buffer, rows, lookup, settings, doc);
  ReportSources sources;
  sources.lookup = &lookup;
  sources.dbMode = 1;
  sources.conn = &db.Conn();
  sources.maxUsers = lookup.maxUsers;
  ReportJob job;
  job.viewType = kViewOneDay;
  job.day = {day.year, day.month, day.day};
  job.state = &doc;
  ReportFill fill(sources, job, rows, &decoder, buffer);
  fill.Run();
  cursor = fill.Cursor();
  ASSERT_EQ(rows.Count(), 2u);
  EXPECT_EQ(rows.Text(0, 1), "11:00:00");
  EXPECT_EQ(rows.Text(1, 1), "12:00:00");
  EXPECT_EQ(cursor, 6u);
  EXPECT_FALSE(Step());
  Insert(7, 10, 0, 16);
  ASSERT_TRUE(Step());
  EXPECT_EQ(seen, std::vector<uint64_t>{7});
}

TEST_F(SqlLiveTail, ADrainShowsABurstOnceInIndexOrderWithItsMarks) {
  for (uint64_t index = 1; index <= 300; ++index)
    Insert(index, int(23 - index % 24), int(index % 60), 2);
  const auto markEvenRows = [this](uint64_t recIndex) {
    seen.push_back(recIndex);
    if (recIndex % 2 == 0) buffer.LOG_IMAGE = 0xA5;
  };
  EXPECT_EQ(LiveTailDrain(1, db.Conn(), buffer, day, cursor, markEvenRows, LiveTailBudget{}),
            300u);
  EXPECT_EQ(LiveTailDrain(1, db.Conn(), buffer, day, cursor, markEvenRows, LiveTailBudget{}),
            0u);
  ASSERT_EQ(seen.size(), 300u);
  for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], i + 1);
  EXPECT_EQ(cursor, 300u);
  EXPECT_EQ(Mark(2), "A5");
  EXPECT_EQ(Mark(3), "FF");
  EXPECT_EQ(Mark(300), "A5");
}

// A burst is read a block of rows a query, not a query a row; a drain that stops early
// (its budget used up) leaves the cursor after its last row, and the next goes on there.
TEST_F(SqlLiveTail, ABurstIsReadInBlocksAndResumedAtTheCursor) {
  db.Exec("START TRANSACTION;");
  for (uint64_t index = 1; index <= 2500; ++index) Insert(index, int(index % 24), int(index % 60), 2);
  db.Exec("COMMIT;");
  // Queries run on the tail's connection (a prepared query counts in both counters).
  const auto selects = [this] { return SessionStatements(db.Conn()); };
  const long before = selects();
  LiveTailBudget budget;
  budget.records = 700;
  std::vector<size_t> drains;
  for (size_t shown; (shown = LiveTailDrain(1, db.Conn(), buffer, day, cursor, [this](uint64_t recIndex) {
                        seen.push_back(recIndex);
                      }, budget)) != 0;)
    drains.push_back(shown);
  EXPECT_EQ(drains, (std::vector<size_t>{700, 700, 700, 400}));
  ASSERT_EQ(seen.size(), 2500u);
  for (size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], i + 1);
  EXPECT_EQ(cursor, 2500u);
  // Six queries: one a drain, and one more when the fourth finds nothing after its rows.
  EXPECT_LE(selects() - before, 16L) << "a query a block of rows, not a query a row";
}

TEST_F(SqlLiveTail, AChangedMarkIsStoredInItsRowOnly) {
  Insert(1, 8, 0, 2);
  Insert(2, 8, 1, 2);
  ASSERT_TRUE(Step(0xA3));
  ASSERT_TRUE(Step());
  EXPECT_EQ(Mark(1), "A3");
  EXPECT_EQ(Mark(2), "FF");
  // The write-back by itself, on the connection's dialect.
  ASSERT_TRUE(UpdateLogImage(1, wxString(), db.Conn(), 2, 0xA6));
  EXPECT_EQ(Mark(2), "A6");
  EXPECT_EQ(Mark(1), "A3");
}

}  // namespace
}  // namespace vigil::test
