/*
 * Reads one day's events, keeps the last swipe and the number of swipes per user address, and
 * writes a text line for each user the settings select. RunSwipeCheck drives it: it checks the
 * inputs, feeds each record to CountSwipe, has SwipeCheckLines join the summary with the user
 * records, and replaces the output file last. The summary is indexed by user address, and counting
 * must be finished before the lines are made. Loading and saving the settings stand apart from the
 * run.
 */
#include "eventlog/report/swipe_check.h"

#include "datastore/files/record_file.h"
#include "eventlog/reader/event_reader.h"
#include "eventlog/report/attendance_text.h"
#include "platform/codepage.h"
#include "platform/profile.h"
#include "platform/system_error.h"
#include "platform/text_width.h"
#include "platform/utf16_field.h"

#include <algorithm>

namespace vigil {

namespace {

constexpr char kSection[] = "UserEvent";
constexpr uint8_t kControllerEvent = 1;
// This list is separate from the passage codes of the supervision report and also has 21 and 115,
// so a change to one does not reach the other.
constexpr std::array<uint8_t, 14> kSwipeCodes = {10, 11, 18, 19, 21, 23, 28, 39, 72, 100, 108, 110, 114, 115};

// Either of the top two bits of accMode is enough.
bool IsActive(const UserRecord& user) { return (user.accMode & 0xC0) != 0; }

bool InDepartments(int department, const std::array<int, 4>& chosen) {
  return std::find(chosen.begin(), chosen.end(), department) != chosen.end();
}

// Returns a reference, so the empty text for an index out of range is static and outlives the
// call. The other results last only as long as `names` does.
const wxString& NameOf(const std::vector<wxString>& names, int index) {
  static const wxString none;
  return index >= 0 && size_t(index) < names.size() ? names[size_t(index)] : none;
}

}  // namespace

// The defaults repeat the initial values of SwipeCheckSettings, so an empty section loads the same
// settings as a new object. Keep the two in step.
SwipeCheckSettings LoadSwipeCheckSettings(const Profile& p) {
  SwipeCheckSettings s;
  auto get = [&p](const wxString& key, int def) { return p.GetProfileInt(kSection, key, def); };
  s.EventSel = get("EventSel", 0);
  s.ChkRange = get("ChkRange", 0);
  s.CardStart = get("CardStart", 0);
  s.CardEnd = get("CardEnd", 100);
  s.YearStr = get("YearStr", 2000);
  s.MonthStr = get("MonthStr", 1);
  s.DayStr = get("DayStr", 1);
  s.ChkTimeLimit = get("ChkTimeLimit", 0);
  s.HourStr = get("HourStr", 0);
  s.MinStr = get("MinStr", 0);
  s.CheckDep = get("CheckDep", 0);
  s.CheckSubDep = get("CheckSubDep", 0);
  // The keys count from 1 and the arrays from 0: Dep1 goes to Dep[0], Dep4 to Dep[3].
  for (int i = 0; i < 4; ++i) {
    s.Dep[size_t(i)] = get(wxString::Format("Dep%d", i + 1), 0);
    s.SubDep[size_t(i)] = get(wxString::Format("SubDep%d", i + 1), 0);
  }
  return s;
}

// Each key must be spelt as in LoadSwipeCheckSettings, or the saved value is not found again and
// the default comes back.
void SaveSwipeCheckSettings(Profile& p, const SwipeCheckSettings& s) {
  auto put = [&p](const wxString& key, int value) { p.WriteProfileInt(kSection, key, value); };
  put("EventSel", s.EventSel);
  put("ChkRange", s.ChkRange);
  put("CardStart", s.CardStart);
  put("CardEnd", s.CardEnd);
  put("YearStr", s.YearStr);
  put("MonthStr", s.MonthStr);
  put("DayStr", s.DayStr);
  put("ChkTimeLimit", s.ChkTimeLimit);
  put("HourStr", s.HourStr);
  put("MinStr", s.MinStr);
  put("CheckDep", s.CheckDep);
  put("CheckSubDep", s.CheckSubDep);
  for (int i = 0; i < 4; ++i) {
    put(wxString::Format("Dep%d", i + 1), s.Dep[size_t(i)]);
    put(wxString::Format("SubDep%d", i + 1), s.SubDep[size_t(i)]);
  }
}

void CountSwipe(const EventRecord& r, const SwipeCheckSettings& settings, SwipeSummary& summary) {
  if (r.LOG_TYPE != kControllerEvent) return;
  const int minute = r.hour * 60 + r.minute;
  // The limit itself still counts: with 09:30 the limit is 570, so a swipe at minute 570 is kept
  // and one at 571 is dropped.
  if (settings.ChkTimeLimit && minute > settings.HourStr * 60 + settings.MinStr) return;
  if (std::find(kSwipeCodes.begin(), kSwipeCodes.end(), r.LOG_CODE) == kSwipeCodes.end()) return;
  const int user = r.LOG_BUFFER[1] << 8 | r.LOG_BUFFER[2];
  // Two address bytes can reach 65535, so the address is checked before it is used as an index,
  // against the fixed limit and against the real size of the summary.
  if (user >= kSwipeSummaryUsers || size_t(user) >= summary.size()) return;
  SwipeEntry& entry = summary[size_t(user)];
  entry.swiped = true;
  // Each counted record overwrites the one before without comparing times, so the entry holds the
  // latest swipe only when records arrive in time order.
  entry.minuteOfDay = minute;
  entry.area = r.AREA_CODE;
  entry.node = r.CTL_NODE;
  entry.door = r.LOG_BUFFER[9];
  ++entry.count;
}

std::vector<wxString> SwipeCheckLines(const SwipeSummary& summary, const SwipeCheckSettings& settings,
                                      EventLookup& lookup, const std::vector<wxString>& depNames,
                                      const std::vector<wxString>& dep2Names) {
  std::vector<wxString> lines;
  const int first = std::max(settings.CardStart, 0);
  // The smallest bound wins: CardEnd 18000 with 20000 entries ends at 14999. An empty summary
  // gives -1, and the loop does not run.
  const int last = std::min({settings.CardEnd, kSwipeCheckLastUser, int(summary.size()) - 1});
  // The users of the range are read together (in SQL mode one walk of the table).
  const UserBatch users(&lookup, first, last);
  for (int address = first; address <= last; ++address) {
    // A fresh zeroed record for each address keeps fields of the previous user out of this one.
    UserRecord user{};
    if (!lookup.ReadUserRecord(address, user) || !IsActive(user)) continue;
    const int dep1 = FirstDepartment(user), dep2 = SecondDepartment(user);
    if (settings.CheckDep && !InDepartments(dep1, settings.Dep)) continue;
    if (settings.CheckSubDep && !InDepartments(dep2, settings.SubDep)) continue;
    const SwipeEntry& entry = summary[size_t(address)];
    // EventSel 1 keeps the users who swiped, and any other value keeps those who did not.
    if (entry.swiped != (settings.EventSel == 1)) continue;
    wxString line = wxString::Format("%05d:", address) + PadRight(LoadU16Field(user.name), 15) + " " +
                    PadRight(LoadU16Field(user.employId), 12) + " " + PadRight(NameOf(depNames, dep1), 16) +
                    " " + PadRight(NameOf(dep2Names, dep2), 16) + " ";
    // Minute 545 prints as 09:05: followed by the padded door name and the count.
    if (entry.swiped)
      line += wxString::Format("%02d:%02d:", entry.minuteOfDay / 60, entry.minuteOfDay % 60) +
              PadRight(lookup.GetDoorName(entry.area, entry.door), 12) + wxString::Format(" %2d", entry.count);
    else
      line += "Negl";
    lines.push_back(line + "\r\n");
  }
  return lines;
}

wxString SwipeCheckOutputPath(const wxString& folder, const SwipeCheckSettings& s) {
  // The folder must already end in a separator, since none is added. The default day gives
  // 20000101Event.txt.
  return folder + wxString::Format("%04d%02d%02dEvent.txt", s.YearStr, s.MonthStr, s.DayStr);
}

// The steps that can fail while reading all come before the output is written, so such a failure
// returns with `outputPath` untouched.
bool RunSwipeCheck(const SwipeCheckSettings& settings, int dbMode, ZOdbcConnection& conn,
                   EventLookup& lookup, const std::vector<wxString>& depNames,
                   const std::vector<wxString>& dep2Names, const wxString& userFile, const wxString& outputPath,
                   wxString& error) {
  {
    // Opened only to see that it can be. The block ends the object's life before the lookup reads
    // any users.
    RecordFile users;
    if (!users.Open(userFile, RecordFile::kRead)) {
      error = wxString::Format("Cann't Open User Data File: %s", userFile) + "\n" + SystemErrorText(users.Error());
      return false;
    }
  }
  // The reader is bound to this record and fills it on each ReadNext, and CountSwipe reads it from
  // here, so it must outlive the reader.
  EventRecord record{};
  CEventReader reader(dbMode, record, settings.YearStr, settings.MonthStr, settings.DayStr, 0, 0,
                      settings.YearStr, settings.MonthStr, settings.DayStr, 23, 59);
  if (dbMode == 0) {
    const wxString dayFile =
        reader.EventFolder() + wxString::Format("%04d%02d%02d.msg", settings.YearStr, settings.MonthStr, settings.DayStr);
    // Without this check a day with no file would go on to the counting instead of ending with a
    // message that names the file.
    if (FileLength(dayFile) < 0) {
      error = wxString::Format("Cann't Open Histroy File: %s", dayFile);
      return false;
    }
  }
  SwipeSummary summary(kSwipeSummaryUsers);
  while (reader.ReadNext(conn) == 1) CountSwipe(record, settings, summary);
  // The loop stops at anything other than 1, at the end of the events as well as on an error, and
  // only Failed tells them apart.
  if (reader.Failed()) {
    // A check of part of the day would list users who did swipe as not having swiped.
    error = reader.FailureText(conn) + "\n\nThe check was not written.";
    return false;
  }
  std::string text;
  for (const wxString& line : SwipeCheckLines(summary, settings, lookup, depNames, dep2Names)) text += ToAnsi(line);
  // The result is 0 on success and otherwise the error code for the message. When no user is
  // listed the text is empty and is written all the same, so an older result for that day does not
  // remain.
  if (const int failure = ReplaceFileContent(outputPath, text.data(), text.size())) {
    error = wxString::Format("%s: %s", outputPath, SystemErrorText(failure));
    return false;
  }
  return true;
}

}  // namespace vigil
