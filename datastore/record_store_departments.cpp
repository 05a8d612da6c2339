// Department name lists ("<user file>dep" and "<user file>dep2", or Tbl_Department and
// Tbl_Department_2nd, with the copies m_depNames and m_dep2Names) and the 50 insurance
// amounts ("InsuRate.dat" or Tbl_InsuranceRate, rows placed by fid).
#include "datastore/client_record_store.h"
#include "datastore/record_file.h"
#include "datastore/record_name_list.h"
#include "datastore/record_sql.h"
#include "platform/profile.h"
#include "platform/system_error.h"
#include "platform/utf16_field.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace vigil {

namespace {

constexpr size_t kRatesBytes = sizeof(float) * kInsuranceRateCount;

wxString InsurancePath() { return AppProfile().GetProfileString("Files", "Path") + "InsuRate.dat"; }

// Amounts are stored with two decimals.
SqlParam RateParam(float rate) { return SqlParam::Double(std::round(double(rate) * 100.0) / 100.0); }

}  // namespace

bool CClientRecordStore::InitDepartments() {
  const wxString userFile = EntityPath("UserCards", "Default.usr");
  return InitDepartmentList(userFile + "dep", "Tbl_Department", "Dep_%02d", m_depNames) &&
         InitDepartmentList(userFile + "dep2", "Tbl_Department_2nd", "Dep2nd_%02d", m_dep2Names);
}

bool CClientRecordStore::InitDepartmentList(const wxString& path, const wxString& table,
                                            const char* defaultFormat, DepartmentNames& names) {
  for (int i = 0; i < kDepartmentCount; ++i) StoreU16Field(names[i], wxString::Format(defaultFormat, i));
  const NameListFile file =
      InitNameListFile(path, &names[0][0], kDepartmentCount, kDepartmentNameChars, !m_bDbMode);
  if (file == NameListFile::kFailed) return false;
  if (!m_bDbMode) return true;
  bool empty = true;
  {
    QueryStatement query(m_odbc);
    if (!query.Open("SELECT fid,Name FROM " + table + " ORDER BY fid ASC;", 1000)) {
      ReportLastError(m_odbc);
      return false;
    }
    do {
      for (int row = 0; row < query.Rows(); ++row) {
        empty = false;
        int64_t fid = -1;
        wxString name;
        if (query.Int(row, "fid", fid) && fid >= 0 && fid < kDepartmentCount && query.Text(row, "Name", name))
          StoreU16Field(names[fid], name);
      }
    } while (query.FetchNext());
  }
  if (empty) {
    Transaction transaction(m_odbc);
    if (!transaction.Started()) return false;
    for (int i = 0; i < kDepartmentCount; ++i) {
      if (!m_odbc.ExecuteSql("INSERT INTO " + table + " (fid,Name) VALUES (?,?);",
                             {SqlParam::Int(i), SqlParam::Text(LoadU16Field(names[i]))})) {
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

bool CClientRecordStore::ReadDepartmentList(const wxString& path, const wxString& table, DepartmentNames& names) {
  if (m_bDbMode) {
    std::memset(names, 0, kDepartmentListBytes);
    QueryStatement query(m_odbc);
    if (!query.Open("SELECT fid,Name FROM " + table + " ORDER BY fid ASC;", kDepartmentCount)) {
      ReportLastError(m_odbc);
      return false;
    }
    do {
      for (int row = 0; row < query.Rows(); ++row) {
        int64_t fid = -1;
        wxString name;
        if (query.Int(row, "fid", fid) && fid >= 0 && fid < kDepartmentCount && query.Text(row, "Name", name))
          StoreU16Field(names[fid], name);
      }
    } while (query.FetchNext());
    return true;
  }
  RecordFile file;
  if (!file.Open(path, RecordFile::kRead) || !file.ReadAt(0, names, kDepartmentListBytes)) {
    ShowSystemErrorMessage(file.Error(), path);
    return false;
  }
  return true;
}

bool CClientRecordStore::WriteDepartmentList(const wxString& path, const wxString& table,
                                             const DepartmentNames& names) {
  if (m_bDbMode) {
    Transaction transaction(m_odbc);
    if (!transaction.Started()) return false;
    for (int i = 0; i < kDepartmentCount; ++i) {
      if (!m_odbc.ExecuteSql("UPDATE " + table + " SET Name = ? WHERE fid = ?;",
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
  if (const int error = ReplaceFileContent(path, names, kDepartmentListBytes)) {
    ShowSystemErrorMessage(error, path);
    return false;
  }
  return true;
}

bool CClientRecordStore::ReadDepartments(DepartmentNames& names) {
  const bool ok = ReadDepartmentList(FilesValue("UserCards") + "dep", "Tbl_Department", names);
  std::memcpy(m_depNames, names, kDepartmentListBytes);
  return ok;
}

bool CClientRecordStore::WriteDepartments(const DepartmentNames& names) {
  std::memcpy(m_depNames, names, kDepartmentListBytes);
  return WriteDepartmentList(FilesValue("UserCards") + "dep", "Tbl_Department", names);
}

bool CClientRecordStore::ReadSecondDepartments(DepartmentNames& names) {
  const bool ok = ReadDepartmentList(FilesValue("UserCards") + "dep2", "Tbl_Department_2nd", names);
  std::memcpy(m_dep2Names, names, kDepartmentListBytes);
  return ok;
}

bool CClientRecordStore::WriteSecondDepartments(const DepartmentNames& names) {
  std::memcpy(m_dep2Names, names, kDepartmentListBytes);
  return WriteDepartmentList(FilesValue("UserCards") + "dep2", "Tbl_Department_2nd", names);
}

bool CClientRecordStore::InitInsuranceRates() {
  const wxString path = InsurancePath();
  float rates[kInsuranceRateCount];
  std::memcpy(rates, kDefaultInsuranceRates, kRatesBytes);
  const int64_t length = FileLength(path);
  const bool haveFile = length >= 0;
  int error = 0;
  if (length == int64_t(kRatesBytes)) {
    RecordFile file;
    if (!file.Open(path, RecordFile::kRead) || !file.ReadAt(0, rates, kRatesBytes)) error = file.Error();
  } else if (haveFile) {
    error = KeepBadCopy(path) ? ReplaceFileContent(path, rates, kRatesBytes) : (errno ? errno : EIO);
  } else if (!m_bDbMode && ReplaceFileContent(path, rates, kRatesBytes) != 0) {
    ReportCannotCreate(path);
    return false;
  }
  if (error) {
    ShowSystemErrorMessage(error, path);
    return false;
  }
  if (!m_bDbMode) return true;
  bool empty = false;
  {
    QueryStatement query(m_odbc);
    if (!query.Open("SELECT fid FROM Tbl_InsuranceRate;", 1)) {
      ReportLastError(m_odbc);
      return false;
    }
    empty = query.Rows() == 0;
  }
  if (empty) {
    Transaction transaction(m_odbc);
    if (!transaction.Started()) return false;
    for (int i = 0; i < kInsuranceRateCount; ++i) {
      if (!m_odbc.ExecuteSql("INSERT INTO Tbl_InsuranceRate (fid,InsurRate) VALUES (?,?);",
                             {SqlParam::Int(i), RateParam(rates[i])})) {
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

bool CClientRecordStore::ReadInsuranceRates(float (&rates)[kInsuranceRateCount]) {
  if (m_bDbMode) {
    std::memset(rates, 0, kRatesBytes);
    QueryStatement query(m_odbc);
    if (!query.Open("SELECT fid,InsurRate FROM Tbl_InsuranceRate ORDER BY fid ASC;", kInsuranceRateCount)) {
      ReportLastError(m_odbc);
      return false;
    }
    do {
      for (int row = 0; row < query.Rows(); ++row) {
        int64_t fid = -1;
        double rate = 0;
        if (query.Int(row, "fid", fid) && fid >= 0 && fid < kInsuranceRateCount && query.Real(row, "InsurRate", rate))
          rates[fid] = static_cast<float>(rate);
      }
    } while (query.FetchNext());
    return true;
  }
  const wxString path = InsurancePath();
  RecordFile file;
  if (!file.Open(path, RecordFile::kRead) || !file.ReadAt(0, rates, kRatesBytes)) {
    ShowSystemErrorMessage(file.Error(), path);
    return false;
  }
  return true;
}

bool CClientRecordStore::WriteInsuranceRates(const float (&rates)[kInsuranceRateCount]) {
  if (m_bDbMode) {
    Transaction transaction(m_odbc);
    if (!transaction.Started()) return false;
    for (int i = 0; i < kInsuranceRateCount; ++i) {
      if (!m_odbc.ExecuteSql("UPDATE Tbl_InsuranceRate SET InsurRate=? WHERE fid=?;",
                             {RateParam(rates[i]), SqlParam::Int(i)})) {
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
  const wxString path = InsurancePath();
  if (const int error = ReplaceFileContent(path, rates, kRatesBytes)) {
    ShowSystemErrorMessage(error, path);
    return false;
  }
  return true;
}

}  // namespace vigil
