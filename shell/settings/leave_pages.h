#pragma once
// The leave types and insurance rates of the leave settings record as the system
// parameters dialog edits them: 28 leave types on 4 pages of 7 rows (the first four of
// page 0, and the name of row 2 on page 1, are fixed), and the rates stored as
// fractions but typed in percent.
#include "datastore/records/record_payroll.h"

#include <wx/string.h>

namespace vigil {

constexpr int kLeavePages = 4;
constexpr int kLeaveRowsPerPage = 7;
constexpr size_t kLeaveNameChars = 7;  // characters a leave type's name keeps

struct LeaveRow {
  wxString name;
  bool noFullAttendanceBonus = false;
  bool deductedFromSalary = false;
  bool shownInReport = false;
};

LeaveRow LoadLeaveRow(const LeaveSettings& settings, int page, int row);
// Stores `leave` in its slot; the name keeps its first kLeaveNameChars characters.
void StoreLeaveRow(LeaveSettings& settings, int page, int row, const LeaveRow& leave);

// Whether the name, and the report check, of a row may be edited on `page`.
bool LeaveNameEditable(int page, int row);
bool LeaveShownEditable(int page, int row);

// The nine insurance rates in dialog order: health company share, premium rate,
// employee share, then labour and occupational injury likewise.
constexpr int kInsuranceFields = 9;
float* InsuranceField(LeaveSettings& settings, int index);

// A stored fraction as percent in six significant digits ("5.17" for 0.0517, "0.12345"
// for 0.0012345), without trailing zeros.
wxString FormatPercent(float fraction);
// Typed percent to the stored fraction; false when `text` is not a number.
bool ParsePercent(const wxString& text, float& fraction);

}  // namespace vigil
