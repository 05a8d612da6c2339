#include "eventlog/view/live_tail.h"

#include "eventlog/decode/event_codes.h"
#include "eventlog/view/log_image.h"

#include <algorithm>
#include <vector>

namespace vigil {

LiveTail::LiveTail(int dbMode, EventRecord& buffer, const LiveTailDay& day, uint64_t cursor,
                   EventLookup* users, const EventIndexGaps& passedOver)
    : m_dbMode(dbMode),
      m_buffer(buffer),
      m_day(day),
      m_reader(dbMode, buffer, day.year, day.month, day.day, 0, 0, day.year, day.month, day.day, 23, 59),
      m_users(users) {
  m_reader.SetIndexOrder(true);
  m_reader.SetCursor(cursor);
  m_reader.TakeOverPassedOver(passedOver);
  m_dayFile = DayFilePath(m_reader.EventFolder(), day.year, day.month, day.day);
}

LiveTailStep LiveTail::Drain(ZOdbcConnection& conn, const LiveDecodeFn& decode,
                             const LiveTailBudget& budget) {
  LiveTailStep step;
  const Clock::time_point start = Clock::now();
  if (m_failing && m_now() < m_nextAttempt) return step;
  bool failed = false;
  for (;;) {
    if (step.decoded >= budget.records ||
        (step.decoded > 0 && Clock::now() - start >= budget.work)) {
      step.more = true;
      break;
    }
    if (m_reader.ReadNext(conn) != 1) {
      failed = m_reader.Failed();
      // The round is over: the block's users and the names are read anew with the
      // next block.
      m_userBatch.reset();
      m_nameRound.reset();
      break;
    }
    if (!m_nameRound) m_nameRound = std::make_unique<NameRound>(m_users);
    if (m_reader.BlockSerial() != m_batchedBlock) BatchBlockUsers();
    const uint8_t kept = m_buffer.LOG_IMAGE;
    const uint64_t recIndex = GetRecordIndex(m_buffer);
    decode(recIndex);
    ++step.decoded;
    if (m_buffer.LOG_IMAGE != kept) UpdateLogImage(m_dbMode, m_dayFile, conn, recIndex, m_buffer.LOG_IMAGE);
  }
  if (m_dbMode != 0) step.notice = NoteRead(failed, conn.IsLinkDown(), conn);
  return step;
}

void LiveTail::BatchBlockUsers() {
  m_batchedBlock = m_reader.BlockSerial();
  if (!m_users) return;
  size_t pending = 0;
  const EventRecord* rows = m_reader.PendingRows(pending);
  // The users the block's events name: bytes 11-12, high byte first.
  std::vector<int> users;
  auto note = [&users](const EventRecord& r) {
    if (r.LOG_TYPE == 1 && EventHasUser(r.LOG_CODE)) users.push_back(r.LOG_BUFFER[1] << 8 | r.LOG_BUFFER[2]);
  };
  note(m_buffer);
  for (size_t i = 0; i < pending; ++i) note(rows[i]);
  // A few events read their users alone, as cheaply as a batch would. Many read them
  // through a batch over the whole table, open for the rest of the burst, which reads
  // each block's users together, by their addresses: a burst of users scattered over
  // the table reads them and no others.
  if (!m_userBatch) {
    if (users.size() < kBatchFromUsers) return;
    m_userBatch = std::make_unique<UserBatch>(m_users);
  }
  m_users->HoldUsers(users);
}

wxString LiveTail::NoteRead(bool failed, bool lostDatabase, const ZOdbcConnection& conn) {
  if (!failed) {
    if (!m_failing) return wxString();
    m_failing = false;
    return wxString::Format("The events of %04d-%02d-%02d are read from the database again.", m_day.year,
                            m_day.month, m_day.day);
  }
  // A lost database: the connection tells the operator and paces its own attempts.
  if (lostDatabase) return wxString();
  const Clock::time_point now = m_now();
  if (m_failing) {
    m_retryDelay = std::min<Clock::duration>(m_retryDelay * 2, kLastRetry);
    m_nextAttempt = now + m_retryDelay;
    return wxString();
  }
  m_failing = true;
  m_retryDelay = kFirstRetry;
  m_nextAttempt = now + m_retryDelay;
  return m_reader.FailureText(conn) + "\nToday's list tries again every few seconds and says when it reads again.";
}

}  // namespace vigil
