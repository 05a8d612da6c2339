// Binary columns of ZOdbcConnection, moved in pieces into and out of one buffer.
#include "datastore/odbc/odbc_connection.h"

#include "platform/codepage.h"

#include <algorithm>

namespace vigil {

namespace {

bool Ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// The cast needs an SQLWCHAR of 16 bits, the size of char16_t.
SQLWCHAR* W(std::u16string& s) { return reinterpret_cast<SQLWCHAR*>(s.data()); }

}  // namespace

// Reads column 1 of the first row: asks for its length, allocates that much, then fetches it in
// pieces. Returns 1 only when exactly that many bytes arrived. No row, a NULL and a zero-length
// value also return 0, with the buffer empty if it was not locked.
int ZOdbcConnection::ReadBlob(const wxString& sql, CBlobBuffer& buffer, SQLSMALLINT valueType) {
  m_blobPieces.clear();
  if (!EnsureConnected()) return 0;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (!AllocStatement(&stmt)) return 0;
  buffer.Free();

  int result = 0;
  std::u16string text = ToU16(sql);
  SQLRETURN rc = SQLExecDirectW(stmt, W(text), SQL_NTS);
  if (rc != SQL_SUCCESS) {
    CollectErrors(stmt);
  } else if ((rc = SQLFetch(stmt)) != SQL_NO_DATA) {
    uint8_t probe = 0;
    SQLLEN total = 0;
    // A zero-length buffer moves no data but makes the driver report the whole length in `total`.
    // A NULL reports a negative length and so matches none of the branches below.
    if (!Ok(rc) || !Ok(rc = SQLGetData(stmt, 1, valueType, &probe, 0, &total))) {
      CollectErrors(stmt);
    } else if (total == SQL_NO_TOTAL) {
      SetLastError("\t\tHY000:The driver did not report the length of the binary value\n");
    } else if (total > SQLLEN(UINT32_MAX)) {
      SetLastError("\t\tHY000:The binary value is too large\n");
    } else if (total > 0 && buffer.Allocate(static_cast<uint32_t>(total))) {
      uint8_t* data = buffer.Lock();
      const uint32_t size = buffer.GetSize();
      uint32_t offset = 0;
      bool failed = false;
      for (;;) {
        const uint32_t room = size - offset;
        const uint32_t asked = std::min(room, kReadPiece);
        SQLLEN reported = 0;
        // Once the buffer is full, `asked` is 0 and this call only checks that nothing is left;
        // `probe` gives it a valid address.
        rc = SQLGetData(stmt, 1, valueType, asked ? data + offset : &probe, asked, &reported);
        if (rc == SQL_NO_DATA) break;
        if (!Ok(rc)) {
          CollectErrors(stmt);
          failed = true;
          break;
        }
        // `reported` is what was left before this call; never more than the room.
        if (reported == SQL_NO_TOTAL || reported < 0 || uint64_t(reported) > room ||
            (asked == 0 && reported > 0)) {
          SetLastError("\t\tHY000:The binary value is longer than its reported length\n");
          failed = true;
          break;
        }
        // SQL_SUCCESS_WITH_INFO means the value was cut to the piece, so the piece is full;
        // otherwise the rest fitted. With 10 bytes and pieces of 4, `reported` is 10, 6, 2 and
        // `got` is 4, 4, 2.
        const uint32_t got = rc == SQL_SUCCESS_WITH_INFO ? asked : static_cast<uint32_t>(reported);
        if (got == 0) break;
        m_blobPieces.push_back(got);
        offset += got;
      }
      if (!failed && offset != size) {
        SetLastError("\t\tHY000:The binary value is shorter than its reported length\n");
        failed = true;
      }
      // Must come before the Free below, which does nothing while the buffer is locked.
      buffer.Unlock();
      if (failed) {
        buffer.Free();
      } else {
        result = 1;
      }
    }
  }
  // The statement is freed before FailTransactionIfLost, which may log in again and so free the
  // connection the statement belongs to.
  ReleaseResultSet(stmt);
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  if (result) Stamp();
  else FailTransactionIfLost();
  return result;
}

// Stores the buffer through the statement's single parameter, sending the bytes in pieces while
// the statement executes. An empty buffer writes NULL and returns 0, so a 0 alone does not prove
// that the row is unchanged.
int ZOdbcConnection::WriteBlob(const wxString& sql, CBlobBuffer& buffer, SQLSMALLINT valueType,
                               SQLSMALLINT sqlType) {
  m_blobPieces.clear();
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (!AllocStatement(&stmt)) return 0;

  int result = 0;
  std::u16string text = ToU16(sql);
  SQLSMALLINT params = 0;
  const uint32_t size = buffer.GetSize();
  // Announces a value of `size` bytes that follows after SQLExecute, instead of one read from a
  // bound address.
  SQLLEN indicator = size ? SQL_LEN_DATA_AT_EXEC(static_cast<SQLLEN>(size)) : SQL_NULL_DATA;
  if (!Ok(SQLPrepareW(stmt, W(text), SQL_NTS))) {
    CollectErrors(stmt);
  } else if (!Ok(SQLNumParams(stmt, &params)) || params != 1) {
    SetLastError("\t\t07002:The statement must have exactly one parameter marker\n");
  } else if (!Ok(SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, valueType, sqlType, size ? size : 1, 0,
                                  size ? reinterpret_cast<SQLPOINTER>(1) : nullptr, 0,
                                  &indicator))) {
    CollectErrors(stmt);
  } else {
    const uint8_t* data = buffer.Lock();
    SQLRETURN rc = SQLExecute(stmt);
    if (rc != SQL_NEED_DATA) {
      // Includes the NULL written for an empty buffer: nothing was stored from it.
      if (!Ok(rc) && rc != SQL_NO_DATA) CollectErrors(stmt);
    } else {
      SQLPOINTER token = nullptr;
      bool refused = false;
      // The first SQLParamData asks for the value; the next one, after the pieces, ends it and
      // returns the statement's own result. Ten bytes in pieces of 4 go out as 4, 4, 2.
      while (!refused && (rc = SQLParamData(stmt, &token)) == SQL_NEED_DATA) {
        for (uint32_t offset = 0; offset < size;) {
          const uint32_t piece = std::min(size - offset, kWritePiece);
          if (!Ok(SQLPutData(stmt, const_cast<uint8_t*>(data + offset), piece))) {
            CollectErrors(stmt);
            refused = true;
            break;
          }
          m_blobPieces.push_back(piece);
          offset += piece;
        }
      }
      if (refused) {
        // The statement still waits for data after a refused piece; cancelling ends that state so
        // the handle can be released.
        SQLCancel(stmt);
      } else if (Ok(rc)) {
        // The statement itself ran: only now is the value stored.
        result = 1;
      } else {
        CollectErrors(stmt);
      }
    }
    buffer.Unlock();
  }
  ReleaseResultSet(stmt);
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  // A session lost during the transfer fails the open transaction here, after the error text was
  // collected and the handle freed.
  if (!result) FailTransactionIfLost();
  return result;
}

}  // namespace vigil
