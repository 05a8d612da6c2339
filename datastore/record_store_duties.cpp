// Duty names ("Default.wrkName" or Tbl_DutyName, with the copy m_dutyNames), weekly
// duty tables ("Default.wrk" or Tbl_DutyWeekly) and monthly duty tables (one file per
// month, "Default.wrk01" to "Default.wrk12", or Tbl_DutyMonthly). SQL rows are placed
// by their fid, never by their position in the result.
#include "datastore/client_record_store.h"
#include "datastore/record_file.h"
#include "datastore/record_name_list.h"
#include "datastore/record_sql.h"
#include "platform/system_error.h"
#include "platform/utf16_field.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace vigil {

namespace {

constexpr size_t kWeeklyBytes = sizeof(DutyWeeklyRecord) * kDutyCount;
constexpr size_t kOldWeeklyBytes = sizeof(OldDutyWeeklyRecord) * kDutyCount;
constexpr size_t kMonthlyBytes = sizeof(DutyMonthlyRecord) * kDutyCount;

wxString MonthFile(const wxString& base, int month) { return base + wxString::Format("%02d", month); }

// "SET Name_id=?,Flexible=?,Day1_On=?,..." with the values of one duty.
struct DutyUpdate {
  wxString set;
  SqlParams params;

  DutyUpdate(int duty, uint16_t flexible) : set("Name_id=?,Flexible=?") {
    params = {SqlParam::Int(duty), SqlParam::UInt(flexible)};
  }
  void Day(int d, uint16_t on, uint16_t off, uint16_t breakStart, uint16_t breakEnd, uint16_t ovtOn) {
    const char* names[] = {"On", "Off", "Break", "Return", "Ovt_On"};
    const uint16_t values[] = {on, off, breakStart, breakEnd, ovtOn};
    for (int k = 0; k < 5; ++k) {
      set += wxString::Format(",Day%d_%s=?", d, names[k]);
      params.push_back(SqlParam::UInt(values[k]));
    }
  }
};

uint16_t Cell16(const QueryStatement& query, int row, const wxString& column) {
  uint64_t value = 0;
  query.UInt(row, column.utf8_str(), value);
  return static_cast<uint16_t>(value);
}

}  // namespace

bool CClientRecordStore::InitDutyNames() {
  const wxString path = EntityPath("WrkName", "Default.wrkName");
  for (int i = 0; i < kDutyCount; ++i)
    StoreU16Field(m_dutyNames[i], i < kDutyCount - 1 ? wxString::Format("Duty_%02d", i) : wxString("Free"));
  const NameListFile file = InitNameListFile(path, &m_dutyNames[0][0], kDutyCount, kDutyNameChars, !m_bDbMode);
  if (file == NameListFile::kFailed) return false;
  if (!m_bDbMode) return true;
  if (file == NameListFile::kMissing) {
    for (int i = 0; i < kDutyCount; ++i)
      StoreU16Field(m_dutyNames[i],
                    i < kDutyCount - 1 ? wxString::Format("DutyName%02d", i) : wxString("Free Duty"));
  }
  bool empty = true;
  {
    QueryStatement query(m_odbc);
    if (!query.Open("SELECT fid,Name FROM Tbl_DutyName;", 1000)) {
      ReportLastError(m_odbc);
      return false;
    }
    do {
      for (int row = 0; row < query.Rows(); ++row) {
        empty = false;
        int64_t fid = -1;
        wxString name;
        if (query.Int(row, "fid", fid) && fid >= 0 && fid < kDutyCount && query.Text(row, "Name", name))
          StoreU16Field(m_dutyNames[fid], name);
      }
    } while (query.FetchNext());
  }
  if (empty) {
    Transaction transaction(m_odbc);
    if (!transaction.Started()) return false;
    for (int i = 0; i < kDutyCount; ++i) {
      if (!m_odbc.ExecuteSql("INSERT INTO Tbl_DutyName (fid,Name) VALUES (?,?);",
                             {SqlParam::Int(i), SqlParam::Text(LoadU16Field(m_dutyNames[i]))})) {
        ReportLastError(m_odbc);
        return false;
      }
    }
    if (!transaction.Commit()) {
      ReportLastError(m_odbc);
      return false;
    }
  }
  if (file == NameListFile::kPresent) RenameFileNoReplace(path, path + "_prev");
  return true;
}

bool CClientRecordStore::ReadDutyNames(DutyNames& names) {
  if (m_bDbMode) {
    std::memset(names, 0, kDutyNamesBytes);
    QueryStatement query(m_odbc);
    if (!query.Open("SELECT fid,Name FROM Tbl_DutyName ORDER BY fid ASC;", kDutyCount)) {
      ReportLastError(m_odbc);
      return false;
    }
    do {
      for (int row = 0; row < query.Rows(); ++row) {
        int64_t fid = -1;
        wxString name;
        if (query.Int(row, "fid", fid) && fid >= 0 && fid < kDutyCount && query.Text(row, "Name", name))
          StoreU16Field(names[fid], name);
      }
    } while (query.FetchNext());
  } else {
    const wxString path = FilesValue("WrkName");
    RecordFile file;
    if (!file.Open(path, RecordFile::kRead) || !file.ReadAt(0, names, kDutyNamesBytes)) {
      ShowSystemErrorMessage(file.Error(), path);
      return false;
    }
  }
  std::memcpy(m_dutyNames, names, kDutyNamesBytes);
  return true;
}

bool CClientRecordStore::WriteDutyNames(const DutyNames& names) {
  std::memcpy(m_dutyNames, names, kDutyNamesBytes);
  if (m_bDbMode) {
    Transaction transaction(m_odbc);
    if (!transaction.Started()) return false;
    for (int i = 0; i < kDutyCount; ++i) {
      if (!m_odbc.ExecuteSql("UPDATE Tbl_DutyName SET Name=? WHERE fid = ?;",
                             {SqlParam::Text(LoadU16Field(names[i])), SqlParam::Int(i)})) {
        ReportLastError(m_odbc);
        return false;
      }
    }
    if (!transaction.Commit()) {
      ReportLastError(m_odbc);
      return false;
    }
    return true;
  }
  const wxString path = EntityPath("WrkName", "Default.wrkName");
  if (const int error = ReplaceFileContent(path, names, kDutyNamesBytes)) {
    ShowSystemErrorMessage(error, path);
    return false;
  }
  return true;
}

bool CClientRecordStore::StoreWeeklyDutySql(int duty, const DutyWeeklyRecord& rec) {
  DutyUpdate update(duty, rec.flexible);
  for (int d = 0; d < 7; ++d)
    update.Day(d + 1, rec.day[d].on, rec.day[d].off, rec.day[d].breakStart, rec.day[d].breakEnd, rec.ovtOn[d]);
  update.params.push_back(SqlParam::Int(duty));
  return m_odbc.ExecuteSql("UPDATE Tbl_DutyWeekly SET " + update.set + " WHERE fid = ?;", update.params) != 0;
}

bool CClientRecordStore::StoreMonthlyDutySql(int duty, int month, const DutyMonthlyRecord& rec) {
  DutyUpdate update(duty, rec.flexible);
  for (int d = 0; d < kMonthlyDutyDays; ++d)
    update.Day(d + 1, rec.day[d].on, rec.day[d].off, rec.day[d].breakStart, rec.day[d].breakEnd, rec.day[d].ovtOn);
  update.params.push_back(SqlParam::Int(duty));
  update.params.push_back(SqlParam::Int(month));
  return m_odbc.ExecuteSql("UPDATE Tbl_DutyMonthly SET " + update.set + " WHERE fid = ? AND Month_id=?;",
                           update.params) != 0;
}

bool CClientRecordStore::InitWeeklyDuties() {
  const wxString path = EntityPath("Wrk", "Default.wrk");
  DutyWeeklyRecord table[kDutyCount];
  for (auto& rec : table) FillDefaultWeeklyDuty(rec);
  const int64_t length = FileLength(path);
  const bool haveFile = length >= 0;
  RecordFile file;
  int error = 0;
  if (length == int64_t(kWeeklyBytes)) {
    if (!file.Open(path, RecordFile::kRead) || !file.ReadAt(0, table, kWeeklyBytes)) error = file.Error();
  } else if (length == int64_t(kOldWeeklyBytes)) {
    OldDutyWeeklyRecord old[kDutyCount];
    if (!file.Open(path, RecordFile::kRead) || !file.ReadAt(0, old, kOldWeeklyBytes)) {
      error = file.Error();
    } else {
      for (int i = 0; i < kDutyCount; ++i) ConvertOldWeeklyDuty(old[i], table[i]);
      error = ReplaceFileContent(path, table, kWeeklyBytes);
    }
  } else if (haveFile) {
    error = KeepBadCopy(path) ? ReplaceFileContent(path, table, kWeeklyBytes) : (errno ? errno : EIO);
  } else if (!m_bDbMode && ReplaceFileContent(path, table, kWeeklyBytes) != 0) {
    ReportCannotCreate(path);
    return false;
  }
  file.Close();
  if (error) {
    ShowSystemErrorMessage(error, path);
    return false;
  }
  if (!m_bDbMode) return true;

  bool empty = false;
  {
    QueryStatement query(m_odbc);
    if (!query.Open("SELECT fid FROM Tbl_DutyWeekly;", 1)) {
      ReportLastError(m_odbc);
      return false;
    }
    empty = query.Rows() == 0;
  }
  if (empty) {
    Transaction transaction(m_odbc);
    if (!transaction.Started()) return false;
    for (int i = 0; i < kDutyCount; ++i) {
      if (!m_odbc.ExecuteSql("INSERT INTO Tbl_DutyWeekly (fid,Name_id,Flexible) VALUES (?,?,?);",
                             {SqlParam::Int(i), SqlParam::Int(i), SqlParam::UInt(table[i].flexible)}) ||
          !StoreWeeklyDutySql(i, table[i])) {
        ReportLastError(m_odbc);
        return false;
      }
    }
    if (!transaction.Commit()) {
      ReportLastError(m_odbc);
      return false;
    }
  }
  if (haveFile) RenameFileNoReplace(path, path + "_prev");
  return true;
}

bool CClientRecordStore::ReadWeeklyDuties(DutyWeeklyRecord (&table)[kDutyCount]) {
  if (m_bDbMode) {
    QueryStatement query(m_odbc);
    if (!query.Open("SELECT * FROM Tbl_DutyWeekly ORDER BY fid;", kDutyCount)) {
      ReportLastError(m_odbc);
      return false;
    }
    do {
      for (int row = 0; row < query.Rows(); ++row) {
        int64_t fid = -1;
        if (!query.Int(row, "fid", fid) || fid < 0 || fid >= kDutyCount) continue;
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
      }
    } while (query.FetchNext());
    return true;
  }
  const wxString path = FilesValue("Wrk");
  RecordFile file;
  if (!file.Open(path, RecordFile::kRead) || !file.ReadAt(0, table, kWeeklyBytes)) {
    ShowSystemErrorMessage(file.Error(), path);
    return false;
  }
  return true;
}

bool CClientRecordStore::WriteWeeklyDuties(const DutyWeeklyRecord (&table)[kDutyCount]) {
  if (m_bDbMode) {
    // Rows are only updated: the start-up created them.
    Transaction transaction(m_odbc);
    if (!transaction.Started()) return false;
    for (int i = 0; i < kDutyCount; ++i) {
      if (!StoreWeeklyDutySql(i, table[i])) {
        ReportLastError(m_odbc);
        return false;
      }
    }
    if (!transaction.Commit()) {
      ReportLastError(m_odbc);
      return false;
    }
    return true;
  }
  const wxString path = EntityPath("Wrk", "Default.wrk");
  if (const int error = ReplaceFileContent(path, table, kWeeklyBytes)) {
    ShowSystemErrorMessage(error, path);
    return false;
  }
  return true;
}

bool CClientRecordStore::InitMonthlyDuties() {
  const wxString base = EntityPath("Wrk", "Default.wrk");
  // One buffer serves the twelve months: a month file created or reset takes the
  // content of the last month read before it, or the defaults.
  std::vector<DutyMonthlyRecord> buffer(kDutyCount);
  for (auto& rec : buffer) FillDefaultMonthlyDuty(rec);
  std::vector<std::vector<DutyMonthlyRecord>> months(13);
  bool haveFile[13] = {};
  for (int m = 1; m <= 12; ++m) {
    const wxString path = MonthFile(base, m);
    const int64_t length = FileLength(path);
    haveFile[m] = length >= 0;
    int error = 0;
    if (length == int64_t(kMonthlyBytes)) {
      RecordFile file;
      if (!file.Open(path, RecordFile::kRead) || !file.ReadAt(0, buffer.data(), kMonthlyBytes)) error = file.Error();
    } else if (haveFile[m]) {
      error = KeepBadCopy(path) ? ReplaceFileContent(path, buffer.data(), kMonthlyBytes) : (errno ? errno : EIO);
    } else if (!m_bDbMode && ReplaceFileContent(path, buffer.data(), kMonthlyBytes) != 0) {
      ReportCannotCreate(path);
      return false;
    }
    if (error) {
      ShowSystemErrorMessage(error, path);
      return false;
    }
    months[m] = buffer;
  }
  if (!m_bDbMode) return true;

  for (int m = 1; m <= 12; ++m) {
    bool empty = false;
    {
      QueryStatement query(m_odbc);
      if (!query.Open("SELECT fid FROM Tbl_DutyMonthly WHERE Month_id = ?;", 1, {SqlParam::Int(m)})) {
        ReportLastError(m_odbc);
        return false;
      }
      empty = query.Rows() == 0;
    }
    if (empty) {
      Transaction transaction(m_odbc);
      if (!transaction.Started()) return false;
      for (int i = 0; i < kDutyCount; ++i) {
        const DutyMonthlyRecord& rec = months[m][i];
        if (!m_odbc.ExecuteSql("INSERT INTO Tbl_DutyMonthly (fid,Name_id,Month_id,Flexible) VALUES (?,?,?,?);",
                               {SqlParam::Int(i), SqlParam::Int(i), SqlParam::Int(m), SqlParam::UInt(rec.flexible)}) ||
            !StoreMonthlyDutySql(i, m, rec)) {
          ReportLastError(m_odbc);
          return false;
        }
      }
      if (!transaction.Commit()) {
        ReportLastError(m_odbc);
        return false;
      }
    }
    if (haveFile[m]) RenameFileNoReplace(MonthFile(base, m), MonthFile(base, m) + "_prev");
  }
  return true;
}

bool CClientRecordStore::ReadMonthlyDuties(DutyMonthlyRecord (&table)[kDutyCount], int month) {
  if (month < 1 || month > 12) return false;
  if (m_bDbMode) {
    QueryStatement query(m_odbc);
    if (!query.Open("SELECT * FROM Tbl_DutyMonthly WHERE Month_id=? ORDER BY fid;", kDutyCount,
                    {SqlParam::Int(month)})) {
      ReportLastError(m_odbc);
      return false;
    }
    do {
      for (int row = 0; row < query.Rows(); ++row) {
        int64_t fid = -1;
        if (!query.Int(row, "fid", fid) || fid < 0 || fid >= kDutyCount) continue;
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
      }
    } while (query.FetchNext());
    return true;
  }
  // A month without a file leaves the caller's table as it was.
  const wxString path = MonthFile(FilesValue("Wrk"), month);
  RecordFile file;
  return file.Open(path, RecordFile::kRead) && file.ReadAt(0, table, kMonthlyBytes);
}

bool CClientRecordStore::WriteMonthlyDuties(const DutyMonthlyRecord (&table)[kDutyCount], int month) {
  if (month < 1 || month > 12) return false;
  if (m_bDbMode) {
    Transaction transaction(m_odbc);
    if (!transaction.Started()) return false;
    for (int i = 0; i < kDutyCount; ++i) {
      if (!StoreMonthlyDutySql(i, month, table[i])) {
        ReportLastError(m_odbc);
        return false;
      }
    }
    if (!transaction.Commit()) {
      ReportLastError(m_odbc);
      return false;
    }
    return true;
  }
  const wxString path = MonthFile(EntityPath("Wrk", "Default.wrk"), month);
  if (const int error = ReplaceFileContent(path, table, kMonthlyBytes)) {
    ShowSystemErrorMessage(error, path);
    return false;
  }
  return true;
}

}  // namespace vigil
