#pragma once
// The one object through which the client reads events in order, over either back end:
// the day files "%04d%02d%02d.msg" of the event folder (record n at byte n * 100) or the
// rows of the SQL table "Eventlog". Either way the caller gets the same 100 bytes in its
// own EventRecord buffer.
//
// Calling order: construct, optionally SetDateRange, SetTimeOfDay, SetCursor,
// SetIndexOrder; then ReadNext until it returns 0; Failed() to tell a failed read from
// the end; GetCursor to remember where the pass ended. A later ReadNext on the same
// reader continues from there.
//
// File mode reads a record only when all 100 of its bytes are in the file, so a record
// the server is still appending is left for a later read. The day file stays open
// across reads (opened again when the day changes, or when the file was replaced), and
// the complete records after the cursor are read a block at a time.
//
// SQL mode reads the rows a block at a time, one query a block, each block mapped whole
// before its statement is freed (the caller may run other statements between reads).
// In time order a pass reads the window's rows above the cursor that were stored when
// it began, ordered by TM_EVENT and REC_INDEX, each block going on after the last row
// of the one before; once they are all handed out, ReadNext returns 0 and the next call
// begins a new pass. The cursor is the highest REC_INDEX returned so far, so a later
// pass never returns a row again. A row deleted before its block is read is simply not
// there. A query that fails ends nothing: ReadNext returns 0 with Failed() set and the
// connection's error text, and the next ReadNext runs the same block again.
//
// Two writers may commit out of order: a row whose REC_INDEX is below one already read
// can appear later, the day's first row too. The reader keeps the indexes below its
// cursor that it passed over, from its cursor of 0 those below its first row as well
// (EventIndexGaps), and, once a round (the reads up to a ReadNext that returns 0), asks
// for the rows stored among them first: those of the window are handed out, each once;
// those of other days are no longer asked for, so a backlog of other days' rows between
// the window's is read once. An index is asked for during a minute after it was
// passed over, while it lies within 10,000 of the highest index handed out.
#include "datastore/odbc/odbc_connection.h"
#include "datastore/records/event_record.h"
#include "eventlog/decode/event_record_source.h"
#include "eventlog/reader/event_block_query.h"
#include "eventlog/reader/event_index_gaps.h"

#include <wx/string.h>

#include <chrono>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vigil {

class CEventReader {
 public:
  // Rows of "Eventlog" one query reads.
  static constexpr unsigned kSqlBlockRows = kEventBlockRows;

  // Reader for today: the window is the current local date, hour and minute, seconds 0
  // to 59. `dbMode` is the application's storage-mode flag (m_bDbMode: 0 day files, 1
  // SQL), which does not change while the program runs.
  CEventReader(int dbMode, EventRecord& buffer);
  // Reader for a window; seconds 0 (start) and 59 (end).
  CEventReader(int dbMode, EventRecord& buffer, int startYear, int startMonth,
               int startDay, int startHour, int startMinute, int endYear, int endMonth,
               int endDay, int endHour, int endMinute);
  ~CEventReader();
  CEventReader(const CEventReader&) = delete;
  CEventReader& operator=(const CEventReader&) = delete;

  // 1 when a record was read into the buffer, 0 when none: the end of the day file or
  // of the pass, or (SQL mode) a query that failed, which Failed() tells. `conn` is used
  // only in SQL mode.
  int ReadNext(ZOdbcConnection& conn);
  // Whether the last ReadNext returned 0 because a query failed; the connection's
  // m_strLastError then says why (during a database outage, when it will try again).
  bool Failed() const { return m_failed; }
  // For the operator after a failed read: "The events of <the start date> could not all
  // be read from the database:" and the connection's diagnostics.
  wxString FailureText(const ZOdbcConnection& conn) const;
  // The file-mode step of ReadNext (without the payload copy).
  int ReadFileRecord();

  uint64_t GetCursor() const { return m_cursor; }
  // In time order a pass under way goes on as it began: the new cursor counts from the
  // next pass.
  // The indexes passed over below the old cursor are forgotten.
  void SetCursor(uint64_t cursor) {
    m_cursor = cursor;
    m_blockCount = 0;
    m_gaps.Clear();
    m_gapsReadAbove = 0;
    if (m_byIndex) DropSqlRows();
  }
  // The indexes passed over below the cursor so far, asked for once a round.
  const EventIndexGaps& PassedOver() const { return m_gaps; }
  // Takes over the indexes another reader of the same window passed over below the
  // cursor now set (a list's fill hands them to the reader that goes on after it).
  void TakeOverPassedOver(const EventIndexGaps& gaps) {
    m_gaps = gaps;
    m_gapsReadAbove = 0;
  }
  // How long an index passed over is asked for again (a minute by default).
  void SetGapLifetime(std::chrono::steady_clock::duration lifetime) { m_gaps.SetLifetime(lifetime); }

  // Window from the start date 00:00:00 to the end date 23:59:59; cursor 0; a pass
  // under way is ended.
  void SetDateRange(int startYear, int startMonth, int startDay, int endYear, int endMonth,
                    int endDay);
  // Sets the six time-of-day values only; cursor and a pass under way stay.
  void SetTimeOfDay(int startHour, int startMinute, int startSecond, int endHour,
                    int endMinute, int endSecond);
  // SQL mode: read the window in REC_INDEX order instead of time order, the rows above
  // the cursor a block at a time (one query a block, the rows taken whole from it). The
  // live tail reads so, so that a row stored with an earlier time than rows already
  // shown is still seen, once.
  void SetIndexOrder(bool byIndex) {
    m_byIndex = byIndex;
    DropSqlRows();
  }

  const wxString& EventFolder() const { return m_folder; }

  // SQL mode: the rows of the block being handed out that the next reads return, and a
  // number that changes with every block read (so a caller can prepare for a block,
  // such as reading its users together, when its first row comes).
  const EventRecord* PendingRows(size_t& count) const {
    count = m_sqlRows.size() - std::min(m_sqlNext, m_sqlRows.size());
    return m_sqlRows.data() + (m_sqlRows.size() - count);
  }
  uint64_t BlockSerial() const { return m_blockSerial; }

  // Where the record just read can be read again: its day file and its position there
  // (file mode); no source in SQL mode or when no day file is open.
  const EventRecordPlace& PlaceOfRecord();

 private:
  int ReadSqlRecord(ZOdbcConnection& conn);
  // The next rows to hand out: late rows first once a round, then new ones; false at
  // the end of the round or when a query failed.
  bool ReadSqlRows(ZOdbcConnection& conn);
  // The index-order read: the block of rows above the cursor; false when there is none
  // or the query failed.
  bool ReadNewRows(ZOdbcConnection& conn);
  // The time-order read: the next block of the pass, beginning the pass when none is
  // under way; false at the end of the pass (which is then over) or when a query failed.
  bool ReadPassBlock(ZOdbcConnection& conn);
  // Once a round: the rows of the window committed late among the indexes passed over;
  // the indexes whose rows are stored outside the window are no longer asked for. False
  // when none has come or the query failed.
  bool ReadGapRows(ZOdbcConnection& conn);
  // Notes the indexes a time-order pass passed over, when it has ended.
  void NotePassGaps();
  // Takes the highest REC_INDEX stored as the pass's ceiling; false when the pass has
  // no rows or the query failed.
  bool BeginPass(ZOdbcConnection& conn);
  // Runs one block query and maps its rows into m_sqlRows; `last` (when given) receives
  // the position of the block's last row. False when the query failed.
  // `moments` (when given) receives the TM_EVENT of each row, none where it is NULL.
  bool ReadSqlBlock(ZOdbcConnection& conn, const wxString& sql, EventRowPosition* last,
                    std::vector<std::optional<EventMoment>>* moments = nullptr);
  bool Fail();
  EventBlockRequest WindowRequest() const;
  // Reads the block of complete records that starts at the cursor; false when there is
  // none (no day file, nothing complete after the cursor, or a failed read).
  bool ReadFileBlock();
  bool OpenDayFile();
  void CloseDayFile();
  // True when the day file's path now names another file than the open one.
  bool DayFileReplaced() const;
  void DropSqlRows() {
    m_sqlRows.clear();
    m_sqlNext = 0;
    m_pass.reset();
    m_passLastBlock = false;
    m_passIndexes.clear();
    m_sqlFromGaps = false;
    m_lastBlockShort = false;
  }

  const int m_dbMode;
  wxString m_folder;
  uint64_t m_cursor = 0;
  SQLHSTMT m_stmt = SQL_NULL_HSTMT;
  bool m_failed = false;
  uint8_t m_startSecond = 0, m_endSecond = 59;
  uint8_t m_startMinute = 0, m_endMinute = 59;
  uint8_t m_startHour = 0, m_endHour = 23;
  uint8_t m_startDay = 1, m_endDay = 1;
  uint8_t m_startMonth = 1, m_endMonth = 1;
  uint16_t m_startYear = 2000, m_endYear = 2000;
  bool m_byIndex = false;
  EventRecord& m_record;
  // The day file of the start date, built and opened when the start date changes.
  std::string m_dayFile;
  uint32_t m_dayFileKey = 0;
  int m_fd = -1;
  // The open day file as a source of rows read again (made when first asked for), and
  // the position of the record just read.
  EventRecordPlace m_place;
  // Records m_blockFirst to m_blockFirst + m_blockCount - 1 of the day file, as read.
  std::vector<EventRecord> m_block;
  uint64_t m_blockFirst = 0;
  size_t m_blockCount = 0;
  // SQL mode: the block of rows as read, and the next to hand out.
  std::vector<EventRecord> m_sqlRows;
  size_t m_sqlNext = 0;
  uint64_t m_blockSerial = 0;
  // The time-order pass under way: the window, cursor and ceiling it began with, and
  // the row its next block follows; whether the block read is its last.
  std::optional<EventBlockRequest> m_pass;
  bool m_passLastBlock = false;
  // The indexes the pass under way has handed out.
  std::vector<uint64_t> m_passIndexes;
  // The indexes passed over below the cursor; whether this round has asked for them,
  // and whether the rows being handed out are theirs.
  EventIndexGaps m_gaps;
  bool m_gapsAsked = false;
  // The last round's query of them was cut at its block's size: the next reads the
  // indexes above this first.
  uint64_t m_gapsReadAbove = 0;
  bool m_sqlFromGaps = false;
  // Index order: the block being handed out was not full, so nothing more was stored
  // when it was read and the round ends with it.
  bool m_lastBlockShort = false;
};

// Copies bytes 21 to 30 over bytes 56 to 65, as every read does.
void CopyEventPayload(EventRecord& record);

}  // namespace vigil
