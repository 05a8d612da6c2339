#pragma once
// Walks the user records of a range of addresses in order, for work over the whole
// user table (downloads, exports, reports, duplicate checks): in SQL mode one query
// fetched in blocks of 1,000 rows, in file mode runs of 1,000 records per read. Every
// address of the range is handed out with the record ReadUserRecord gives for it (the
// blank record for an address without a row). A list of addresses scattered over the
// table is walked the same way, in SQL mode a query for each thousand of them.
//
//   UserRecordReader reader(store, conn, 0, store.m_nMaxUsers - 1);
//   int address;
//   UserRecord rec;
//   while (reader.Next(address, rec)) ...;
//   if (reader.Failed()) ...reader.ErrorText()...
//
// In SQL mode the walk holds the connection's result block: run no other statement on
// `conn` until it is over.
#include "datastore/record_sql.h"
#include "datastore/records/record_user.h"

#include <wx/string.h>

#include <memory>
#include <vector>

namespace vigil {

class CClientRecordStore;
class RecordFile;

class UserRecordReader {
 public:
  static constexpr int kRunRecords = 1000;

  // Addresses `first` to `last`, both included, cut to 0 to m_nMaxUsers - 1.
  UserRecordReader(CClientRecordStore& store, ZOdbcConnection& conn, int first, int last);
  // The addresses of `addresses` from 0 to m_nMaxUsers - 1, each once, in ascending order.
  UserRecordReader(CClientRecordStore& store, ZOdbcConnection& conn, std::vector<int> addresses);
  ~UserRecordReader();
  UserRecordReader(const UserRecordReader&) = delete;
  UserRecordReader& operator=(const UserRecordReader&) = delete;

  // The next address and its record. False after the last address, or when a read
  // failed (Failed() then tells so; the records handed out before stay valid).
  bool Next(int& address, UserRecord& rec);
  bool Failed() const { return m_failed; }
  // What failed: the driver's text or the system's error text with the file name.
  const wxString& ErrorText() const { return m_error; }

 private:
  bool NextFromFile(UserRecord& rec);
  bool NextFromTable(UserRecord& rec);
  bool ReadFileRun();
  bool OpenTable();
  // Moves to the next row of the table walk, fetching the next block when needed.
  bool AdvanceRow();
  bool Fail(const wxString& error);

  CClientRecordStore& m_store;
  ZOdbcConnection& m_conn;
  int m_next;
  int m_last;
  bool m_failed = false;
  wxString m_error;

  // File mode: the open file and the run of records from m_runFirst.
  std::unique_ptr<RecordFile> m_file;
  std::vector<UserRecord> m_run;
  int m_runFirst = 0;

  // A list's addresses, and the place in it of the next one; empty for a range.
  std::vector<int> m_list;
  size_t m_listNext = 0;

  // SQL mode: the query (of a list, the query of its addresses up to m_sliceEnd), its
  // current row and that row's address (-1 once the rows are over).
  std::unique_ptr<QueryStatement> m_query;
  size_t m_sliceEnd = 0;
  int m_row = 0;
  int64_t m_rowAddress = -1;
};

}  // namespace vigil
