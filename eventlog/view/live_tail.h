#pragma once
// The live tail of today's event list: read the records after the view's cursor, in
// order, hand each to the decoder, and write back a picture mark that the decoder
// changed. In file mode record n is read only once all its 100 bytes are in the day
// file; in SQL mode the next rows are those above the highest "REC_INDEX" seen, and a
// row committed late below it (two writers), the day's first row too, is still found,
// once, when it commits within a minute of being passed over and within 10,000 indexes
// of the newest row.
//
// The tail keeps its reader between calls. A read that fails for another reason than a
// lost database (a renamed table, a revoked right) is told once and tried again at a
// gentle pace; the tail says when it reads again. A lost database is the connection's
// to tell and to try again.
#include "datastore/odbc/odbc_connection.h"
#include "datastore/records/event_record.h"
#include "eventlog/decode/event_lookup.h"
#include "eventlog/reader/event_reader.h"

#include <wx/string.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace vigil {

// Called with the record in `buffer` and its index; may change byte 93 of the buffer.
using LiveDecodeFn = std::function<void(uint64_t recIndex)>;

struct LiveTailDay {
  int year = 0, month = 0, day = 0;
};

// How much one call may do: at most `records` records, and no further record once
// `work` has passed since the call began. The first record is always taken, so a slow
// decoder still moves on.
struct LiveTailBudget {
  size_t records = SIZE_MAX;
  std::chrono::steady_clock::duration work = std::chrono::steady_clock::duration::max();
};

// What one call did.
struct LiveTailStep {
  size_t decoded = 0;
  // The budget ended the call with more records waiting.
  bool more = false;
  // For the operator, once: the read failed (not a lost database) or reads again.
  wxString notice;
};

class LiveTail {
 public:
  using Clock = std::chrono::steady_clock;
  // The waits between attempts after a failed read: doubling from the first to the last.
  static constexpr std::chrono::milliseconds kFirstRetry{1000};
  static constexpr std::chrono::milliseconds kLastRetry{4000};

  // A block holding at least this many events of users has its users read together.
  static constexpr size_t kBatchFromUsers = 16;

  // `users` (may be null) is the lookup the decoder reads users through: for a block of
  // many events it holds a batch over the whole user table for the rest of the burst,
  // and the users of each block are read into it together. `passedOver` are the indexes
  // below `cursor` that the list's fill passed over: rows committed late there are
  // still shown.
  LiveTail(int dbMode, EventRecord& buffer, const LiveTailDay& day, uint64_t cursor,
           EventLookup* users = nullptr, const EventIndexGaps& passedOver = EventIndexGaps());

  // Reads and decodes the records after the cursor within the budget, in order (rows
  // committed late first); the cursor moves past each one decoded.
  LiveTailStep Drain(ZOdbcConnection& conn, const LiveDecodeFn& decode, const LiveTailBudget& budget);

  uint64_t Cursor() const { return m_reader.GetCursor(); }
  const LiveTailDay& Day() const { return m_day; }
  // The event folder ("Files"/"Server") the tail's reader took when the tail was made.
  const wxString& EventFolder() const { return m_reader.EventFolder(); }
  // Whether reading is failing and being tried again at the gentle pace.
  bool Failing() const { return m_failing; }
  // The clock of the retry pace (steady by default).
  void SetClock(std::function<Clock::time_point()> now) { m_now = std::move(now); }

 private:
  // Notes the outcome of a read: the notice to show, and the next attempt's time.
  wxString NoteRead(bool failed, bool lostDatabase, const ZOdbcConnection& conn);
  // A new block's first row is in the buffer: the users of a block of many events are
  // read together, by their addresses, and kept for the rest of the burst.
  void BatchBlockUsers();

  const int m_dbMode;
  EventRecord& m_buffer;
  const LiveTailDay m_day;
  CEventReader m_reader;
  wxString m_dayFile;
  std::function<Clock::time_point()> m_now = [] { return Clock::now(); };
  bool m_failing = false;
  Clock::duration m_retryDelay{};
  Clock::time_point m_nextAttempt{};
  EventLookup* m_users;
  std::unique_ptr<UserBatch> m_userBatch;
  // The name round of what is read in one go: the names are read anew each round.
  std::unique_ptr<NameRound> m_nameRound;
  uint64_t m_batchedBlock = 0;
};

}  // namespace vigil
