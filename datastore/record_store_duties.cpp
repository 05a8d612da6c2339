// Duty names ("Default.wrkName" or Tbl_DutyName, with the copy m_dutyNames), weekly
// duty tables ("Default.wrk" or Tbl_DutyWeekly) and monthly duty tables (one file per
// month, "Default.wrk01" to "Default.wrk12", or Tbl_DutyMonthly). SQL rows are placed
// by their fid, never by their position in the result.
#include "datastore/client_record_store.h"
#include "datastore/files/record_file.h"
#include "datastore/files/record_fixed_file.h"
#include "datastore/records/record_name_list.h"
#include "datastore/record_sql.h"
#include "platform/system_error.h"
#include "platform/utf16_field.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace vigil {

namespace {

// A duty file is the raw image of the whole record array, so its expected length follows from the
// record size: adding or widening a member changes the file layout as well as the struct.
constexpr size_t kWeeklyBytes = sizeof(DutyWeeklyRecord) * kDutyCount;
constexpr size_t kOldWeeklyBytes = sizeof(OldDutyWeeklyRecord) * kDutyCount;
constexpr size_t kMonthlyBytes = sizeof(DutyMonthlyRecord) * kDutyCount;

// The month has two digits, so month 3 of "Default.wrk" gives "Default.wrk03".
wxString MonthFile(const wxString& base, int month) { return base + wxString::Format("%02d", month); }

// "SET Name_id=?,Flexible=?,Day1_On=?,..." with the values of one duty.
struct DutyUpdate {
  // The two members grow in step: each "?" added to the text needs its value added at the same
  // place in params, because the statement binds by position. Values for a WHERE clause come after
  // the last Day call.
  wxString set;
  SqlParams params;

  // Name_id is set to the duty's own number, so a duty row points at the name with the same fid.
  DutyUpdate(int duty, uint16_t flexible) : set("Name_id=?,Flexible=?") {
    params = {SqlParam::Int(duty), SqlParam::UInt(flexible)};
  }
  // Adds the five columns of one day, with d counted from 1 as in the column names. Day(1, ...)
  // appends ",Day1_On=?,Day1_Off=?,Day1_Break=?,Day1_Return=?,Day1_Ovt_On=?" and five values.
  void Day(int d, uint16_t on, uint16_t off, uint16_t breakStart, uint16_t breakEnd, uint16_t ovtOn) {
    // The names and the values below are paired by index, so a reordering has to be made in both
    // arrays.
    const char* names[] = {"On", "Off", "Break", "Return", "Ovt_On"};
    const uint16_t values[] = {on, off, breakStart, breakEnd, ovtOn};
    for (int k = 0; k < 5; ++k) {
      set += wxString::Format(",Day%d_%s=?", d, names[k]);
      params.push_back(SqlParam::UInt(values[k]));
    }
  }
};

// The result of UInt is not examined: value starts at 0, so a cell it does not fill reads as 0.
// The cast keeps the low 16 bits, so a stored 65537 would come back as 1.
uint16_t Cell16(const BlockCells& query, int row, const wxString& column) {
  uint64_t value = 0;
  query.UInt(row, column.utf8_str(), value);
  return static_cast<uint16_t>(value);
}

}  // namespace

// Numbers start at 0, giving "Duty_00", "Duty_01" and so on; the last slot is "Free" instead of a
// numbered name.
void CClientRecordStore::FillDefaultDutyNames(DutyNames& names) {
  for (int i = 0; i < kDutyCount; ++i)
    StoreU16Field(names[i], i < kDutyCount - 1 ? wxString::Format("Duty_%02d", i) : wxString("Free"));
}

// Builds m_dutyNames in layers: defaults, then the file, then the table's rows in database mode.
// The order matters, since each later source is laid over what the earlier one left.
bool CClientRecordStore::InitDutyNames() {
  const wxString path = EntityPath("WrkName", "Default.wrkName");
  FillDefaultDutyNames(m_dutyNames);
  const FixedFileState file =
      InitNameListFile(path, &m_dutyNames[0][0], kDutyCount, kDutyNameChars, !m_bDbMode);
  if (file == FixedFileState::kFailed) return false;
  if (!m_bDbMode) return true;
  // Without a file only the table names duties: a number without a row has no name.
  if (file == FixedFileState::kMissing) std::memset(m_dutyNames, 0, kDutyNamesBytes);
  // Stored names win over the file's; an empty table gets the list.
  bool anyRow = false;
  if (!ReadNamesByFid(m_odbc, "SELECT fid,Name FROM Tbl_DutyName;", &m_dutyNames[0][0], kDutyCount,
                      kDutyNameChars, &anyRow))
    return false;
  // With neither rows nor a file, the new table gets its own set of defaults, "DutyName00" onward
  // and "Free Duty", which differ from the ones used for a file.
  if (!anyRow && file == FixedFileState::kMissing) {
    for (int i = 0; i < kDutyCount; ++i)
      StoreU16Field(m_dutyNames[i],
                    i < kDutyCount - 1 ? wxString::Format("DutyName%02d", i) : wxString("Free Duty"));
  }
  // Every fid gets a row here, even one with an empty name, because WriteDutyNames only updates
  // rows and would change nothing for a fid that has none.
  if (!anyRow && !StoreAllInTransaction(m_odbc, kDutyCount, [&](int i) {
        return m_odbc.RunSql("INSERT INTO Tbl_DutyName (fid,Name) VALUES (?,?);",
                             {SqlParam::Int(i),
                              Dialect().TextParam("Tbl_DutyName", "Name", LoadU16Field(m_dutyNames[i]))}) != 0;
      }))
    return false;
  // The file is renamed only once the table holds rows, so a failed copy leaves it in place for
  // the next start. If the rename itself fails, the next start finds the rows, skips the copy and
  // tries the rename again.
  if (file == FixedFileState::kPresent) RenameFileNoReplace(path, path + "_prev");
  return true;
}

// The names go into the caller's array first, and m_dutyNames is replaced only after the whole
// read succeeded, so a failed read leaves the shared copy as it was.
bool CClientRecordStore::ReadDutyNames(DutyNames& names) {
  if (!ReadDutyNames(m_odbc, names)) return false;
  std::memcpy(m_dutyNames, names, kDutyNamesBytes);
  return true;
}

// Works on the connection and array it is given and leaves m_dutyNames alone. In database mode the
// array is zeroed first, so a number without a row comes back with an empty name.
bool CClientRecordStore::ReadDutyNames(ZOdbcConnection& conn, DutyNames& names) {
  if (m_bDbMode) {
    std::memset(names, 0, kDutyNamesBytes);
    return ReadNamesByFid(conn, "SELECT fid,Name FROM Tbl_DutyName ORDER BY fid ASC;", &names[0][0], kDutyCount,
                          kDutyNameChars);
  }
  // No file yet: the default names, which the first save stores.
  FillDefaultDutyNames(names);
  // A missing file counts as success, with the defaults filled in above as the result; only
  // kFailed is reported to the caller.
  return ReadOptionalFixedFile(StoredEntityPath("WrkName", "Default.wrkName"), names, kDutyNamesBytes) !=
         FixedFileState::kFailed;
}

bool CClientRecordStore::WriteDutyNames(const DutyNames& names) {
  std::memcpy(m_dutyNames, names, kDutyNamesBytes);
  if (m_bDbMode) {
    return StoreAllInTransaction(m_odbc, kDutyCount, [&](int i) {
      return m_odbc.RunSql("UPDATE Tbl_DutyName SET Name=? WHERE fid = ?;",
                           {Dialect().TextParam("Tbl_DutyName", "Name", LoadU16Field(names[i])),
                            SqlParam::Int(i)}) != 0;
    });
  }
  return WriteFixedFile(EntityPath("WrkName", "Default.wrkName"), names, kDutyNamesBytes);
}

// Binds 38 values: Name_id and Flexible, 7 days of 5 columns, then the fid. The record counts days
// from 0 and the columns from 1, and the weekly overtime start comes from its own array beside the
// days.
bool CClientRecordStore::StoreWeeklyDutySql(int duty, const DutyWeeklyRecord& rec) {
  DutyUpdate update(duty, rec.flexible);
  for (int d = 0; d < 7; ++d)
    update.Day(d + 1, rec.day[d].on, rec.day[d].off, rec.day[d].breakStart, rec.day[d].breakEnd, rec.ovtOn[d]);
  // The fid has to be the last value, since the "?" of the WHERE clause follows those of the SET
  // list.
  update.params.push_back(SqlParam::Int(duty));
  return m_odbc.RunSql("UPDATE Tbl_DutyWeekly SET " + update.set + " WHERE fid = ?;", update.params) != 0;
}

// A fid occurs once for each month, so the row is picked by fid and Month_id together, and their
// values are added in the order of the WHERE clause.
bool CClientRecordStore::StoreMonthlyDutySql(int duty, int month, const DutyMonthlyRecord& rec) {
  DutyUpdate update(duty, rec.flexible);
  for (int d = 0; d < kMonthlyDutyDays; ++d)
    update.Day(d + 1, rec.day[d].on, rec.day[d].off, rec.day[d].breakStart, rec.day[d].breakEnd, rec.day[d].ovtOn);
  update.params.push_back(SqlParam::Int(duty));
  update.params.push_back(SqlParam::Int(month));
  return m_odbc.RunSql("UPDATE Tbl_DutyMonthly SET " + update.set + " WHERE fid = ? AND Month_id=?;",
                       update.params) != 0;
}

bool CClientRecordStore::InitWeeklyDuties() {
  const wxString path = EntityPath("Wrk", "Default.wrk");
  DutyWeeklyRecord table[kDutyCount];
  for (auto& rec : table) FillDefaultWeeklyDuty(rec);
  // Pairs the byte length of the older layout with the code that turns such a file into the
  // current table. Each old record is copied out with memcpy, so the raw bytes need no particular
  // alignment.
  const OlderFileForm older{int64_t(kOldWeeklyBytes), [&](const uint8_t* old) {
                              for (int i = 0; i < kDutyCount; ++i) {
                                OldDutyWeeklyRecord rec;
                                std::memcpy(&rec, old + size_t(i) * sizeof rec, sizeof rec);
                                ConvertOldWeeklyDuty(rec, table[i]);
                              }
                            }};
  const FixedFileState file = LoadFixedFile(path, table, kWeeklyBytes, !m_bDbMode, &older);
  if (file == FixedFileState::kFailed) return false;
  if (!m_bDbMode) return true;
  bool hasRows = false;
  if (!QueryHasRows(m_odbc, "SELECT fid FROM Tbl_DutyWeekly;", hasRows)) return false;
  // The INSERT creates the row with three columns and StoreWeeklyDutySql then fills its day
  // columns. Its UPDATE would find no row if it ran first. A table that already has rows is left
  // as it is, whatever the file holds.
  if (!hasRows && !StoreAllInTransaction(m_odbc, kDutyCount, [&](int i) {
        return m_odbc.RunSql("INSERT INTO Tbl_DutyWeekly (fid,Name_id,Flexible) VALUES (?,?,?);",
                             {SqlParam::Int(i), SqlParam::Int(i), SqlParam::UInt(table[i].flexible)}) &&
               StoreWeeklyDutySql(i, table[i]);
      }))
    return false;
  if (file == FixedFileState::kPresent) RenameFileNoReplace(path, path + "_prev");
  return true;
}

// In database mode only entries whose fid has a row are written; the others keep what the caller
// passed in. In file mode the table is set to defaults before the file is read.
bool CClientRecordStore::ReadWeeklyDuties(DutyWeeklyRecord (&table)[kDutyCount]) {
  if (m_bDbMode) {
    return ReadRowsByFid(m_odbc, "SELECT * FROM Tbl_DutyWeekly ORDER BY fid;", kDutyCount,
                         [&](const BlockCells& query, int row, int fid) {
                           // The fid is used as the index without a check here, so it must lie
                           // between 0 and kDutyCount - 1.
                           DutyWeeklyRecord& rec = table[fid];
                           rec.flexible = Cell16(query, row, "Flexible");
                           for (int d = 0; d < 7; ++d) {
                             const int n = d + 1;
                             rec.day[d] = {Cell16(query, row, wxString::Format("Day%d_On", n)),
                                           Cell16(query, row, wxString::Format("Day%d_Off", n)),
                                           Cell16(query, row, wxString::Format("Day%d_Break", n)),
                                           Cell16(query, row, wxString::Format("Day%d_Return", n))};
                             rec.ovtOn[d] = Cell16(query, row, wxString::Format("Day%d_Ovt_On", n));
                           }
                         });
  }
  // No file yet: the weekly defaults, which the first save stores.
  for (DutyWeeklyRecord& rec : table) FillDefaultWeeklyDuty(rec);
  return ReadOptionalFixedFile(StoredEntityPath("Wrk", "Default.wrk"), table, kWeeklyBytes) !=
         FixedFileState::kFailed;
}

bool CClientRecordStore::WriteWeeklyDuties(const DutyWeeklyRecord (&table)[kDutyCount]) {
  // Rows are only updated: the start-up created them.
  if (m_bDbMode)
    return StoreAllInTransaction(m_odbc, kDutyCount, [&](int i) { return StoreWeeklyDutySql(i, table[i]); });
  return WriteFixedFile(EntityPath("Wrk", "Default.wrk"), table, kWeeklyBytes);
}

// Works in two passes: all twelve files are loaded before the first query, so a file that cannot
// be loaded ends the start-up with the table untouched.
bool CClientRecordStore::InitMonthlyDuties() {
  const wxString base = EntityPath("Wrk", "Default.wrk");
  // One buffer serves the twelve months: a month file created or reset takes the
  // content of the last month read before it, or the defaults.
  std::vector<DutyMonthlyRecord> buffer(kDutyCount);
  for (auto& rec : buffer) FillDefaultMonthlyDuty(rec);
  // Slot 0 stays unused so that the month number is the index. Each month needs its own copy
  // because the next load writes into the same buffer. In file mode with only "Default.wrk02"
  // present, month 1 gets the defaults and months 3 to 12 the content of month 2.
  std::vector<std::vector<DutyMonthlyRecord>> months(13);
  bool haveFile[13] = {};
  for (int m = 1; m <= 12; ++m) {
    const FixedFileState file = LoadFixedFile(MonthFile(base, m), buffer.data(), kMonthlyBytes, !m_bDbMode);
    if (file == FixedFileState::kFailed) return false;
    haveFile[m] = file == FixedFileState::kPresent;
    months[m] = buffer;
  }
  if (!m_bDbMode) return true;

  for (int m = 1; m <= 12; ++m) {
    bool hasRows = false;
    // Each month is checked and stored on its own. If month 5 fails, months 1 to 4 stay stored,
    // and the next start finds their rows and passes over them.
    if (!QueryHasRows(m_odbc, "SELECT fid FROM Tbl_DutyMonthly WHERE Month_id = ?;", hasRows, {SqlParam::Int(m)}))
      return false;
    if (!hasRows && !StoreAllInTransaction(m_odbc, kDutyCount, [&](int i) {
          const DutyMonthlyRecord& rec = months[m][i];
          return m_odbc.RunSql("INSERT INTO Tbl_DutyMonthly (fid,Name_id,Month_id,Flexible) VALUES (?,?,?,?);",
                               {SqlParam::Int(i), SqlParam::Int(i), SqlParam::Int(m),
                                SqlParam::UInt(rec.flexible)}) &&
                 StoreMonthlyDutySql(i, m, rec);
        }))
      return false;
    if (haveFile[m]) RenameFileNoReplace(MonthFile(base, m), MonthFile(base, m) + "_prev");
  }
  return true;
}

bool CClientRecordStore::ReadMonthlyDuties(DutyMonthlyRecord (&table)[kDutyCount], int month) {
  // Checked before anything else because the file branch creates what it opens: month 13 would
  // otherwise leave a stray "Default.wrk13".
  if (month < 1 || month > 12) return false;
  if (m_bDbMode) {
    return ReadRowsByFid(
        m_odbc, "SELECT * FROM Tbl_DutyMonthly WHERE Month_id=? ORDER BY fid;", kDutyCount,
        [&](const BlockCells& query, int row, int fid) {
          DutyMonthlyRecord& rec = table[fid];
          rec.flexible = Cell16(query, row, "Flexible");
          for (int d = 0; d < kMonthlyDutyDays; ++d) {
            const int n = d + 1;
            rec.day[d] = {Cell16(query, row, wxString::Format("Day%d_On", n)),
                          Cell16(query, row, wxString::Format("Day%d_Break", n)),
                          Cell16(query, row, wxString::Format("Day%d_Return", n)),
                          Cell16(query, row, wxString::Format("Day%d_Off", n)),
                          Cell16(query, row, wxString::Format("Day%d_Ovt_On", n))};
          }
        },
        {SqlParam::Int(month)});
  }
  const wxString base = StoredEntityPath("Wrk", "Default.wrk");
  // Without a base path there is nothing to read and the caller's table stays as it is. Going on
  // would make the name for month 3 just "03" and create that file in the working directory.
  if (base.empty()) return true;
  // A missing month file is created; what the file holds (up to one table) is read
  // over the caller's table, so a new, empty file leaves it as it was.
  const wxString path = MonthFile(base, month);
  RecordFile file;
  if (!file.Open(path, RecordFile::kReadWriteCreate)) {
    ShowSystemErrorMessage(file.Error(), path);
    return false;
  }
  const int64_t length = file.Length();
  // A longer file is cut to one table and a shorter one replaces only the first bytes of the
  // table. The comparison is made in int64_t, and a negative length gives 0 here because as a
  // size_t it would become huge; the next check reports it.
  const size_t held = length > 0 ? size_t(std::min<int64_t>(length, int64_t(kMonthlyBytes))) : 0;
  if (length < 0 || (held > 0 && !file.ReadAt(0, table, held))) {
    ShowSystemErrorMessage(file.Error(), path);
    return false;
  }
  return true;
}

bool CClientRecordStore::WriteMonthlyDuties(const DutyMonthlyRecord (&table)[kDutyCount], int month) {
  if (month < 1 || month > 12) return false;
  if (m_bDbMode) {
    // Updates only the rows of this month, which InitMonthlyDuties created; the other eleven
    // months are not touched.
    return StoreAllInTransaction(m_odbc, kDutyCount,
                                 [&](int i) { return StoreMonthlyDutySql(i, month, table[i]); });
  }
  return WriteFixedFile(MonthFile(EntityPath("Wrk", "Default.wrk"), month), table, kMonthlyBytes);
}

}  // namespace vigil
