// Binary columns on the private MariaDB server: a picture round trip in the specified
// pieces, the empty and NULL cases, and a write the server refuses. Also the buffer's
// lock rules and the picture stream.
#include "datastore/odbc/blob_buffer.h"
#include "datastore/odbc/odbc_connection.h"
#include "sql_test_db.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace vigil {
namespace {

using test::MessageRecorder;
using test::ScratchDatabase;

// Fills the vector from a xorshift generator with a fixed seed, so equal sizes give equal bytes on
// each run and a shorter pattern is the start of a longer one.
std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  uint32_t x = 2463534242u;
  for (uint8_t& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x);
  }
  return bytes;
}

// Copies the contents out under a lock and gives the lock back, so the caller's lock count ends
// where it began.
std::vector<uint8_t> Bytes(CBlobBuffer& buffer) {
  const uint8_t* p = buffer.Lock();
  std::vector<uint8_t> out(p, p + buffer.GetSize());
  buffer.Unlock();
  return out;
}

class SqlBlob : public ::testing::Test {
 protected:
  void SetUp() override {
    db.Exec("CREATE TABLE pic (fid INTEGER UNIQUE, Picture MEDIUMBLOB, Small BLOB);");
    // Both rows start with NULL in the two blob columns; the tests overwrite what they need.
    db.Exec("INSERT INTO pic (fid) VALUES (1), (2);");
  }
  ScratchDatabase db;
  MessageRecorder messages;
};

TEST_F(SqlBlob, PictureRoundTripsInSpecifiedPieces) {
  const std::vector<uint8_t> picture = Pattern(25000);
  CBlobBuffer out;
  ASSERT_EQ(out.SetData(picture.data(), 25000), 1);
  ZOdbcConnection& conn = db.Conn();
  ASSERT_EQ(conn.WriteBlob("UPDATE pic SET Picture = ? WHERE fid=1 ;", out), 1)
      << conn.m_strLastError;
  // 25000 bytes in pieces of 10240: two full ones make 20480, and 4520 remain.
  EXPECT_EQ(conn.LastBlobPieces(), (std::vector<uint32_t>{10240, 10240, 4520}));
  EXPECT_EQ(out.LockCount(), 0u);

  CBlobBuffer in;
  ASSERT_EQ(conn.ReadBlob("SELECT Picture FROM pic WHERE fid=1;", in), 1) << conn.m_strLastError;
  // Reading uses smaller pieces of 4096: six make 24576, and 424 remain.
  EXPECT_EQ(conn.LastBlobPieces(),
            (std::vector<uint32_t>{4096, 4096, 4096, 4096, 4096, 4096, 424}));
  EXPECT_EQ(Bytes(in), picture);
  EXPECT_EQ(db.Rows("SELECT LENGTH(Picture) FROM pic WHERE fid=1;")
                .at(0)
                .at(0),
            "25000");
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(SqlBlob, NullEmptyOrMissingValueReadsAsNothing) {
  db.Exec("UPDATE pic SET Picture = '' WHERE fid = 2;");
  const char* const queries[] = {
      "SELECT Picture FROM pic WHERE fid=1;",   // NULL
      "SELECT Picture FROM pic WHERE fid=2;",   // empty
      "SELECT Picture FROM pic WHERE fid=99;",  // no row
  };
  for (const char* sql : queries) {
    CBlobBuffer in;
    // Old bytes are put in first, so a size of 0 afterwards shows that ReadBlob emptied the buffer
    // and did not just leave it alone.
    in.SetData("old", 3);
    EXPECT_EQ(db.Conn().ReadBlob(sql, in), 0) << sql;
    EXPECT_EQ(in.GetSize(), 0u) << sql;
  }
}

TEST_F(SqlBlob, EmptyBufferWritesNullButReportsZero) {
  // A value is stored beforehand so that the NULL found later must come from the write. The return
  // of 0 therefore does not mean that the row was left untouched.
  db.Exec("UPDATE pic SET Picture = X'0102' WHERE fid = 1;");
  CBlobBuffer empty;
  EXPECT_EQ(db.Conn().WriteBlob("UPDATE pic SET Picture = ? WHERE fid=1 ;", empty), 0);
  EXPECT_EQ(db.Rows("SELECT Picture IS NULL FROM pic WHERE fid = 1;").at(0).at(0), "1");
}

// The server refuses the statement after all pieces were sent (the value is too long for
// a BLOB in strict mode): the write reports 0, the error text, and the old value stays.
TEST_F(SqlBlob, RefusedUpdateReportsZeroAndKeepsTheOldValue) {
  db.Exec("UPDATE pic SET Small = X'0A0B' WHERE fid = 1;");
  // A BLOB holds at most 65535 bytes, so 70000 is too long. In pieces of 10240 that is six full
  // ones (61440) and a last one of 8560, hence the seven expected below.
  const std::vector<uint8_t> tooLong = Pattern(70000);
  CBlobBuffer out;
  out.SetData(tooLong.data(), 70000);
  ZOdbcConnection& conn = db.Conn();
  EXPECT_EQ(conn.WriteBlob("UPDATE pic SET Small = ? WHERE fid=1 ;", out), 0);
  EXPECT_EQ(conn.LastBlobPieces().size(), 7u) << "every piece was sent first";
  // 22001 is the SQLSTATE for data too long for its column.
  EXPECT_NE(conn.m_strLastError.Find("22001"), wxNOT_FOUND) << conn.m_strLastError;
  EXPECT_EQ(out.LockCount(), 0u);
  EXPECT_EQ(db.Rows("SELECT HEX(Small) FROM pic WHERE fid = 1;").at(0).at(0), "0A0B");
  EXPECT_TRUE(messages.Messages().empty()) << "blob failures are the caller's to show";
}

// No marker and two markers are both refused. The third statement has its one marker but names a
// missing table, so its refusal carries the server's 42S02.
TEST_F(SqlBlob, StatementWithoutOneMarkerIsRefused) {
  CBlobBuffer out;
  out.SetData("x", 1);
  EXPECT_EQ(db.Conn().WriteBlob("UPDATE pic SET Picture = NULL WHERE fid=1 ;", out), 0);
  EXPECT_EQ(db.Conn().WriteBlob("UPDATE pic SET Picture = ?, Small = ? WHERE fid=1 ;", out), 0);
  EXPECT_EQ(db.Conn().WriteBlob("UPDATE no_such SET Picture = ? ;", out), 0);
  EXPECT_NE(db.Conn().m_strLastError.Find("42S02"), wxNOT_FOUND) << db.Conn().m_strLastError;
}

// WriteBlob runs on the connection as it is, also after six idle hours; the next
// reading statement reconnects. A temporary table lives only in the session that made
// it, so it shows which session ran each statement.
TEST_F(SqlBlob, WriteBlobNeverReconnects) {
  // The connection reads this variable as its clock, so six hours pass by adding to it. The lambda
  // holds a reference, so the variable is declared before the connection and outlives it.
  uint64_t now = 1000;
  ZOdbcConnection conn;
  conn.SetTickSource([&now] { return now; });
  ASSERT_TRUE(test::ConnectTo(conn, db.Name()));
  ASSERT_EQ(conn.ExecuteSql("CREATE TEMPORARY TABLE session_pic (fid INTEGER, Picture BLOB);"), 1);
  ASSERT_EQ(conn.ExecuteSql("INSERT INTO session_pic VALUES (1, NULL);"), 1);

  now += ZOdbcConnection::kIdleReconnectMs;
  CBlobBuffer out;
  out.SetData("abc", 3);
  EXPECT_EQ(conn.WriteBlob("UPDATE session_pic SET Picture = ? WHERE fid=1 ;", out), 1)
      << conn.m_strLastError;
  CBlobBuffer in;
  // This read is the first statement to notice the idle time. It logs in again, and the temporary
  // table went with the old session.
  EXPECT_EQ(conn.ReadBlob("SELECT Picture FROM session_pic WHERE fid=1;", in), 0);
  EXPECT_NE(conn.m_strLastError.Find("42S02"), wxNOT_FOUND)
      << "the read ran in a new session: " << conn.m_strLastError;
  EXPECT_TRUE(messages.Messages().empty());
}

TEST(BlobBuffer, LockedBufferKeepsItsBytes) {
  CBlobBuffer buffer;
  ASSERT_EQ(buffer.SetData("abc", 3), 1);
  uint8_t* p = buffer.Lock();
  // While a lock is out, Allocate fails and Free does nothing; otherwise p would point to released
  // memory.
  EXPECT_EQ(buffer.Allocate(10), 0);
  buffer.Free();
  EXPECT_EQ(buffer.GetSize(), 3u);
  EXPECT_EQ(std::memcmp(p, "abc", 3), 0);
  // Unlock returns the count that is left, and the surplus call below stays at 0 so that a later
  // Lock is still counted properly.
  EXPECT_EQ(buffer.Unlock(), 0u);
  EXPECT_EQ(buffer.Unlock(), 0u) << "never below zero";
  buffer.Free();
  EXPECT_EQ(buffer.GetSize(), 0u);
  EXPECT_EQ(buffer.Lock(), nullptr);
}

TEST(BlobBuffer, LoadFromFileAndMissingFile) {
  test::TempDir dir;
  // The length is given because the first byte is zero; without it the string would end there and
  // the file would be empty.
  test::WriteFileBytes(dir.File("p.bin"), std::string("\x00\x01\x02\xFF", 4));
  CBlobBuffer buffer;
  ASSERT_EQ(buffer.LoadFromFile(dir.File("p.bin")), 1);
  EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0, 1, 2, 0xFF}));
  // Cleared so that ENOENT below can come only from the open that fails.
  errno = 0;
  EXPECT_EQ(buffer.LoadFromFile(dir.File("missing.bin")), 0);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(buffer.GetSize(), 4u) << "a failed open keeps the old bytes";
}

TEST(StreamBuffer, StreamReadsTheBytesFromTheStart) {
  const std::vector<uint8_t> bytes = Pattern(5000);
  CStreamBuffer stream;
  EXPECT_EQ(stream.m_pStream, nullptr);
  ASSERT_EQ(stream.LoadFromMemory(bytes.data(), 5000), 1);
  ASSERT_NE(stream.m_pStream, nullptr);
  std::vector<uint8_t> read(5000);
  // Nothing rewinds the stream first, so LoadFromMemory must leave the read position at the start.
  stream.m_pStream->Read(read.data(), read.size());
  EXPECT_EQ(stream.m_pStream->LastRead(), 5000u);
  EXPECT_EQ(read, bytes);
  stream.Release();
  EXPECT_EQ(stream.m_pStream, nullptr);
  EXPECT_EQ(stream.IsLoaded(), 0);
}

}  // namespace
}  // namespace vigil
