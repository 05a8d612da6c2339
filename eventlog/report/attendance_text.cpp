/*
 * Formats minutes, hours and leave names for the attendance rows and decides which users pass a
 * report's filters. Zero amounts become empty text, so their cells stay blank. Department numbers
 * take their upper part from bits of the gender field.
 */
#include "eventlog/report/attendance_text.h"

#include "platform/utf16_field.h"

namespace vigil {

namespace {

constexpr int kFirstShownLeaveType = 4;
constexpr int kLastShownLeaveType = 27;
constexpr uint8_t kValidCardFrom = 64;

}  // namespace

wxString MinutesText(int minutes) {
  if (minutes == 0) return wxString();
  // 495 minutes give 08:15.
  return wxString::Format("%02d:%02d", minutes / 60, minutes % 60);
}

wxString HoursText(float hours) {
  if (hours == 0.0f) return wxString();
  return wxString::Format("%6.2f", static_cast<double>(hours));
}

wxString LeaveTypeName(const LeaveSettings& leave, int type) {
  if (type < 0 || type >= kLeaveCategories) return wxString();
  return LoadU16Field(leave.names[type]);
}

bool IsShownLeaveType(const LeaveSettings& leave, int type) {
  return type >= kFirstShownLeaveType && type <= kLastShownLeaveType && leave.shown[type] != 0;
}

int FirstDepartment(const UserRecord& user) {
  // With dep1 at 5 and the gender field at 0x40 the result is 5 + 256 = 261.
  return user.dep1 + 256 * (user.gender >> 6);
}

int SecondDepartment(const UserRecord& user) {
  // Bits 4 and 5 hold the upper part here, and the mask drops the first department's bits above
  // them: 0x20 adds 512.
  return user.dep2 + 256 * ((user.gender >> 4) & 0x03);
}

bool PassesUserFilters(const UserRecord& user, const ReportOptions& options, uint16_t searchMark) {
  if (options.Department && FirstDepartment(user) != options.DepSel) return false;
  if (options.Department2 && SecondDepartment(user) != options.DepSel2) return false;
  if (options.NullCard && LoadU16Field(user.name).empty()) return false;
  if (options.InvalidCard && user.accMode < kValidCardFrom) return false;
  if (options.SimilarCheck && searchMark == 0) return false;
  return true;
}

}  // namespace vigil
