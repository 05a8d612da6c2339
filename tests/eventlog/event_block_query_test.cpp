// The texts of the event reader's block queries in both dialects (the MariaDB texts also
// run against the private server in the reader's SQL tests; SQL Server's cannot run here).
#include "datastore/odbc/odbc_connection.h"
#include "eventlog/reader/event_block_query.h"

#include <gtest/gtest.h>

namespace vigil {
namespace {

// The columns the reader maps, named in every text.
#define EVENT_COLUMNS \
  "REC_INDEX, TM_EVENT, TM_REC, LOG_LEN, LOG_CODE, CTL_NODE, LOG_BUFFER, AREA_CODE, LOG_IMAGE, LOG_TYPE, CTL_TYPE"

// Pins the exact SQL text built for reading blocks of the Eventlog table, in one dialect that
// limits rows with LIMIT at the end and one that uses TOP after SELECT. One request is built up in
// steps and copied into the later ones, then each is paired with both dialects in a table. The
// ceiling query and the queries for runs of indexes have their own builders, which take no
// request.
TEST(EventBlockQuery, TextsOfBothDialects) {
  EventBlockRequest first;
  first.start = {2026, 3, 7, 8, 0, 0};
  first.end = {2026, 3, 7, 23, 59, 59};
  first.above = 12;
  first.ceiling = 98765;
  first.rows = 1000;
  EventBlockRequest next = first;
  // A position raises the lower time bound to 09:05:07 and, within that same second, admits only
  // rows above index 4321. Without the second condition the rows already read in that second would
  // come again.
  next.after = EventRowPosition{{2026, 3, 7, 9, 5, 7}, 4321};
  EventBlockRequest byIndex = next;  // a position plays no part in index order
  byIndex.byIndex = true;
  // With no ceiling the text loses its REC_INDEX <= condition, while the lower bound of 12 stays.
  byIndex.ceiling.reset();
  const struct {
    const char* name;
    int engine;
    // The table holds references, so the request objects above must outlive it.
    const EventBlockRequest& request;
    const char* text;
  } cases[] = {
      {"first block, MariaDB", ZOdbcConnection::kEngineMariaDB, first,
       "SELECT " EVENT_COLUMNS " FROM Eventlog WHERE TM_EVENT >= '2026-03-07 08:00:00' AND TM_EVENT <= '2026-03-07 23:59:59' "
       "AND REC_INDEX > 12 AND REC_INDEX <= 98765 ORDER BY TM_EVENT,REC_INDEX LIMIT 1000;"},
      {"first block, SQL Server", ZOdbcConnection::kEngineMSSQL, first,
       "SELECT TOP 1000 " EVENT_COLUMNS " FROM Eventlog WHERE TM_EVENT >= '2026-03-07 08:00:00' AND TM_EVENT <= "
       "'2026-03-07 23:59:59' AND REC_INDEX > 12 AND REC_INDEX <= 98765 ORDER BY TM_EVENT,REC_INDEX;"},
      {"next block, MariaDB", ZOdbcConnection::kEngineMariaDBAlt, next,
       "SELECT " EVENT_COLUMNS " FROM Eventlog WHERE TM_EVENT >= '2026-03-07 09:05:07' AND TM_EVENT <= '2026-03-07 23:59:59' "
       "AND (TM_EVENT > '2026-03-07 09:05:07' OR REC_INDEX > 4321) AND REC_INDEX > 12 AND REC_INDEX <= 98765 "
       "ORDER BY TM_EVENT,REC_INDEX LIMIT 1000;"},
      {"next block, SQL Server", ZOdbcConnection::kEngineMSSQL, next,
       "SELECT TOP 1000 " EVENT_COLUMNS " FROM Eventlog WHERE TM_EVENT >= '2026-03-07 09:05:07' AND TM_EVENT <= "
       "'2026-03-07 23:59:59' AND (TM_EVENT > '2026-03-07 09:05:07' OR REC_INDEX > 4321) AND REC_INDEX > 12 "
       "AND REC_INDEX <= 98765 ORDER BY TM_EVENT,REC_INDEX;"},
      {"index order, MariaDB", ZOdbcConnection::kEngineMariaDB, byIndex,
       "SELECT " EVENT_COLUMNS " FROM Eventlog WHERE TM_EVENT >= '2026-03-07 08:00:00' AND TM_EVENT <= '2026-03-07 23:59:59' "
       "AND REC_INDEX > 12 ORDER BY REC_INDEX LIMIT 1000;"},
      {"index order, SQL Server", ZOdbcConnection::kEngineMSSQL, byIndex,
       "SELECT TOP 1000 " EVENT_COLUMNS " FROM Eventlog WHERE TM_EVENT >= '2026-03-07 08:00:00' AND TM_EVENT <= "
       "'2026-03-07 23:59:59' AND REC_INDEX > 12 ORDER BY REC_INDEX;"},
  };
  for (const auto& c : cases) EXPECT_EQ(EventBlockSql(c.engine, c.request), c.text) << c.name;
  EXPECT_EQ(EventCeilingSql(), "SELECT MAX(REC_INDEX) AS LAST_INDEX FROM Eventlog;");
}

// The rows at runs of indexes, whatever their time, in index order.
TEST(EventBlockQuery, TheRowsOfRunsOfIndexesInBothDialects) {
  // A run with equal ends becomes an equality, as {12, 12} gives REC_INDEX = 12; a longer one
  // becomes an inclusive BETWEEN, and the runs are joined with OR.
  const std::vector<EventIndexRange> runs = {{4, 9}, {12, 12}};
  EXPECT_EQ(EventRangesSql(ZOdbcConnection::kEngineMariaDB, runs, 500),
            "SELECT " EVENT_COLUMNS " FROM Eventlog WHERE REC_INDEX BETWEEN 4 AND 9 OR REC_INDEX = 12 "
            "ORDER BY REC_INDEX LIMIT 500;");
  // The conditions are the same text as above; only the place of the row limit changes.
  EXPECT_EQ(EventRangesSql(ZOdbcConnection::kEngineMSSQL, runs, 500),
            "SELECT TOP 500 " EVENT_COLUMNS " FROM Eventlog WHERE REC_INDEX BETWEEN 4 AND 9 OR REC_INDEX = 12 "
            "ORDER BY REC_INDEX;");
}

}  // namespace
}  // namespace vigil
