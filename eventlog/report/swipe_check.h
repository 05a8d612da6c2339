#pragma once
// The swipe check of one day: which active users of an address range did not swipe at
// all, or when and at which door each swiped last and how often, written as the text
// file "%04d%02d%02dEvent.txt" of the data folder. Its settings are the section
// "UserEvent" of the profile.
#include "datastore/odbc/odbc_connection.h"
#include "eventlog/decode/event_lookup.h"
#include "datastore/records/event_record.h"

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <vector>

namespace vigil {

class Profile;

// Users that can be listed, and users whose swipes are counted.
constexpr int kSwipeCheckLastUser = 14999;
constexpr int kSwipeSummaryUsers = 20000;

struct SwipeCheckSettings {
  int EventSel = 0;  // 0 users without a swipe, 1 the last swipe of each user
  int ChkRange = 0;  // kept only; the address range always applies
  int CardStart = 0, CardEnd = 100;
  int YearStr = 2000, MonthStr = 1, DayStr = 1;
  int ChkTimeLimit = 0;  // count only swipes up to HourStr:MinStr
  int HourStr = 0, MinStr = 0;
  int CheckDep = 0;      // only users of the four first-level departments
  std::array<int, 4> Dep{};
  int CheckSubDep = 0;   // only users of the four second-level departments
  std::array<int, 4> SubDep{};
};

SwipeCheckSettings LoadSwipeCheckSettings(const Profile& profile);
void SaveSwipeCheckSettings(Profile& profile, const SwipeCheckSettings& settings);

// The last counted swipe of a user and the number of swipes.
struct SwipeEntry {
  bool swiped = false;
  int minuteOfDay = 0;
  uint8_t area = 0, node = 0, door = 0;
  int count = 0;
};
using SwipeSummary = std::vector<SwipeEntry>;  // kSwipeSummaryUsers entries

// Counts the record when it is a passage of a user below kSwipeSummaryUsers (and, with
// the time limit, not later than the limit).
void CountSwipe(const EventRecord& record, const SwipeCheckSettings& settings, SwipeSummary& summary);

// The lines of the listed users (active, within the department filters), each ending
// in CR LF. The users of the range are read as one batch of the lookup.
std::vector<wxString> SwipeCheckLines(const SwipeSummary& summary, const SwipeCheckSettings& settings,
                                      EventLookup& lookup, const std::vector<wxString>& depNames,
                                      const std::vector<wxString>& dep2Names);

// `folder` + "%04d%02d%02dEvent.txt" of the settings' day.
wxString SwipeCheckOutputPath(const wxString& folder, const SwipeCheckSettings& settings);

// Opens the user file `userFile` ("Files"/"UserCards"), reads the day's events (the day
// file, or "Eventlog" in SQL mode), counts them and writes the lines to `outputPath` in
// the legacy code page. False with the reason in `error`: a user file that cannot be
// opened (in SQL mode the store has moved it aside), a day file that cannot be read,
// events that could not all be read from the database, or an output that cannot be
// written.
bool RunSwipeCheck(const SwipeCheckSettings& settings, int dbMode, ZOdbcConnection& conn,
                   EventLookup& lookup, const std::vector<wxString>& depNames,
                   const std::vector<wxString>& dep2Names, const wxString& userFile, const wxString& outputPath,
                   wxString& error);

}  // namespace vigil
