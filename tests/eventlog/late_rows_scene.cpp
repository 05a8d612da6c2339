/*
 * Sets up rows whose indexes are already taken but whose transactions end later, so higher indexes
 * are visible first. Each letter makes one row: T and O are committed at once, W and R wait on
 * their own connections until End commits or rolls them back.
 */
#include "late_rows_scene.h"

#include "event_test_data.h"

#include <gtest/gtest.h>

namespace vigil::test {

LateRowScene::LateRowScene(ScratchDatabase& db, const std::string& rows) {
  db.Exec("START TRANSACTION;");
  for (size_t i = 0; i < rows.size(); ++i) {
    const uint64_t index = i + 1;
    // Index 131 gives 08:02:11.
    const int second = 8 * 3600 + int(index);
    RecordBuilder row;
    row.Code(16).Time(second / 3600, second / 60 % 60, second % 60);
    // Moves the row to day 6.
    if (rows[i] == 'O') row.Byte(7, 6);
    if (rows[i] == 'T' || rows[i] == 'O') {
      InsertEventlogRow(db, ByteColumns::Binary, row.Build(), index);
      if (rows[i] == 'T') m_committed.push_back(index);
      continue;
    }
    auto conn = std::make_unique<ZOdbcConnection>();
    EXPECT_TRUE(ConnectTo(*conn, db.Name())) << conn->m_strLastError;
    EXPECT_EQ(conn->BeginTransaction(), 1) << conn->m_strLastError;
    InsertEventlogRow(*conn, ByteColumns::Binary, row.Build(), index);
    m_writers.push_back({index, rows[i] == 'R', std::move(conn)});
  }
  db.Exec("COMMIT;");
}

// Writers already ended have a null connection and are skipped.
LateRowScene::~LateRowScene() {
  for (Writer& w : m_writers)
    if (w.conn) w.conn->Rollback();
}

// n counts the W and R letters from 0, and each writer can be ended just once.
std::vector<uint64_t> LateRowScene::End(size_t n) {
  Writer& w = m_writers.at(n);
  std::vector<uint64_t> committed;
  if (w.rollBack) {
    EXPECT_EQ(w.conn->Rollback(), 1) << w.conn->m_strLastError;
  } else {
    EXPECT_EQ(w.conn->Commit(), 1) << w.conn->m_strLastError;
    committed.push_back(w.index);
  }
  w.conn.reset();
  return committed;
}

std::vector<LateRowCase> LateRowCases() {
  // between(2) gives "TOTOT".
  const auto between = [](size_t pairs) {
    std::string rows;
    for (size_t i = 0; i < pairs; ++i) rows += "TO";
    return rows + "T";
  };
  // In the last case the writers hold indexes 6, 9 and 10, so {2, 0, 1} ends 10, 6, then 9, which
  // rolls back.
  return {
      {"the day's first row", "OOOOOWT", {0}},
      {"the day's first row under other days' rows", "OOOOOWOTOT", {0}},
      {"under 65 other-day rows", "OOOOOTW" + between(65), {0}},
      {"under 200 other-day rows", "OOOOOTW" + between(200), {0}},
      {"three writers ending out of turn", "OOOOOWTTRWTOT", {2, 0, 1}},
  };
}

}  // namespace vigil::test
