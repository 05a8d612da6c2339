// Time zones: 64 records in "Default.zon" or Tbl_TimeZone, and the 64 zone names that
// the first SQL start puts into Tbl_TimeZoneName.
#include "datastore/client_record_store.h"
#include "datastore/files/record_file.h"
#include "datastore/files/record_fixed_file.h"
#include "datastore/record_sql.h"

#include <cstring>

namespace vigil {

namespace {

// Keeps the weekly time zones in one of two stores, chosen by m_bDbMode: a fixed-length file or
// SQL rows keyed by zone number. InitTimeZones has to run first: it prepares the file and, in SQL
// mode, fills empty tables from it. After that the whole array is read or written at once.
// StoreTimeZoneSql serves both the first fill and later writes, and since it only updates, the row
// must already exist.
constexpr size_t kZonesBytes = sizeof(TimeZoneRecord) * kTimeZoneCount;

// Days count from 1: day 3 gives "Day3_On" or "Day3_Off".
wxString DayColumn(int day, bool on) { return wxString::Format(on ? "Day%d_On" : "Day%d_Off", day); }

}  // namespace

bool CClientRecordStore::InitTimeZones() {
  const wxString path = EntityPath("TimeZone", "Default.zon");
  TimeZoneRecord zones[kTimeZoneCount];
  // These zeros are what an empty table is filled with when no file supplies zones.
  std::memset(zones, 0, kZonesBytes);
  // Another length is kept aside and reset to 64 empty zones.
  const FixedFileState file = LoadFixedFile(path, zones, kZonesBytes, !m_bDbMode);
  // Stops before any table is touched: rows filled without the file's zones would make later
  // starts skip the import.
  if (file == FixedFileState::kFailed) return false;
  const bool haveFile = file == FixedFileState::kPresent;
  if (!m_bDbMode) return true;

  bool hasRows = false;
  if (!QueryHasRows(m_odbc, "SELECT fid FROM Tbl_TimeZoneName;", hasRows)) return false;
  if (!hasRows && !StoreAllInTransaction(m_odbc, kTimeZoneCount, [&](int z) {
        return m_odbc.RunSql(
                   wxString::Format("INSERT INTO Tbl_TimeZoneName (fid,Name) VALUES (%d,'TZone%02d');", z, z)) != 0;
      }))
    return false;
  if (!QueryHasRows(m_odbc, "SELECT fid FROM Tbl_TimeZone;", hasRows)) return false;
  // The INSERT sets only the key and name number; the UPDATE that follows needs that row and adds
  // the rest.
  if (!hasRows && !StoreAllInTransaction(m_odbc, kTimeZoneCount, [&](int z) {
        return m_odbc.RunSql(wxString::Format("INSERT INTO Tbl_TimeZone (fid,Name_id) VALUES (%d,%d);", z, z)) &&
               StoreTimeZoneSql(z, zones[z]);
      }))
    return false;
  // Reached only once both tables have rows, so a failure above leaves the file in place for the
  // next start.
  if (haveFile) RenameFileNoReplace(path, path + "_prev");
  return true;
}

bool CClientRecordStore::StoreTimeZoneSql(int zone, const TimeZoneRecord& rec) {
  wxString sql = "UPDATE Tbl_TimeZone SET Name_id=?,Linkto=?,level=?,bHoli=?";
  // One byte becomes two columns: bHoli takes the top bit, so 0x85 >> 7 stores 1 and 0x05 >> 7
  // stores 0.
  SqlParams params = {SqlParam::Int(zone), SqlParam::UInt(rec.linkHoliday & kTimeZoneLinkMask),
                      SqlParam::UInt(rec.level), SqlParam::UInt(rec.linkHoliday >> 7)};
  // Parameters must follow the order of the question marks: 4 above, 14 for the seven days, then
  // fid, 19 in all.
  for (int d = 1; d <= 7; ++d) {
    sql += "," + DayColumn(d, true) + "=?," + DayColumn(d, false) + "=?";
    params.push_back(SqlParam::UInt(rec.day[d - 1][0]));
    params.push_back(SqlParam::UInt(rec.day[d - 1][1]));
  }
  sql += " WHERE fid = ?;";
  params.push_back(SqlParam::Int(zone));
  return m_odbc.RunSql(sql, params) != 0;
}

bool CClientRecordStore::ReadTimeZones(TimeZoneRecord (&zones)[kTimeZoneCount]) {
  if (m_bDbMode) {
    // Each row goes to the zone its fid names; a zone without a row keeps the caller's.
    return ReadRowsByFid(m_odbc, "SELECT * FROM Tbl_TimeZone ORDER BY fid;", kTimeZoneCount,
                         [&](const BlockCells& query, int row, int fid) {
                           TimeZoneRecord& rec = zones[fid];
                           uint64_t link = 0, level = 0, holiday = 0;
                           query.UInt(row, "Linkto", link);
                           query.UInt(row, "level", level);
                           query.UInt(row, "bHoli", holiday);
                           // Reverses the split made in StoreTimeZoneSql; any nonzero bHoli counts
                           // as set.
                           rec.linkHoliday = static_cast<uint8_t>((link & kTimeZoneLinkMask) |
                                                                  (holiday ? kTimeZoneHolidayBit : 0));
                           rec.level = static_cast<uint8_t>(level);
                           for (int d = 1; d <= 7; ++d) {
                             uint64_t on = 0, off = 0;
                             query.UInt(row, DayColumn(d, true).utf8_str(), on);
                             query.UInt(row, DayColumn(d, false).utf8_str(), off);
                             rec.day[d - 1][0] = static_cast<uint16_t>(on);
                             rec.day[d - 1][1] = static_cast<uint16_t>(off);
                           }
                         });
  }
  return ReadFixedFile(FilesValue("TimeZone"), zones, kZonesBytes);
}

bool CClientRecordStore::WriteTimeZones(const TimeZoneRecord (&zones)[kTimeZoneCount]) {
  // Rows are only updated: a zone without a row is not stored.
  if (m_bDbMode)
    return StoreAllInTransaction(m_odbc, kTimeZoneCount, [&](int z) { return StoreTimeZoneSql(z, zones[z]); });
  // Uses the same key and default name as InitTimeZones, so the write reaches the file prepared
  // there.
  return WriteFixedFile(EntityPath("TimeZone", "Default.zon"), zones, kZonesBytes);
}

}  // namespace vigil
