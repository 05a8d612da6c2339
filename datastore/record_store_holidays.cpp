// Holiday lists of 120 (month, day) pairs: the access holidays ("Default.hol" or
// Tbl_Holiday), the special holidays ("SpecialHoliday.hol" or Tbl_HolidaySpecial) and
// the attendance holidays of each year ("%04dDuty.wth" or Tbl_HolidayDuty). In SQL a
// row carries its year; a list is replaced inside one transaction.
#include "datastore/client_record_store.h"
#include "datastore/files/record_file.h"
#include "datastore/files/record_fixed_file.h"
#include "datastore/record_sql.h"
#include "platform/system_error.h"

#include <wx/datetime.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vigil {

namespace {

int CurrentYear() { return wxDateTime::Today().GetYear(); }

bool IsEmptyPair(const HolidayList& list, int i) { return list[2 * i] == 0 || list[2 * i + 1] == 0; }

// Up to 240 bytes of a holiday file (a shorter file leaves the rest zero). 0 or errno;
// no path is ENOENT, without looking in the current directory.
int ReadListFile(const wxString& path, HolidayList& list) {
  if (path.empty()) return ENOENT;
  RecordFile file;
  if (!file.Open(path, RecordFile::kRead)) return file.Error();
  const int64_t length = file.Length();
  const size_t size = static_cast<size_t>(std::clamp<int64_t>(length, 0, int64_t(kHolidayListBytes)));
  std::memset(list, 0, kHolidayListBytes);
  if (length < 0 || !file.ReadAt(0, list, size)) return file.Error();
  return 0;
}

wxString DutyHolidayPath(int year) {
  return CClientRecordStore::DataFolderFile(wxString::Format("%04dDuty.wth", year));
}

bool InsertPairs(ZOdbcConnection& conn, const wxString& table, int year, const HolidayList& list) {
  for (int i = 0; i < kHolidayPairs; ++i) {
    if (IsEmptyPair(list, i)) continue;
    if (!conn.RunSql("INSERT INTO " + table + " (Year,Month,Day) VALUES (?,?,?) ;",
                     {SqlParam::Int(year), SqlParam::Int(list[2 * i]), SqlParam::Int(list[2 * i + 1])}))
      return false;
  }
  return true;
}

}  // namespace

bool CClientRecordStore::InitHolidays() {
  return InitHolidayList(EntityPath("Holiday", "Default.hol"), "Tbl_Holiday", true);
}

bool CClientRecordStore::InitSpecialHolidays() {
  return InitHolidayList(DataFolderFile("SpecialHoliday.hol"), "Tbl_HolidaySpecial", false);
}

bool CClientRecordStore::InitHolidayDuty() {
  return InitHolidayList(DutyHolidayPath(CurrentYear()), "Tbl_HolidayDuty", false);
}

bool CClientRecordStore::InitHolidayList(const wxString& path, const wxString& table, bool alsoDuty) {
  HolidayList list = {};
  const bool haveFile = FileExists(path);
  if (haveFile) {
    if (const int error = ReadListFile(path, list)) {
      ShowSystemErrorMessage(error, path);
      return false;
    }
  } else if (!m_bDbMode) {
    if (ReplaceFileContent(path, list, kHolidayListBytes) != 0) {
      ReportCannotCreate(path);
      return false;
    }
    return true;
  }
  if (!m_bDbMode) return true;

  bool hasRows = false;
  if (!QueryHasRows(m_odbc, "SELECT Year FROM " + table + ";", hasRows)) return false;
  if (!hasRows) {
    // The access holidays also start the attendance holidays of the year.
    const int year = CurrentYear();
    Transaction transaction(m_odbc);
    if (!transaction.Started()) return false;
    if (!InsertPairs(m_odbc, table, year, list) ||
        (alsoDuty && !InsertPairs(m_odbc, "Tbl_HolidayDuty", year, list)) || !transaction.Commit()) {
      ReportLastError(m_odbc);
      return false;
    }
  }
  if (haveFile) RenameFileNoReplace(path, path + "_prev");
  return true;
}

bool CClientRecordStore::ReadHolidayRows(const wxString& table, int year, HolidayList& list) {
  std::memset(list, 0, kHolidayListBytes);
  QueryStatement query(m_odbc);
  if (!query.Open("SELECT Month,Day FROM " + table + " WHERE Year IN (?,?) ORDER BY Year,Month,Day DESC;",
                  kHolidayPairs, {SqlParam::Int(year), SqlParam::Int(year + 1)}))
    return false;
  for (int row = 0; row < query.Rows() && row < kHolidayPairs; ++row) {
    int64_t month = 0, day = 0;
    query.Int(row, "Month", month);
    query.Int(row, "Day", day);
    list[2 * row] = static_cast<uint8_t>(month);
    list[2 * row + 1] = static_cast<uint8_t>(day);
  }
  return true;
}

bool CClientRecordStore::ReplaceHolidayRows(const wxString& table, const wxString& deleteCondition, int year,
                                            const HolidayList& list) {
  Transaction transaction(m_odbc);
  if (!transaction.Started()) return false;
  if (!m_odbc.RunSql("DELETE FROM " + table + " WHERE " + deleteCondition + ";", {SqlParam::Int(year)}) ||
      !InsertPairs(m_odbc, table, year, list) || !transaction.Commit()) {
    // Rolled back: the stored list is as it was.
    ReportLastError(m_odbc);
    return false;
  }
  return true;
}

bool CClientRecordStore::ReadHolidayTable(const wxString& table, int year, HolidayList& list) {
  if (ReadHolidayRows(table, year, list)) return true;
  ReportLastError(m_odbc);
  return false;
}

bool CClientRecordStore::ReadHolidays(HolidayList& list) {
  if (m_bDbMode) return ReadHolidayTable("Tbl_Holiday", CurrentYear(), list);
  // No file yet: no holidays, as the first save will store.
  const wxString path = StoredEntityPath("Holiday", "Default.hol");
  if (const int error = ReadListFile(path, list)) {
    std::memset(list, 0, kHolidayListBytes);
    if (error == ENOENT) return true;
    ShowSystemErrorMessage(error, path);
    return false;
  }
  return true;
}

bool CClientRecordStore::WriteHolidays(const HolidayList& list) {
  if (m_bDbMode) return ReplaceHolidayRows("Tbl_Holiday", "Year <= ?", CurrentYear(), list);
  return WriteFixedFile(EntityPath("Holiday", "Default.hol"), list, kHolidayListBytes);
}

bool CClientRecordStore::ReadSpecialHolidays(HolidayList& list) {
  // A failed query is told; the access holidays never stand in for the special ones.
  if (m_bDbMode) return ReadHolidayTable("Tbl_HolidaySpecial", CurrentYear(), list);
  // Without the file the list stays as the caller passed it; a file that is there but
  // cannot be read is told, and the list stays as well.
  const wxString path = DataFolderFile("SpecialHoliday.hol");
  HolidayList read;
  if (const int error = ReadListFile(path, read)) {
    if (error == ENOENT) return true;
    ShowSystemErrorMessage(error, path);
    return false;
  }
  std::memcpy(list, read, kHolidayListBytes);
  return true;
}

bool CClientRecordStore::ReadHolidayDuty(HolidayList& list, int year) {
  // A failed query is told; the access holidays never stand in for the year's own.
  if (m_bDbMode) return ReadHolidayTable("Tbl_HolidayDuty", year, list);
  // A year without its own file starts from the access holidays; a file that is there
  // but cannot be read is told, never taken for a missing one.
  const wxString path = DutyHolidayPath(year);
  const int error = ReadListFile(path, list);
  if (error == ENOENT) return ReadHolidays(list);
  if (error) {
    ShowSystemErrorMessage(error, path);
    return false;
  }
  return true;
}

bool CClientRecordStore::WriteHolidayDuty(const HolidayList& list, int year) {
  // Only this year's rows are replaced; other years keep theirs, as their files do.
  if (m_bDbMode) return ReplaceHolidayRows("Tbl_HolidayDuty", "Year = ?", year, list);
  return WriteFixedFile(DutyHolidayPath(year), list, kHolidayListBytes);
}

}  // namespace vigil
