// Department name lists ("<user file>dep" and "<user file>dep2", or Tbl_Department and
// Tbl_Department_2nd, with the copies m_depNames and m_dep2Names) and the 50 insurance
// amounts ("InsuRate.dat" or Tbl_InsuranceRate, rows placed by fid).
#include "datastore/client_record_store.h"
#include "datastore/files/record_file.h"
#include "datastore/files/record_fixed_file.h"
#include "datastore/records/record_name_list.h"
#include "datastore/record_sql.h"
#include "platform/utf16_field.h"

#include <cmath>
#include <cstring>

namespace vigil {

namespace {

// Keeps three fixed-length lists, two of department names and one of amounts, in files or in
// database tables, as m_bDbMode decides. The Init methods come first: they load the file and, in
// database mode, copy it or the defaults into a table without rows and then rename the file. Later
// reads and writes go straight to the file or the table. Department calls that work on m_odbc also
// refresh the copies kept in the store, while the reads given a connection fill only the caller's
// buffer.
constexpr size_t kRatesBytes = sizeof(float) * kInsuranceRateCount;

wxString InsurancePath() { return CClientRecordStore::DataFolderFile("InsuRate.dat"); }

// Amounts are stored with two decimals.
SqlParam RateParam(float rate) { return SqlParam::Double(std::round(double(rate) * 100.0) / 100.0); }

}  // namespace

// An empty user-file path stays empty; with the suffix added it would become the bare relative
// name "dep" or "dep2".
wxString CClientRecordStore::DepartmentPath(const char* suffix) {
  const wxString userFile = StoredEntityPath("UserCards", "Default.usr");
  return userFile.empty() ? wxString() : userFile + suffix;
}

void CClientRecordStore::FillDefaultDepartments(const char* format, DepartmentNames& names) {
  for (int i = 0; i < kDepartmentCount; ++i) StoreU16Field(names[i], wxString::Format(format, i));
}

bool CClientRecordStore::InitDepartments() {
  const wxString userFile = EntityPath("UserCards", "Default.usr");
  return InitDepartmentList(userFile + "dep", "Tbl_Department", "Dep_%02d", m_depNames) &&
         InitDepartmentList(userFile + "dep2", "Tbl_Department_2nd", "Dep2nd_%02d", m_dep2Names);
}

// Fills names in order of rising priority: defaults, then the file, then table rows. A failure at
// a step returns before the file is renamed, so the next start can go through the same steps
// again.
bool CClientRecordStore::InitDepartmentList(const wxString& path, const wxString& table,
                                            const char* defaultFormat, DepartmentNames& names) {
  FillDefaultDepartments(defaultFormat, names);
  const FixedFileState file =
      InitNameListFile(path, &names[0][0], kDepartmentCount, kDepartmentNameChars, !m_bDbMode);
  if (file == FixedFileState::kFailed) return false;
  if (!m_bDbMode) return true;
  // Without a file only the table names departments: a number without a row has no name.
  if (file == FixedFileState::kMissing) std::memset(names, 0, kDepartmentListBytes);
  // Stored names win over the file's; an empty table gets the list.
  bool anyRow = false;
  // anyRow separates a table without rows from one whose names are NULL or empty; only the first
  // is filled below.
  if (!ReadNamesByFid(m_odbc, "SELECT fid,Name FROM " + table + " ORDER BY fid ASC;", &names[0][0],
                      kDepartmentCount, kDepartmentNameChars, &anyRow))
    return false;
  // The memset above wiped the defaults, so with neither file nor rows they are put back before
  // the insert stores them.
  if (!anyRow && file == FixedFileState::kMissing) FillDefaultDepartments(defaultFormat, names);
  // One transaction, so a failed insert leaves the table without rows and the next start still
  // finds anyRow false and copies the whole list again.
  if (!anyRow && !StoreAllInTransaction(m_odbc, kDepartmentCount, [&](int i) {
        return m_odbc.RunSql("INSERT INTO " + table + " (fid,Name) VALUES (?,?);",
                             {SqlParam::Int(i), Dialect().TextParam(table, "Name", LoadU16Field(names[i]))}) != 0;
      }))
    return false;
  // Only after the rows are committed, since until then the file may be the one place that holds
  // the names.
  if (file == FixedFileState::kPresent) RenameFileNoReplace(path, path + "_prev");
  return true;
}

bool CClientRecordStore::ReadDepartmentList(ZOdbcConnection& conn, const char* suffix, const wxString& table,
                                            const char* defaultFormat, DepartmentNames& names) {
  if (m_bDbMode) {
    // ReadNamesByFid leaves an entry without a row untouched, so without this the caller's old
    // text would remain there.
    std::memset(names, 0, kDepartmentListBytes);
    return ReadNamesByFid(conn, "SELECT fid,Name FROM " + table + " ORDER BY fid ASC;", &names[0][0],
                          kDepartmentCount, kDepartmentNameChars);
  }
  // No file yet: the default names, which the first save stores.
  FillDefaultDepartments(defaultFormat, names);
  return ReadOptionalFixedFile(DepartmentPath(suffix), names, kDepartmentListBytes) != FixedFileState::kFailed;
}

bool CClientRecordStore::WriteDepartmentList(const wxString& path, const wxString& table,
                                             const DepartmentNames& names) {
  if (m_bDbMode) {
    return StoreAllInTransaction(m_odbc, kDepartmentCount, [&](int i) {
      // An UPDATE adds no rows, so this relies on the ones InitDepartmentList inserted. The values
      // follow the question marks: name first, then fid.
      return m_odbc.RunSql("UPDATE " + table + " SET Name = ? WHERE fid = ?;",
                           {Dialect().TextParam(table, "Name", LoadU16Field(names[i])),
                            SqlParam::Int(i)}) != 0;
    });
  }
  return WriteFixedFile(path, names, kDepartmentListBytes);
}

bool CClientRecordStore::ReadDepartments(DepartmentNames& names) {
  // A list that could not be read (told) leaves the copy as it was.
  if (!ReadDepartments(m_odbc, names)) return false;
  std::memcpy(m_depNames, names, kDepartmentListBytes);
  return true;
}

bool CClientRecordStore::ReadDepartments(ZOdbcConnection& conn, DepartmentNames& names) {
  // Suffix, table and format have to match what InitDepartments passes for this list, or a read
  // would look elsewhere than where the list was set up.
  return ReadDepartmentList(conn, "dep", "Tbl_Department", "Dep_%02d", names);
}

bool CClientRecordStore::WriteDepartments(const DepartmentNames& names) {
  std::memcpy(m_depNames, names, kDepartmentListBytes);
  return WriteDepartmentList(EntityPath("UserCards", "Default.usr") + "dep", "Tbl_Department", names);
}

bool CClientRecordStore::ReadSecondDepartments(DepartmentNames& names) {
  // A list that could not be read (told) leaves the copy as it was.
  if (!ReadSecondDepartments(m_odbc, names)) return false;
  std::memcpy(m_dep2Names, names, kDepartmentListBytes);
  return true;
}

bool CClientRecordStore::ReadSecondDepartments(ZOdbcConnection& conn, DepartmentNames& names) {
  return ReadDepartmentList(conn, "dep2", "Tbl_Department_2nd", "Dep2nd_%02d", names);
}

bool CClientRecordStore::WriteSecondDepartments(const DepartmentNames& names) {
  std::memcpy(m_dep2Names, names, kDepartmentListBytes);
  return WriteDepartmentList(EntityPath("UserCards", "Default.usr") + "dep2", "Tbl_Department_2nd", names);
}

bool CClientRecordStore::InitInsuranceRates() {
  const wxString path = InsurancePath();
  float rates[kInsuranceRateCount];
  std::memcpy(rates, kDefaultInsuranceRates, kRatesBytes);
  // rates already holds the defaults, which are what an empty table gets when there is no file.
  const FixedFileState file = LoadFixedFile(path, rates, kRatesBytes, !m_bDbMode);
  if (file == FixedFileState::kFailed) return false;
  if (!m_bDbMode) return true;
  bool hasRows = false;
  // Existing rows win over the file. They are only detected, not read, because rates is local and
  // no copy is kept.
  if (!QueryHasRows(m_odbc, "SELECT fid FROM Tbl_InsuranceRate;", hasRows)) return false;
  if (!hasRows && !StoreAllInTransaction(m_odbc, kInsuranceRateCount, [&](int i) {
        return m_odbc.RunSql("INSERT INTO Tbl_InsuranceRate (fid,InsurRate) VALUES (?,?);",
                             {SqlParam::Int(i), RateParam(rates[i])}) != 0;
      }))
    return false;
  if (file == FixedFileState::kPresent) RenameFileNoReplace(path, path + "_prev");
  return true;
}

bool CClientRecordStore::ReadInsuranceRates(float (&rates)[kInsuranceRateCount]) {
  if (m_bDbMode) {
    // A fid without a row, or with a NULL amount, therefore reads as 0 and not as its default.
    std::memset(rates, 0, kRatesBytes);
    return ReadRowsByFid(m_odbc, "SELECT fid,InsurRate FROM Tbl_InsuranceRate ORDER BY fid ASC;",
                         kInsuranceRateCount, [&](const BlockCells& query, int row, int fid) {
                           double rate = 0;
                           if (query.Real(row, "InsurRate", rate)) rates[fid] = static_cast<float>(rate);
                         });
  }
  // No file yet: the default amounts, which the first save stores.
  std::memcpy(rates, kDefaultInsuranceRates, kRatesBytes);
  return ReadOptionalFixedFile(InsurancePath(), rates, kRatesBytes) != FixedFileState::kFailed;
}

bool CClientRecordStore::WriteInsuranceRates(const float (&rates)[kInsuranceRateCount]) {
  if (m_bDbMode) {
    return StoreAllInTransaction(m_odbc, kInsuranceRateCount, [&](int i) {
      // RateParam rounds to two decimals: a float 12.346 becomes round(1234.6) / 100 = 12.35, and
      // a float 0.1, which widens to about 0.1000000015, goes in as 0.1.
      return m_odbc.RunSql("UPDATE Tbl_InsuranceRate SET InsurRate=? WHERE fid=?;",
                           {RateParam(rates[i]), SqlParam::Int(i)}) != 0;
    });
  }
  return WriteFixedFile(InsurancePath(), rates, kRatesBytes);
}

}  // namespace vigil
