/*
 * Hands out user records one address at a time in ascending order, from the SQL table or the user
 * file, reading ahead in blocks. Next picks the source by m_bDbMode and then moves m_next, the
 * address both sources work towards. The table path keeps a cursor on the first row not yet handed
 * out, the file path a buffer that starts at m_runFirst. A failure is final: after Fail, Next
 * returns false at once.
 */
#include "datastore/user_record_reader.h"

#include "datastore/client_record_store.h"
#include "datastore/files/record_file.h"
#include "datastore/sql_number_list.h"
#include "datastore/user_row.h"
#include "platform/system_error.h"

#include <algorithm>
#include <cstring>

namespace vigil {

UserRecordReader::UserRecordReader(CClientRecordStore& store, ZOdbcConnection& conn, int first,
                                   int last)
    : m_store(store),
      m_conn(conn),
      m_next(std::max(first, 0)),
      m_last(std::min(last, store.m_nMaxUsers - 1)) {}

// The list is sorted and freed of duplicates because the rows arrive in address order and are
// matched in step with it: 7, 3, 7, -1 becomes 3, 7. An empty list keeps m_next above m_last, so
// Next ends at once instead of taking it for a range.
UserRecordReader::UserRecordReader(CClientRecordStore& store, ZOdbcConnection& conn,
                                   std::vector<int> addresses)
    : m_store(store), m_conn(conn), m_next(0), m_last(-1) {
  std::erase_if(addresses, [&store](int a) { return a < 0 || a >= store.m_nMaxUsers; });
  std::sort(addresses.begin(), addresses.end());
  addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
  m_list = std::move(addresses);
  if (m_list.empty()) return;
  m_next = m_list.front();
  m_last = m_list.back();
}

UserRecordReader::~UserRecordReader() = default;

bool UserRecordReader::Next(int& address, UserRecord& rec) {
  if (m_failed || m_next > m_last) return false;
  if (!(m_store.m_bDbMode ? NextFromTable(rec) : NextFromFile(rec))) return false;
  address = m_next;
  if (m_list.empty()) {
    ++m_next;
  } else if (++m_listNext < m_list.size()) {
    m_next = m_list[m_listNext];
  } else {
    m_next = m_last + 1;
  }
  return true;
}

bool UserRecordReader::Fail(const wxString& error) {
  m_failed = true;
  m_error = error;
  return false;
}

bool UserRecordReader::NextFromFile(UserRecord& rec) {
  // Addresses only rise, so m_next can leave the buffer only at its end; a list may jump well past
  // it, and the next run then starts at m_next itself.
  if (m_run.empty() || m_next >= m_runFirst + int(m_run.size())) {
    if (!ReadFileRun()) return false;
  }
  rec = m_run[size_t(m_next - m_runFirst)];
  ApplyPinRule(rec);
  return true;
}

bool UserRecordReader::ReadFileRun() {
  const wxString path = CClientRecordStore::FilesValue("UserCards");
  if (!m_file) {
    m_file = std::make_unique<RecordFile>();
    if (!m_file->Open(path, RecordFile::kRead))
      return Fail(path + ": " + SystemErrorText(m_file->Error()));
  }
  // The addresses past the file's end hold no user: they are handed out all zero, as
  // ReadUserRecord gives them. A record the file's end cuts short fails, as its single
  // read does, once the whole records before it are handed out. A file whose conversion
  // failed is read in its older form.
  const int64_t length = m_file->Length();
  if (length < 0) return Fail(path + ": " + SystemErrorText(m_file->Error()));
  const bool old = IsOldUserFileLength(length);
  const int64_t size = int64_t(old ? kOldUserRecordSize : kUserRecordSize);
  const int64_t wanted = std::min<int64_t>(kRunRecords, int64_t(m_last) - m_next + 1);
  // Negative when m_next lies past the file's end; whole is then 0 and cut false, which gives
  // blank records. With ten and a half records in the file and m_next at 8, a run wanting more
  // than two gets records 8 and 9, and the call for 10 fails.
  const int64_t rest = length - int64_t(m_next) * size;
  const int64_t whole = std::clamp<int64_t>(rest / size, 0, wanted);
  const bool cut = whole < wanted && rest > whole * size;
  if (cut && whole == 0)
    return Fail(path + ": " + wxString::Format("the file ends inside the record of user %d", m_next));
  m_run.assign(size_t(cut ? whole : wanted), UserRecord{});
  std::vector<uint8_t> bytes(size_t(whole * size));
  if (whole > 0 && !m_file->ReadAt(uint64_t(m_next) * uint64_t(size), bytes.data(), bytes.size())) {
    m_run.clear();
    return Fail(path + ": " + SystemErrorText(m_file->Error()));
  }
  for (int64_t i = 0; i < whole; ++i) {
    if (old)
      ConvertOldUserRecord(bytes.data() + i * size, m_run[size_t(i)]);
    else
      std::memcpy(&m_run[size_t(i)], bytes.data() + i * size, size_t(size));
  }
  m_runFirst = m_next;
  return true;
}

bool UserRecordReader::OpenTable() {
  static const wxString sql =
      UserRowQuery("WHERE u.ADDR_of_CTL BETWEEN ? AND ? ORDER BY u.ADDR_of_CTL;");
  // The statement before goes first: a connection runs one at a time.
  m_query.reset();
  m_query = std::make_unique<QueryStatement>(m_conn);
  bool opened = false;
  if (m_list.empty()) {
    opened = m_query->Open(sql, kRunRecords, {SqlParam::Int(m_next), SqlParam::Int(m_last)});
  } else {
    const size_t count = std::min(ListValues(m_conn), m_list.size() - m_listNext);
    // Once m_listNext reaches this index, NextFromTable opens the query for the next slice.
    m_sliceEnd = m_listNext + count;
    opened = m_query->Open(UserRowQuery("WHERE u.ADDR_of_CTL IN (" + DecimalList(&m_list[m_listNext], count) +
                                        ") ORDER BY u.ADDR_of_CTL;"),
                           kRunRecords);
  }
  if (!opened) return Fail(m_conn.m_strLastError);
  // AdvanceRow counts up first, so this lands it on row 0.
  m_row = -1;
  return AdvanceRow();
}

bool UserRecordReader::AdvanceRow() {
  ++m_row;
  if (m_row >= m_query->Rows()) {
    if (!m_query->FetchNext()) {
      // The end of the rows is no failure: -1 matches no address, so the remaining ones come out
      // blank.
      m_rowAddress = -1;
      if (m_conn.LastFetchFailed()) return Fail(m_conn.m_strLastError);
      return true;
    }
    m_row = 0;
  }
  if (!UserRowAddress(*m_query, m_row, m_rowAddress)) m_rowAddress = -1;
  return true;
}

bool UserRecordReader::NextFromTable(UserRecord& rec) {
  const bool sliceOver = !m_list.empty() && m_listNext >= m_sliceEnd;
  if ((!m_query || sliceOver) && !OpenTable()) return false;
  // The cursor waits while addresses without a row go by: with rows for 3 and 7 only, 4 to 6 come
  // out blank before row 7 is used.
  if (m_rowAddress != m_next) {
    // No row for this address: the blank record, as ReadUserRecord gives it.
    FillBlankUserRecord(rec);
    return true;
  }
  LoadUserRow(*m_query, m_row, rec);
  // A failed fetch here makes Next return false although rec is already filled, so rec counts only
  // when Next returns true.
  return AdvanceRow();
}

}  // namespace vigil
