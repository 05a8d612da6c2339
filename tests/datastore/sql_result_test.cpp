// Result blocks on the private MariaDB server: block sizes, NULL against empty text,
// buffer bounds of GetValue, column lookup, and integer columns that read back their
// bits unchanged.
#include "datastore/schema/db_dialect.h"
#include "datastore/odbc/odbc_connection.h"
#include "datastore/record_sql.h"
#include "platform/codepage.h"
#include "beep_recorder.h"
#include "sql_test_db.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace vigil {
namespace {

using test::MessageRecorder;
using test::ScratchDatabase;

class SqlBlocks : public ::testing::Test {
 protected:
  ScratchDatabase db;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  void TearDown() override { db.Conn().FreeStatement(&stmt); }
};

TEST_F(SqlBlocks, TwoThousandFiveHundredRowsComeInBlocksOfAtMostOneThousand) {
  // The driver reports every text column as wide; decimals come as narrow text.
  db.Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name NVARCHAR(20), code DECIMAL(5,2));");
  // Every third row NULL, every third row empty, the rest text: told apart below.
  db.Exec("SET SESSION max_recursive_iterations = 10000;");
  db.Exec(
      "INSERT INTO t WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < "
      "2499) SELECT i, CASE i % 3 WHEN 0 THEN NULL WHEN 1 THEN '' ELSE CONCAT('name', i) END, "
      "CASE i % 3 WHEN 0 THEN NULL ELSE 1.5 END FROM n;");
  ZOdbcConnection& conn = db.Conn();
  ASSERT_EQ(conn.OpenQuery("SELECT id, name, code FROM t ORDER BY id;", &stmt, 5000), 1)
      << conn.m_strLastError;
  std::vector<int> blocks;
  int expected = 0;
  do {
    blocks.push_back(conn.GetFetchedRowCount());
    for (int row = 0; row < conn.GetFetchedRowCount(); ++row, ++expected) {
      int32_t id = -1;
      ASSERT_EQ(conn.GetValue(row, "ID", &id, sizeof id), 4);
      ASSERT_EQ(id, expected);
      char16_t name[32];
      std::fill(std::begin(name), std::end(name), u'#');
      const int n = conn.GetValue(row, "Name", name, sizeof name);
      char code[8];
      std::memset(code, '#', sizeof code);
      const int c = conn.GetValue(row, "code", code, sizeof code);
      switch (id % 3) {
        case 0:
          ASSERT_TRUE(conn.IsNull(row, 1)) << id;
          ASSERT_TRUE(conn.IsNull(row, 2)) << id;
          ASSERT_EQ(n, 0);
          ASSERT_EQ(name[0], u'#') << "buffer left as it was";
          ASSERT_EQ(c, 0);
          break;
        case 1:
          ASSERT_FALSE(conn.IsNull(row, 1)) << id;
          ASSERT_FALSE(conn.IsNull(row, 2)) << id;
          ASSERT_EQ(n, 0);
          ASSERT_EQ(name[0], u'#');
          ASSERT_EQ(conn.GetText(row, 1), "");
          ASSERT_EQ(c, 4);
          break;
        default:
          ASSERT_FALSE(conn.IsNull(row, 1));
          ASSERT_EQ(FromU16(std::u16string_view(name, size_t(n) / 2)),
                    wxString::Format("name%d", id));
          ASSERT_EQ(name[n / 2], u'\0') << "wide text comes with its terminator";
          ASSERT_EQ(c, 4);
          ASSERT_EQ(std::string(code, 5), std::string("1.50\0", 5));
          ASSERT_EQ(static_cast<unsigned char>(code[5]), 0xFF) << "narrow text: 0xFF fill";
          break;
      }
    }
  } while (conn.FetchNext(&stmt));
  EXPECT_EQ(blocks, (std::vector<int>{1000, 1000, 500}));
  EXPECT_EQ(conn.GetFetchedRowCount(), 0);
}

// The next result's block reuses the last one's storage: it shows only its own values,
// its NULLs and empty texts as such and no tail of a longer text read before.
TEST_F(SqlBlocks, AResultInAReusedBlockShowsOnlyItsOwnValues) {
  ZOdbcConnection& conn = db.Conn();
  const auto texts = [&conn, this](const char* sql) {
    std::vector<std::string> out;
    EXPECT_EQ(conn.OpenQuery(sql, &stmt, 100), 1) << conn.m_strLastError;
    for (int row = 0; row < conn.GetFetchedRowCount(); ++row)
      out.push_back(conn.IsNull(row, 0) ? "NULL" : conn.GetText(row, 0).ToStdString());
    conn.FreeStatement(&stmt);
    return out;
  };
  const std::vector<std::string> longer(3, std::string(40, 'x'));
  EXPECT_EQ(texts("SELECT REPEAT('x', 40) FROM seq_1_to_3;"), longer);
  EXPECT_EQ(texts("SELECT CASE seq WHEN 1 THEN NULL WHEN 2 THEN '' ELSE 'ab' END FROM seq_1_to_3;"),
            (std::vector<std::string>{"NULL", "", "ab"}));
  // A wider result than the storage holds gets storage of its own.
  const std::vector<std::string> wider(100, std::string(300, 'y'));
  EXPECT_EQ(texts("SELECT REPEAT('y', 300) FROM seq_1_to_100;"), wider);
  EXPECT_EQ(texts("SELECT 'z' FROM seq_1_to_2;"), (std::vector<std::string>{"z", "z"}));
}

TEST_F(SqlBlocks, EmptyResultUpdateAndZeroBlockRows) {
  db.Exec("CREATE TABLE t (id INTEGER, name NVARCHAR(20));");
  ZOdbcConnection& conn = db.Conn();
  ASSERT_EQ(conn.OpenQuery("SELECT id FROM t;", &stmt, 10), 1);
  EXPECT_EQ(conn.GetFetchedRowCount(), 0);
  EXPECT_EQ(conn.FetchNext(&stmt), 0);
  conn.FreeStatement(&stmt);

  EXPECT_EQ(conn.OpenQuery("UPDATE t SET id = 1;", &stmt, 10), 0);
  EXPECT_TRUE(stmt == SQL_NULL_HSTMT) << "a failed OpenQuery frees the statement";

  db.Exec("INSERT INTO t VALUES (7, 'x');");
  ASSERT_EQ(conn.OpenQuery("SELECT id, name FROM t;", &stmt, 0), 1);
  EXPECT_EQ(conn.GetColumnCount(), 2);
  EXPECT_EQ(conn.GetFetchedRowCount(), 0) << "nothing executed";
  EXPECT_EQ(conn.GetColumn(1)->sqlType, SQL_WVARCHAR);
}

TEST_F(SqlBlocks, ColumnNamesMatchWithoutCaseAndAbsentOnesGiveMinusOne) {
  db.Exec("CREATE TABLE t (MixedCase INTEGER);");
  db.Exec("INSERT INTO t VALUES (5);");
  ZOdbcConnection& conn = db.Conn();
  ASSERT_EQ(conn.OpenQuery("SELECT MixedCase FROM t;", &stmt, 1), 1);
  int32_t v = 0;
  EXPECT_EQ(conn.FindColumn("mixedcase"), 0);
  EXPECT_EQ(conn.GetValue(0, "MIXEDCASE", &v, sizeof v), 4);
  EXPECT_EQ(v, 5);
  v = 99;
  EXPECT_EQ(conn.GetValue(0, "absent", &v, sizeof v), -1);
  EXPECT_EQ(v, 99);
}

// GetValue never writes past the caller's buffer: the value and its terminator must
// fit, or nothing is written and a long high beep sounds.
TEST_F(SqlBlocks, BufferMustHoldValueAndTerminator) {
  test::BeepRecorder beeps;
  db.Exec("CREATE TABLE t (w NVARCHAR(10), n DECIMAL(5,2), b VARBINARY(10));");
  db.Exec("INSERT INTO t VALUES ('abcd', 12.34, X'01020304');");
  ZOdbcConnection& conn = db.Conn();
  ASSERT_EQ(conn.OpenQuery("SELECT w, n, b FROM t;", &stmt, 1), 1);
  const struct {
    const char* column;
    uint32_t size;
    int result;
  } cases[] = {
      {"w", 8, 0},  {"w", 9, 0},  {"w", 10, 8},  // 8 bytes of text + 2 of terminator
      {"n", 5, 0},  {"n", 6, 5},                 // "12.34" + 1
      {"b", 3, 0},  {"b", 4, 4},                 // binary: no terminator
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> buffer(c.size + 8, 0xEE);
    EXPECT_EQ(conn.GetValue(0, c.column, buffer.data(), c.size), c.result)
        << c.column << " into " << c.size << ", SQL type "
        << conn.GetColumn(conn.FindColumn(c.column))->sqlType;
    for (size_t i = c.size; i < buffer.size(); ++i) {
      ASSERT_EQ(buffer[i], 0xEE) << c.column << " into " << c.size << ": byte " << i;
    }
    if (c.result == 0) {
      EXPECT_EQ(buffer[0], 0xEE) << "untouched";
    }
    EXPECT_EQ(beeps.Sounds(), c.result == 0 ? std::vector<std::string>{"Beep(4000, 2000)"}
                                            : std::vector<std::string>{})
        << c.column << " into " << c.size;
    beeps.Clear();
  }
}

// A value longer than the column's reported size (text outside the basic plane needs
// two UTF-16 units per character) is truncated by the driver; only what the cell holds
// is copied.
TEST_F(SqlBlocks, TruncatedCellCopiesOnlyWhatItHolds) {
  db.Exec("CREATE TABLE t (w VARCHAR(2)) CHARACTER SET utf8mb4;");
  ZOdbcConnection& conn = db.Conn();
  ASSERT_EQ(conn.ExecuteSql("INSERT INTO t VALUES (?);",
                            {SqlParam::Text(wxString::FromUTF8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80"))}),
            1);
  ASSERT_EQ(conn.OpenQuery("SELECT w FROM t;", &stmt, 1), 1);
  const uint32_t bound = conn.GetColumn(0)->boundLength;
  std::vector<uint8_t> buffer(64, 0xEE);
  const int n = conn.GetValueByIndex(0, 0, buffer.data(), 64);
  EXPECT_GT(n, 0);
  EXPECT_LE(uint32_t(n) + 2, bound);
  for (size_t i = size_t(n) + 2; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xEE) << i;
}

// The bound block belongs to the last query opened on the connection. A statement
// whose block a later query replaced must not fetch again: its rows would land in
// memory that was freed.
TEST_F(SqlBlocks, StatementWhoseBlockWasReplacedFetchesNoMore) {
  db.Exec("CREATE TABLE t (id INTEGER);");
  db.Exec("INSERT INTO t VALUES (1), (2), (3);");
  ZOdbcConnection& conn = db.Conn();
  SQLHSTMT older = SQL_NULL_HSTMT;
  ASSERT_EQ(conn.OpenQuery("SELECT id FROM t ORDER BY id;", &older, 1), 1);
  ASSERT_EQ(conn.OpenQuery("SELECT id FROM t ORDER BY id DESC;", &stmt, 1), 1);
  EXPECT_EQ(conn.FetchNext(&older), 0);
  EXPECT_EQ(conn.GetFetchedRowCount(), 0);
  EXPECT_NE(conn.m_strLastError.Find("HY010"), wxNOT_FOUND) << conn.m_strLastError;
  conn.FreeStatement(&older);

  // After a statement without rows the block is gone for every statement.
  ASSERT_EQ(conn.OpenQuery("SELECT id FROM t ORDER BY id;", &stmt, 1), 1);
  ASSERT_EQ(conn.ExecuteSql("UPDATE t SET id = id;"), 1);
  EXPECT_EQ(conn.FetchNext(&stmt), 0);

  // The current statement still reads its blocks to the end.
  ASSERT_EQ(conn.OpenQuery("SELECT id FROM t ORDER BY id;", &stmt, 1), 1);
  int rows = conn.GetFetchedRowCount();
  while (conn.FetchNext(&stmt)) rows += conn.GetFetchedRowCount();
  EXPECT_EQ(rows, 3);
}

TEST_F(SqlBlocks, RowSizeRoundsUpToTheNextMultipleOfSixteen) {
  // Three characters take up to six UTF-16 units and the terminator: 14 bytes.
  db.Exec("CREATE TABLE t (a TINYINT, b BIGINT, c NVARCHAR(3));");
  ZOdbcConnection& conn = db.Conn();
  ASSERT_EQ(conn.OpenQuery("SELECT a FROM t;", &stmt, 1), 1);
  EXPECT_EQ(conn.GetRowSize(), 32u) << "1 + 7 padding + 8 indicator = 16 grows to 32";
  ASSERT_EQ(conn.OpenQuery("SELECT a, b FROM t;", &stmt, 1), 1);
  EXPECT_EQ(conn.GetRowSize(), 48u) << "16 + 16 = 32 grows to 48";
  ASSERT_EQ(conn.OpenQuery("SELECT b, c FROM t;", &stmt, 1), 1);
  EXPECT_EQ(conn.GetRowSize(), 48u) << "16 + (14 + 2 padding + 8) = 40 rounds to 48";
}

// Unsigned bits kept in columns that may be signed read back unchanged, whether written
// as dialect text or as a parameter.
TEST(SqlBits, StoredBitsReadBackUnchanged) {
  ScratchDatabase db;
  CVigilClientDB_MariaDB dialect;
  ASSERT_EQ(dialect.CheckAndUpgradeSchema(db.Conn()), 1);
  ZOdbcConnection& conn = db.Conn();
  MessageRecorder messages;
  const uint64_t tags[] = {0, 1, 0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull,
                           0xFFFFFFFFFFFFFFFFull};
  for (uint64_t tag : tags) {
    ASSERT_EQ(conn.ExecuteSql("DELETE FROM `Tbl_Tags_UID`;"), 1);
    ASSERT_EQ(conn.ExecuteSql("INSERT INTO `Tbl_Tags_UID` (`TAG64`) VALUES (" +
                              dialect.BitsLiteral(BitsColumn::Tag64, tag) + ");"),
              1);
    ASSERT_EQ(conn.ExecuteSql("INSERT INTO `Tbl_Tags_UID` (`TAG64`) VALUES (?);",
                              {dialect.BitsParam(BitsColumn::Tag64, tag ^ 1)}),
              1);
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    ASSERT_EQ(conn.OpenQuery("SELECT TAG64 FROM Tbl_Tags_UID ORDER BY fid;", &stmt, 2), 1);
    ASSERT_EQ(conn.GetFetchedRowCount(), 2);
    uint64_t read[2] = {};
    EXPECT_EQ(conn.GetValue(0, "TAG64", &read[0], 8), 8);
    EXPECT_EQ(conn.GetValue(1, "TAG64", &read[1], 8), 8);
    EXPECT_EQ(read[0], tag);
    EXPECT_EQ(read[1], tag ^ 1);
    conn.FreeStatement(&stmt);
  }
  for (unsigned level : {0u, 127u, 128u, 200u, 255u}) {
    ASSERT_EQ(conn.ExecuteSql(wxString::Format(
                  "INSERT INTO `Tbl_AreaDoorGroup` (`Dgroup`, `level`) VALUES (%u, %s);", level,
                  dialect.BitsLiteral(BitsColumn::AreaDoorGroupLevel, level))),
              1)
        << level;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    ASSERT_EQ(conn.OpenQuery(wxString::Format("SELECT level FROM Tbl_AreaDoorGroup WHERE Dgroup = %u;",
                                              level),
                             &stmt, 1),
              1);
    uint8_t read = 0;
    EXPECT_EQ(conn.GetValue(0, "level", &read, 1), 1);
    EXPECT_EQ(read, level);
    conn.FreeStatement(&stmt);
  }
  EXPECT_TRUE(messages.Messages().empty()) << ::testing::PrintToString(messages.Texts());
}

// The ids a kept query returns for `from`, block after block; {-1} when the run failed.
std::vector<int64_t> KeptIds(ZOdbcConnection& conn, int64_t from, bool closeAfterRun = true) {
  std::vector<int64_t> ids;
  ZKeptQuery* kept = conn.KeepQuery("SELECT id FROM t WHERE id >= ? ORDER BY id;", 2);
  if (!conn.RunKeptQuery(kept, {SqlParam::Int(from)})) return {-1};
  const BlockCells cells(conn);
  do {
    for (int row = 0; row < cells.Rows(); ++row) {
      int64_t id = 0;
      if (cells.IntAt(row, 0, id)) ids.push_back(id);
    }
  } while (conn.FetchNext(&kept->stmt));
  if (closeAfterRun) conn.CloseKeptQuery(kept);
  return ids;
}

TEST_F(SqlBlocks, KeptQueryRunsAgainWithNewValuesAroundOtherResults) {
  db.Exec("CREATE TABLE t (id INTEGER PRIMARY KEY);");
  db.Exec("INSERT INTO t VALUES (1), (2), (3), (4), (5);");
  ZOdbcConnection& conn = db.Conn();
  EXPECT_EQ(conn.KeepQuery("SELECT id FROM t WHERE id >= ? ORDER BY id;", 2),
            conn.KeepQuery("SELECT id FROM t WHERE id >= ? ORDER BY id;", 2));
  EXPECT_EQ(KeptIds(conn, 2), (std::vector<int64_t>{2, 3, 4, 5})) << conn.m_strLastError;
  // Another result takes the block in between; a result left open is closed by the next
  // run.
  ASSERT_EQ(conn.OpenQuery("SELECT COUNT(*) FROM t;", &stmt, 1), 1);
  EXPECT_EQ(conn.GetText(0, 0), "5");
  conn.FreeStatement(&stmt);
  EXPECT_EQ(KeptIds(conn, 4, false), (std::vector<int64_t>{4, 5})) << conn.m_strLastError;
  EXPECT_EQ(KeptIds(conn, 1), (std::vector<int64_t>{1, 2, 3, 4, 5})) << conn.m_strLastError;
  EXPECT_EQ(KeptIds(conn, 6), (std::vector<int64_t>{})) << conn.m_strLastError;
  // A query the server refuses fails with its text, and the connection goes on.
  ZKeptQuery* wrong = conn.KeepQuery("SELECT nothing FROM t WHERE id = ?;", 1);
  EXPECT_EQ(conn.RunKeptQuery(wrong, {SqlParam::Int(1)}), 0);
  EXPECT_NE(conn.m_strLastError.Find("nothing"), wxNOT_FOUND) << conn.m_strLastError;
  EXPECT_EQ(KeptIds(conn, 5), (std::vector<int64_t>{5})) << conn.m_strLastError;
}

// A kept query reads back whole texts: characters of one to four UTF-8 bytes filling
// their column, empty text, and NULL (told apart from empty).
TEST_F(SqlBlocks, KeptQueryReadsWholeTextsOfEveryWidth) {
  db.Exec("CREATE TABLE k (id INTEGER PRIMARY KEY, name VARCHAR(6) CHARACTER SET utf8mb4);");
  const char* const names[] = {"abcdef", "\xC3\xA9t\xC3\xA9\xC3\xA9s", "\xE6\x9E\x97\xE5\x8F\xB0\xE5\x8C\x97\xE5\xB8\x82\xE7\x9C\x8C\xE8\x99\x9F",
                               "\xF0\x9F\x98\x80\xF0\x9F\x98\x81\xF0\x9F\x98\x82\xF0\x9F\x98\x83\xF0\x9F\x98\x84\xF0\x9F\x98\x85", ""};
  ZOdbcConnection& conn = db.Conn();
  for (int id = 0; id < 5; ++id)
    ASSERT_EQ(conn.ExecuteSql("INSERT INTO k VALUES (?, ?);",
                              {SqlParam::Int(id), SqlParam::Text(wxString::FromUTF8(names[id]))}),
              1);
  db.Exec("INSERT INTO k VALUES (5, NULL);");
  for (int id = 0; id < 6; ++id) {
    SCOPED_TRACE(id);
    KeptQueryRun kept(conn, "SELECT name FROM k WHERE id = ?;", 1);
    ASSERT_EQ(kept.Run({SqlParam::Int(id)}), 1) << conn.m_strLastError;
    ASSERT_EQ(kept.Rows(), 1);
    wxString text;
    EXPECT_EQ(kept.TextAt(0, 0, text), id < 4);
    EXPECT_EQ(std::string(text.utf8_str()), id < 4 ? names[id] : "");
    EXPECT_EQ(std::string(conn.GetText(0, 0).utf8_str()), id < 5 ? names[id] : "");
    EXPECT_EQ(conn.IsNull(0, 0) != 0, id == 5);
  }
}

// A fetch after the query opened that fails is told from the end of the rows: 0 either
// way, LastFetchFailed and the error text only for the failure. (The driver in use
// reads whole results at once, so the failure is one a test plans.)
TEST_F(SqlBlocks, AFetchThatFailsIsToldFromTheEndOfTheRows) {
  db.Exec("CREATE TABLE f (id INTEGER PRIMARY KEY);");
  db.Exec("INSERT INTO f VALUES (1), (2), (3);");
  ZOdbcConnection& conn = db.Conn();
  int fetches = 0;
  {
    test::FetchFaultPlan plan([&](const wxString& sql) { return sql.Contains("FROM f") && ++fetches == 2; });
    ASSERT_EQ(conn.OpenQuery("SELECT id FROM f ORDER BY id;", &stmt, 1), 1) << conn.m_strLastError;
    ASSERT_EQ(conn.FetchNext(&stmt), 1);
    EXPECT_FALSE(conn.LastFetchFailed());
    EXPECT_EQ(conn.GetText(0, 0), "2");
    EXPECT_EQ(conn.FetchNext(&stmt), 0);
    EXPECT_TRUE(conn.LastFetchFailed());
    EXPECT_EQ(conn.GetFetchedRowCount(), 0);
    EXPECT_TRUE(conn.m_strLastError.Contains("as a test planned")) << conn.m_strLastError;
  }
  conn.m_strLastError.clear();
  ASSERT_EQ(conn.OpenQuery("SELECT id FROM f ORDER BY id;", &stmt, 2), 1) << conn.m_strLastError;
  EXPECT_EQ(conn.FetchNext(&stmt), 1);
  EXPECT_EQ(conn.FetchNext(&stmt), 0);
  EXPECT_FALSE(conn.LastFetchFailed()) << "the end of the rows";
  EXPECT_TRUE(conn.m_strLastError.empty()) << conn.m_strLastError;
}

// One statement for many rows of parameters: texts of different lengths (one not of
// ASCII), NULL in any place, numbers and bytes arrive row by row; rows
// whose places hold different kinds are refused before anything is sent, with a text
// for the caller's report (nothing is shown).
TEST_F(SqlBlocks, RowsOfParametersGoInOneArray) {
  db.Exec("CREATE TABLE r (id INTEGER PRIMARY KEY, name NVARCHAR(20), big BIGINT UNSIGNED, raw VARBINARY(4));");
  ZOdbcConnection& conn = db.Conn();
  const uint8_t bytes[2] = {0x01, 0xFE};
  std::vector<SqlParams> rows;
  for (int i = 0; i < 300; ++i) {
    const wxString name = i == 7 ? wxString::FromUTF8("陳x") : wxString::Format("n%d", i * 1000);
    rows.push_back({SqlParam::Int(i), i % 5 == 0 ? SqlParam::Null() : SqlParam::Text(name),
                    SqlParam::UInt(uint64_t(1) << 63 | uint64_t(i)), SqlParam::Binary(bytes, 1 + i % 2)});
  }
  ASSERT_EQ(1, conn.ExecuteSqlRows("INSERT INTO r (id, name, big, raw) VALUES (?, ?, ?, ?);", rows))
      << conn.m_strLastError;
  EXPECT_EQ("300", test::Scalar(conn, "SELECT COUNT(*) FROM r;"));
  EXPECT_EQ("n299000", test::Scalar(conn, "SELECT name FROM r WHERE id = 299;"));
  EXPECT_EQ(wxString::FromUTF8("陳x"), test::Scalar(conn, "SELECT name FROM r WHERE id = 7;"));
  EXPECT_EQ("60", test::Scalar(conn, "SELECT COUNT(*) FROM r WHERE name IS NULL;"));
  EXPECT_EQ("9223372036854775809", test::Scalar(conn, "SELECT big FROM r WHERE id = 1;"));
  EXPECT_EQ("01FE", test::Scalar(conn, "SELECT HEX(raw) FROM r WHERE id = 1;"));

  MessageRecorder messages;
  const std::vector<SqlParams> mixed = {{SqlParam::Int(1000), SqlParam::Text("a"), SqlParam::Null(), SqlParam::Null()},
                                        {SqlParam::Int(1001), SqlParam::Int(5), SqlParam::Null(), SqlParam::Null()}};
  EXPECT_EQ(0, conn.ExecuteSqlRows("INSERT INTO r (id, name, big, raw) VALUES (?, ?, ?, ?);", mixed));
  EXPECT_TRUE(messages.Texts().empty());
  EXPECT_NE(std::string(conn.m_strLastError.utf8_str()).find("different kinds"), std::string::npos);
  EXPECT_FALSE(conn.LastErrorShown());
  EXPECT_EQ("300", test::Scalar(conn, "SELECT COUNT(*) FROM r;"));
}

}  // namespace
}  // namespace vigil
