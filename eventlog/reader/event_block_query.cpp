#include "eventlog/reader/event_block_query.h"

#include "datastore/odbc/odbc_connection.h"

namespace vigil {

namespace {

constexpr char kEventColumns[] =
    "REC_INDEX, TM_EVENT, TM_REC, LOG_LEN, LOG_CODE, CTL_NODE, LOG_BUFFER, AREA_CODE, LOG_IMAGE, "
    "LOG_TYPE, CTL_TYPE";

wxString Literal(const EventMoment& t) {
  return wxString::Format("'%04d-%02d-%02d %02d:%02d:%02d'", t.year, t.month, t.day, t.hour,
                          t.minute, t.second);
}

wxString Number(uint64_t value) {
  return wxString::Format("%llu", static_cast<unsigned long long>(value));
}

}  // namespace

wxString EventBlockSql(int engine, const EventBlockRequest& r) {
  const bool top = engine == ZOdbcConnection::kEngineMSSQL;
  wxString sql = "SELECT ";
  if (top) sql << "TOP " << r.rows << " ";
  // A block after a row starts at that row's time (the rows before it are read) and
  // takes, of the rows at that very time, those of a higher index: a run of rows of one
  // second that a block edge cuts goes on in the next block.
  const bool after = r.after && !r.byIndex;
  // The columns the reader maps, not the table's others: half the cells to send and
  // convert.
  sql << kEventColumns << " FROM Eventlog WHERE TM_EVENT >= " << Literal(after ? r.after->time : r.start)
      << " AND TM_EVENT <= " << Literal(r.end);
  if (after)
    sql << " AND (TM_EVENT > " << Literal(r.after->time) << " OR REC_INDEX > "
        << Number(r.after->index) << ")";
  sql << " AND REC_INDEX > " << Number(r.above);
  if (r.ceiling) sql << " AND REC_INDEX <= " << Number(*r.ceiling);
  sql << " ORDER BY " << (r.byIndex ? "REC_INDEX" : "TM_EVENT,REC_INDEX");
  if (!top) sql << " LIMIT " << r.rows;
  return sql << ";";
}

wxString EventRangesSql(int engine, const std::vector<EventIndexRange>& ranges, unsigned rows) {
  const bool top = engine == ZOdbcConnection::kEngineMSSQL;
  wxString sql = "SELECT ";
  if (top) sql << "TOP " << rows << " ";
  sql << kEventColumns << " FROM Eventlog WHERE ";
  for (size_t i = 0; i < ranges.size(); ++i) {
    if (i > 0) sql << " OR ";
    if (ranges[i].first == ranges[i].last)
      sql << "REC_INDEX = " << Number(ranges[i].first);
    else
      sql << "REC_INDEX BETWEEN " << Number(ranges[i].first) << " AND " << Number(ranges[i].last);
  }
  sql << " ORDER BY REC_INDEX";
  if (!top) sql << " LIMIT " << rows;
  return sql << ";";
}

wxString EventCeilingSql() { return "SELECT MAX(REC_INDEX) AS LAST_INDEX FROM Eventlog;"; }

}  // namespace vigil
