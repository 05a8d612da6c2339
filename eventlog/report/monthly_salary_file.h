#pragma once
// The month's salary file "%04d%02d.salary" in the data folder: 50000 records of 64
// bytes, record n at n x 64 for user address n, written by the monthly report and read
// back month by month by the insurance report.
#include <wx/string.h>

#include <cstdint>
#include <optional>

namespace vigil {

struct MonthlySalaryRecord {
  float netPay;
  float overtimePay;
  float lateDeduction;
  float leaveDeduction;
  float fullAttendanceBonus;
  float allowances;  // lunch and overtime-meal allowances
  float healthEmployee, healthCompany;
  float labourEmployee, labourCompany;
  float thirdEmployee, thirdCompany;
  float reserved48;
  float healthInsured;
  float dependants;
  float labourInsured;
};
static_assert(sizeof(MonthlySalaryRecord) == 64);

constexpr int kMonthlySalaryRecords = 50000;
constexpr uint64_t kMonthlySalaryFileBytes = uint64_t(kMonthlySalaryRecords) * sizeof(MonthlySalaryRecord);

// `dataFolder` + "%04d%02d.salary".
wxString MonthlySalaryPath(const wxString& dataFolder, int year, int month);

// Writes the user's record, creating the file; a file of another length is first
// reset to 50000 zero records. False with the reason in `error` (also for a user
// address the file has no record for).
bool WriteMonthlySalaryRecord(const wxString& path, int user, const MonthlySalaryRecord& rec,
                              wxString& error);

// The user's record. The file is opened for reading and writing and created empty when
// it is missing. None when it is not exactly 3200000 bytes long or has no record for the
// address, and when it cannot be opened, created or read, with the reason in `error`.
std::optional<MonthlySalaryRecord> ReadMonthlySalaryRecord(const wxString& path, int user, wxString& error);

}  // namespace vigil
