/*
 * Creates the Eventlog table and fills it with SQL text built by string formatting. The table and
 * each later insert must be given the same ByteColumns kind, because the kind decides both the
 * column type and how a byte is spelled as a literal. Single records go through EventlogInsert
 * whichever connection sends them, while InsertTimedRows builds one shorter multi-row statement of
 * its own.
 */
#include "eventlog_table.h"

#include <gtest/gtest.h>

namespace vigil::test {

void CreateEventlogTable(ScratchDatabase& db, ByteColumns kind) {
  const wxString byte = kind == ByteColumns::Binary ? "BINARY(1)" : "TINYINT UNSIGNED";
  db.Exec("CREATE TABLE Eventlog ("
          " REC_INDEX BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY,"
          " TM_EVENT DATETIME NOT NULL,"
          " TM_REC DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,"
          " CTL_TYPE " + byte + ", CTL_NODE " + byte + ", SUB_NODE " + byte + ","
          " DOORNO " + byte + ", LOG_CODE " + byte + ", LOG_SUBCODE " + byte + ","
          " LOG_SUBFUNC " + byte + ", LOG_EXTCODE " + byte + ", LOG_LEVEL " + byte + ","
          " LOG_NUMBER BINARY(4), USER_ADDR INT, TAG_UID BIGINT, TAG_PAY INT, TAG_BALANCE INT,"
          " LOG_LEN " + byte + ", LOG_BUFFER VARBINARY(32), LOG_TYPE " + byte + ","
          " LOG_IMAGE " + byte + ", LOG_FLAG BINARY(2), AREA_CODE SMALLINT,"
          " KEY TM_EVENT_IDX (TM_EVENT));");
}

namespace {

wxString EventlogInsert(ByteColumns kind, const EventRecord& record, uint64_t recIndex,
                        const wxString& storedAt) {
  const auto* b = reinterpret_cast<const uint8_t*>(&record);
  // A BINARY(1) column would store a plain number as the text of its digits, so the value 11 is
  // written X'0B' there and 11 for TINYINT.
  auto byte = [kind](uint8_t v) {
    return kind == ByteColumns::Binary ? wxString::Format("X'%02X'", unsigned(v))
                                       : wxString::Format("%u", unsigned(v));
  };
  wxString buffer;
  // These 24 bytes become 48 hex digits and fit VARBINARY(32); what a record holds from byte 34 on
  // doesn't reach LOG_BUFFER.
  for (int i = 10; i < 34; ++i) buffer += wxString::Format("%02X", unsigned(b[i]));
  const uint8_t node = record.LOG_TYPE == 0 ? record.node : record.CTL_NODE;
  // USER_ADDR joins bytes 11 and 12 high byte first, so 0x02 0x58 gives 600. A year byte of 26
  // becomes 2026. The nullable columns not listed stay NULL.
  return wxString::Format(
              "INSERT INTO Eventlog (REC_INDEX, TM_EVENT, TM_REC, CTL_TYPE, CTL_NODE, SUB_NODE, "
              "DOORNO, LOG_CODE, LOG_LEN, LOG_BUFFER, LOG_TYPE, LOG_IMAGE, AREA_CODE, USER_ADDR) "
              "VALUES (%llu, '%04d-%02d-%02d %02d:%02d:%02d', '",
              static_cast<unsigned long long>(recIndex), 2000 + record.year, int(record.month),
              int(record.day), int(record.hour), int(record.minute), int(record.second)) +
          storedAt + "', " + byte(record.CTL_TYPE) + ", " + byte(node) + ", " + byte(b[10]) +
          ", " + byte(b[19]) + ", " + byte(record.LOG_CODE) + ", " + byte(record.LOG_LEN) +
          ", X'" + buffer + "', " + byte(record.LOG_TYPE) + ", " + byte(record.LOG_IMAGE) +
          wxString::Format(", %d, %d);", int(record.AREA_CODE), int(b[11]) << 8 | b[12]);
}

}  // namespace

void InsertEventlogRow(ScratchDatabase& db, ByteColumns kind, const EventRecord& record,
                       uint64_t recIndex, const wxString& storedAt) {
  db.Exec(EventlogInsert(kind, record, recIndex, storedAt));
}

void InsertEventlogRow(ZOdbcConnection& conn, ByteColumns kind, const EventRecord& record,
                       uint64_t recIndex, const wxString& storedAt) {
  EXPECT_EQ(conn.ExecuteSql(EventlogInsert(kind, record, recIndex, storedAt)), 1) << conn.m_strLastError;
}

// Needs at least one row, because VALUES can't stand without a tuple.
void InsertTimedRows(ScratchDatabase& db, ByteColumns kind, const std::vector<TimedRow>& rows) {
  auto byte = [kind](unsigned v) {
    return kind == ByteColumns::Binary ? wxString::Format("X'%02X'", v) : wxString::Format("%u", v);
  };
  // The shared tail follows the column list from CTL_NODE on and closes the tuple's bracket.
  const wxString fixed = byte(5) + ", " + byte(11) + ", " + byte(24) + ", " + byte(1) + ", 1, X'01')";
  wxString sql = "INSERT INTO Eventlog (REC_INDEX, TM_EVENT, CTL_NODE, LOG_CODE, LOG_LEN, LOG_TYPE, "
                 "AREA_CODE, LOG_BUFFER) VALUES ";
  for (size_t i = 0; i < rows.size(); ++i) {
    // Second 3661 becomes 01:01:01; the range is 0 to 86399, as 86400 would give hour 24.
    const int s = rows[i].secondOfDay;
    sql << (i ? "," : "")
        << wxString::Format("(%llu, '2026-03-07 %02d:%02d:%02d', ", static_cast<unsigned long long>(rows[i].index),
                            s / 3600, s / 60 % 60, s % 60)
        << fixed;
  }
  db.Exec(sql + ";");
}

}  // namespace vigil::test
