// Text with characters outside the basic plane (four bytes in UTF-8, a surrogate pair
// in UTF-16) through both ways statements take parameters: one statement with one row
// of values, and one statement run for many rows at once. What is stored must read back
// exactly, read as UTF-16 or as UTF-8 (by a kept query or by the record readers'
// statements, a block of rows at a time); where the column's character set cannot hold such
// a character, the statement fails with the server's text and stores nothing.
#include "datastore/odbc/odbc_connection.h"
#include "datastore/record_sql.h"
#include "sql_test_db.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vigil {
namespace {

using test::MessageRecorder;
using test::ScratchDatabase;

wxString FromUtf8(const std::string& s) { return wxString::FromUTF8(s.data(), s.size()); }

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

const std::string kGrin = "\xF0\x9F\x98\x80";     // U+1F600
const std::string kHanExtB = "\xF0\xA0\x80\x80";  // U+20000

// Texts that fit a column of 30 characters: the last ones fill it with four-byte
// characters (60 UTF-16 units, 120 bytes of UTF-8).
const std::vector<std::string> kTexts = {
    kGrin,
    kHanExtB,
    "a" + kGrin + "b" + kHanExtB + "c",
    "\xE4\xB8\xAD\xE6\x96\x87" + kGrin,  // two basic-plane Han characters first
    Repeat(kGrin, 30),
    Repeat(kHanExtB, 15) + Repeat("x", 15),
    "plain",
};

class SqlSupplementaryText : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("CREATE TABLE wide (id INTEGER PRIMARY KEY, name VARCHAR(30), fixed CHAR(30)) "
            "CHARACTER SET utf8mb4;");
    db.Exec("CREATE TABLE narrow (id INTEGER PRIMARY KEY, name NCHAR(30));");
  }
  // The stored texts of `column`, by id.
  std::vector<wxString> Stored(const wxString& table, const wxString& column) {
    std::vector<wxString> out;
    for (const auto& row : db.Rows("SELECT " + column + " FROM " + table + " ORDER BY id;"))
      out.push_back(row.at(0));
    return out;
  }
  // Every text of the table stored in both columns of table "wide", read back by a
  // plain query and by a kept query (as UTF-8), with no message on the way.
  void ExpectEveryTextStoredExactly() {
    const std::vector<wxString> names = Stored("wide", "name");
    const std::vector<wxString> fixed = Stored("wide", "fixed");
    ASSERT_EQ(names.size(), kTexts.size());
    for (size_t i = 0; i < kTexts.size(); ++i) {
      EXPECT_EQ(std::string(names[i].utf8_str()), kTexts[i]);
      EXPECT_EQ(std::string(fixed[i].utf8_str()), kTexts[i]);
    }
    ExpectKeptReadsGiveTheTexts();
    ExpectStatementReadsGiveTheTexts();
    EXPECT_TRUE(messages.Messages().empty());
  }
  // The stored texts of table "wide" as a record reader's statement reads them (as
  // UTF-8), three rows a block.
  void ExpectStatementReadsGiveTheTexts() {
    QueryStatement query(db.Conn());
    ASSERT_EQ(query.Open("SELECT name, fixed FROM wide ORDER BY id;", 3), 1) << db.Conn().m_strLastError;
    size_t i = 0;
    do {
      for (int row = 0; row < query.Rows(); ++row, ++i) {
        ASSERT_LT(i, kTexts.size());
        wxString name, fixed;
        ASSERT_TRUE(query.Text(row, "name", name) && query.Text(row, "fixed", fixed)) << kTexts[i];
        EXPECT_EQ(std::string(name.utf8_str()), kTexts[i]);
        EXPECT_EQ(std::string(fixed.utf8_str()), kTexts[i]);
      }
    } while (query.FetchNext());
    EXPECT_EQ(i, kTexts.size());
  }
  // Each stored text of table "wide" as a kept query reads it (as UTF-8), by id.
  void ExpectKeptReadsGiveTheTexts() {
    ZKeptQuery* query = db.Conn().KeepQuery("SELECT name, fixed FROM wide WHERE id = ?;", 1);
    for (size_t i = 0; i < kTexts.size(); ++i) {
      ASSERT_EQ(db.Conn().RunKeptQuery(query, {SqlParam::Int(int64_t(i))}), 1) << db.Conn().m_strLastError;
      ASSERT_EQ(db.Conn().GetFetchedRowCount(), 1);
      EXPECT_EQ(std::string(db.Conn().GetText(0, 0).utf8_str()), kTexts[i]);
      EXPECT_EQ(std::string(db.Conn().GetText(0, 1).utf8_str()), kTexts[i]);
      db.Conn().CloseKeptQuery(query);
    }
  }
  ScratchDatabase db;
  MessageRecorder messages;
};

TEST_F(SqlSupplementaryText, OneRowStatementsStoreTheTextExactly) {
  for (size_t i = 0; i < kTexts.size(); ++i) {
    const wxString text = FromUtf8(kTexts[i]);
    ASSERT_EQ(db.Conn().ExecuteSql("INSERT INTO wide (id, name, fixed) VALUES (?, ?, ?);",
                                   {SqlParam::Int(int64_t(i)), SqlParam::Text(text), SqlParam::Text(text)}),
              1)
        << kTexts[i] << db.Conn().m_strLastError;
  }
  ExpectEveryTextStoredExactly();
}

TEST_F(SqlSupplementaryText, ManyRowStatementsStoreTheTextExactly) {
  std::vector<SqlParams> rows;
  for (size_t i = 0; i < kTexts.size(); ++i) {
    const wxString text = FromUtf8(kTexts[i]);
    rows.push_back({SqlParam::Int(int64_t(i)), SqlParam::Text(text), SqlParam::Text(text)});
  }
  ASSERT_EQ(db.Conn().ExecuteSqlRows("INSERT INTO wide (id, name, fixed) VALUES (?, ?, ?);", rows), 1)
      << db.Conn().m_strLastError;
  ExpectEveryTextStoredExactly();
}

TEST_F(SqlSupplementaryText, ColumnThatCannotHoldTheCharacterRefusesTheStatement) {
  const wxString text = FromUtf8("a" + kGrin);
  EXPECT_EQ(db.Conn().ExecuteSql("INSERT INTO narrow (id, name) VALUES (?, ?);",
                                 {SqlParam::Int(1), SqlParam::Text(text)}),
            0);
  // The statement of many rows leaves its text to the caller's report.
  EXPECT_EQ(db.Conn().ExecuteSqlRows("INSERT INTO narrow (id, name) VALUES (?, ?);",
                                     {{SqlParam::Int(2), SqlParam::Text("ok")}, {SqlParam::Int(3), SqlParam::Text(text)}}),
            0);
  EXPECT_NE(db.Conn().m_strLastError.Find("Incorrect string value"), wxNOT_FOUND) << db.Conn().m_strLastError;
  EXPECT_TRUE(Stored("narrow", "name").empty());
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_NE(messages.Messages()[0].text.Find("Incorrect string value"), wxNOT_FOUND) << messages.Messages()[0].text;
}

}  // namespace
}  // namespace vigil
