#pragma once
// The values of the report options dialog as they are kept in the profile section
// "Settings": read with their defaults, normalised on confirmation (the address range
// and the date range never run backwards, an I/O point range that does is cleared) and
// written back, with "ViewPara" = "OK" last.
#include "eventlog/report/report_range.h"

#include <wx/string.h>

#include <array>

namespace vigil {

class Profile;

constexpr int kViewSelLastUser = 49999;
constexpr int kViewSelLastPoint = 2047;
constexpr int kViewSelDoors = 8;
constexpr int kViewSelLeaveTypes = 30;
constexpr int kViewSelPointRanges = 3;

struct ViewSelDate {
  int year = 0, month = 0, day = 0;
};

// An on/off option: its profile key and the id of its check box.
struct ViewSelSwitch {
  const char* key;
  int controlId;
};

// The switches in the order they are written; "SimilarString" is written after the
// first kSwitchesBeforeSimilarString of them.
inline constexpr std::array<ViewSelSwitch, 27> kViewSelSwitches{{
    {"CardOnly", 1161},       {"CardSort", 1579},      {"TimeSort", 1580},
    {"NullCard", 1148},       {"InvalidCard", 1150},   {"SimilarCheck", 1929},
    {"ExpiryUser", 1154},     {"TimeLimit", 1149},     {"Department", 1153},
    {"Department2", 1155},    {"DoorName", 1152},      {"ChkDoorGroup", 1156},
    {"MonRepNull", 1151},     {"SearchAntiErr", 1507}, {"SearchZoneErr", 1509},
    {"SearchGroupErr", 1511}, {"Msg687Only", 1518},    {"Msg687Not", 1521},
    {"MsgValueOnly", 1520},   {"InvalidMsgOnly", 1519}, {"SearchErrMsg", 1517},
    {"DelayOnly", 1627},      {"EarlyOnly", 1629},     {"NeglOnly", 1630},
    {"ChkDIRange1", 2185},    {"ChkDIRange2", 2186},   {"ChkDIRange3", 2187},
}};
inline constexpr size_t kSwitchesBeforeSimilarString = 6;
// The search switches are written before "SearchDir", the others after it.
inline constexpr size_t kSwitchesBeforeSearchDir = 16;

struct ViewSelValues {
  int cardStart = 0, cardEnd = 100;
  ViewSelDate start{kDefaultReportStart.year, kDefaultReportStart.month, kDefaultReportStart.day};
  ViewSelDate end{kDefaultReportEnd.year, kDefaultReportEnd.month, kDefaultReportEnd.day};
  int hourStr = 0, minStr = 0, hourEnd = 23, minEnd = 59;
  int depSel = 0, depSel2 = 0;
  int doorGroupSel = 1, doorGroupSel2 = 1;
  // Area x 256 + door; 0 no door.
  std::array<int, kViewSelDoors> doorSel{};
  // Indexed like kViewSelSwitches.
  std::array<int, kViewSelSwitches.size()> switches{};
  // 0 searches forward (the first radio), 1 backward.
  int searchDir = 0;
  wxString similarString;
  std::array<int, kViewSelPointRanges> pointStart{}, pointEnd{};
  // Bit n: leave type n is counted by the statistics report.
  std::array<bool, kViewSelLeaveTypes> leaveTypes{};
};

ViewSelValues LoadViewSelValues(const Profile& profile);

// The confirmation's rules: an end address below the start becomes the start; a start
// date after the end date becomes the end date; a point range whose end is below its
// start becomes 0 to 0.
void NormaliseViewSelValues(ViewSelValues& values);

// Writes every value and "ViewPara" = "OK"; false when the profile could not be written.
bool SaveViewSelValues(Profile& profile, const ViewSelValues& values);

// The leave-type flags as the stored bit mask, and back.
int LeaveTypeMask(const std::array<bool, kViewSelLeaveTypes>& flags);
std::array<bool, kViewSelLeaveTypes> LeaveTypeFlags(int mask);

}  // namespace vigil
