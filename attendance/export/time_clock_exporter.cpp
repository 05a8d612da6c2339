/*
 * Turns punch events into lines of text, collects them in a working copy and publishes that copy
 * as the export file. PrepareOutputFile has to come first; the record functions then filter, build
 * and queue lines, WriteQueuedLines writes them and reports a result for each, and
 * FinishOutputFile publishes. The queue must be written before finishing, which does not do it.
 * BuildLine leaves the user, the date and the UTF-8 text in members that the field functions
 * share, so one object builds one line at a time. The file's encoding is applied when a line is
 * queued.
 */
#include "attendance/export/time_clock_exporter.h"

#include "datastore/files/record_file.h"
#include "datastore/records/record_duty.h"
#include "datastore/records/record_event.h"
#include "datastore/records/record_payroll.h"
#include "eventlog/decode/event_codes.h"
#include "platform/codepage.h"
#include "platform/profile.h"
#include "platform/system_error.h"
#include "platform/utf16_field.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace vigil {

namespace {

const uint8_t* Bytes(const EventRecord& r) { return reinterpret_cast<const uint8_t*>(&r); }

// An empty folder stays empty and does not become "/", which would mean the root;
// PrepareOutputFile also relies on this to notice a missing temporary folder.
wxString WithSlash(const wxString& folder) {
  return folder.empty() || folder.EndsWith("/") ? folder : folder + "/";
}

// Department numbers have ten bits: the low byte is in its own field and the upper two bits are in
// the `gender` byte, bits 6 and 7 here and bits 4 and 5 for the second department. With dep1 = 5
// and gender = 0x40 the number is 261.
int FirstDepartment(const UserRecord& u) { return u.dep1 + 256 * ((u.gender >> 6) & 3); }
int SecondDepartment(const UserRecord& u) { return u.dep2 + 256 * ((u.gender >> 4) & 3); }

// The meal-code and temperature word: valid when followed by its ones' complement.
std::optional<unsigned> CheckedWord(const EventRecord& r) {
  const uint8_t* b = Bytes(r);
  const unsigned v = b[62] * 256u + b[63];
  const unsigned w = b[64] * 256u + b[65];
  // A word and its complement add up to 65535: 365 is valid when followed by 65170. Four zero
  // bytes add up to 0, so an unused area is not taken for the value 0.
  if (v + w != 65535u) return std::nullopt;
  return v;
}

// Queued lines are written in blocks of about this size.
constexpr size_t kBlockBytes = 64 * 1024;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// Writes at explicit offsets and goes on after a short write or an interruption. On failure part
// of the bytes may already be in the file and errno holds the reason; WriteAtEnd deals with both.
bool WriteAll(int fd, const char* bytes, size_t size, off_t offset) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(fd, bytes + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes does not set errno, so a reason is supplied for the error text.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool IsAscii(std::string_view bytes) {
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

void AppendCharacter(std::string& out, wxUniChar c) {
  if (c.IsAscii()) out.push_back(static_cast<char>(c.GetValue()));
  else AppendUtf8(out, wxString(c));
}

}  // namespace

// With the reader check off, every door counts. The same door number may stand in several of the
// 32 entries with different areas, so in huge door group mode a wrong area continues the search
// and does not end it.
bool IsAttendanceReader(const AttendanceSettings& s, bool hugeDoorGroupMode, uint8_t area, uint8_t door) {
  if (s.checkReader == 0) return true;
  for (int i = 0; i < 32; ++i) {
    if (s.selReader[i] != door) continue;
    if (!hugeDoorGroupMode || s.selHdgCtl[i] == area) return true;
  }
  return false;
}

CTimeClockExporter::CTimeClockExporter(const AttendanceSettings& settings, PunchLookup& lookup)
    : m_settings(settings), m_lookup(lookup) {
  SetSeparator(settings.itemSpace);
}

// An unknown code leaves the present separator in place, while the code for none empties it. The
// bytes are kept as UTF-8, like the line they go into.
void CTimeClockExporter::SetSeparator(int code) {
  const std::optional<wchar_t> sep = PunchSeparator(code);
  if (!sep) return;
  m_separatorBytes.clear();
  if (*sep != 0) AppendCharacter(m_separatorBytes, *sep);
}

// Gives back false so that a caller can record the error and leave in one statement. A caller that
// does other work first must save errno before it.
bool CTimeClockExporter::Fail(const wxString& what, int err) {
  m_error = what + ": " + SystemErrorText(err);
  return false;
}

// m_prepared is cleared on the way and set again only at the end, so after an early failure no
// line can be written. The error text then stays for WorkingCopyWritable to keep.
bool CTimeClockExporter::PrepareOutputFile(int year, int month, int day, bool append, bool allowTruncate) {
  const AttendanceSettings& s = m_settings;
  Profile& profile = AppProfile();
  const wxString dataFolder = WithSlash(profile.GetProfileString("Files", "Path"));
  m_outputFolder = WithSlash(s.fixFilePath != 0 ? s.filePath : dataFolder);
  m_tempFolder = WithSlash(profile.GetProfileString("Files", "PathTmp"));
  // The default folder is written back to the profile, so later runs find it there.
  if (m_tempFolder.empty()) {
    m_tempFolder = dataFolder + "Tmp/";
    profile.WriteProfileString("Files", "PathTmp", m_tempFolder);
  }
  ::mkdir(m_outputFolder.fn_str(), 0755);
  ::mkdir(m_tempFolder.fn_str(), 0755);

  // A nonzero `gregorian` selects the year minus 1911 for the name: 2024 becomes 113, printed as
  // "0113" in the monthly name and "113" in the daily one.
  const int fileYear = s.gregorian != 0 ? year - 1911 : year;
  wxString name;
  // One file serves the whole month, so appending is forced unless truncating is allowed;
  // otherwise each day's export would erase the days before it.
  if (s.checkFileYYYYMM != 0) {
    name = wxString::Format("%04d%02d.txt", fileYear, month);
    if (!allowTruncate) append = true;
  } else if (s.fixFileName != 0) {
    name = ExpandPunchFileName(s.fileName, fileYear, month, day);
  } else {
    name = s.gregorian != 0 ? wxString::Format("%03d%02d%02d.txt", fileYear, month, day)
                            : wxString::Format("%04d%02d%02d.txt", fileYear, month, day);
  }
  m_fileName = s.fileHead + name;
  // Row numbers start again with each prepared file, also when lines are appended to an existing
  // one.
  m_rowCounter = 0;
  SetSeparator(s.itemSpace);
  m_prepared = false;
  // Lines queued for an earlier file never go into this one.
  m_queue.clear();
  m_lineEnds.clear();
  CloseWorkingCopy();

  // The working copy stays open until FinishOutputFile: every line of the day goes
  // into it without opening it again.
  const wxString path = WorkingCopyPath();
  m_fd = ::open(path.fn_str(), O_RDWR | O_CREAT | O_CLOEXEC | (append ? 0 : O_TRUNC), 0644);
  if (m_fd < 0) {
    if (!append) m_writePosition = 0;
    return Fail("The export file " + path + " cannot be opened", errno);
  }
  struct stat st {};
  // Closing the file may change errno, so the reason is saved first.
  if (::fstat(m_fd, &st) != 0) {
    const int err = errno;
    CloseWorkingCopy();
    return Fail("The export file " + path + " cannot be read", err);
  }
  // Lines go behind what an appended file already holds. This position, not the descriptor's own,
  // decides where WriteAtEnd writes.
  m_writePosition = append ? st.st_size : 0;
  // Lines of ASCII text are written as they are when the code page keeps ASCII so (as
  // the legacy code pages and UTF-8 do), without a conversion each.
  static const wxString kAscii = " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                                 "abcdefghijklmnopqrstuvwxyz{|}~\t\r\n";
  // Settings 1 and 2 are the UTF-8 ones. For a code page the listed characters are converted once,
  // and only an unchanged result lets QueueLine skip the conversion for ASCII lines.
  m_asciiAsIs = s.ansiUtf8 == 1 || s.ansiUtf8 == 2 || ToAnsi(kAscii) == kAscii.ToStdString();
  m_prepared = true;
  m_error.clear();
  return true;
}

// Setting -1 makes a second call harmless, as the destructor closes again whatever the earlier
// calls did.
void CTimeClockExporter::CloseWorkingCopy() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

bool CTimeClockExporter::Accepts(const EventRecord& r) {
  // A record completed from a crashed writer's fragment is damaged, not a punch.
  if (IsCompletedFragment(r)) return false;
  return r.LOG_TYPE == 1 && IsAttendanceEventCode(r.LOG_CODE) &&
         IsAttendanceReader(m_settings, m_lookup.HugeDoorGroupMode(), r.AREA_CODE,
                            Bytes(r)[event_offset::DOORNO]);
}

// m_userFound says that the event carries a user address, not that the record could be read. After
// a failed read the record is all zero: the address is still printed and the user's department
// counts as 0.
void CTimeClockExporter::LoadUser(const EventRecord& r) {
  std::memset(&m_user, 0, sizeof m_user);
  m_userFound = false;
  m_userAddress = 0;
  if (!EventHasUser(r.LOG_CODE)) return;
  const uint8_t* b = Bytes(r);
  m_userAddress = b[event_offset::USER_ADDR] * 256 + b[event_offset::USER_ADDR + 1];
  m_userFound = true;
  // The record is cleared again because a failed read may have filled part of it.
  if (!m_lookup.ReadUser(m_userAddress, m_user)) std::memset(&m_user, 0, sizeof m_user);
}

// Builds the fields into m_line and returns false for a filtered event. The filters come before
// the row number, so dropped events leave no gaps in the numbering.
bool CTimeClockExporter::BuildLine(const EventRecord& r, const std::vector<PunchTime>& outTimes) {
  if (!Accepts(r)) return false;
  LoadUser(r);
  const AttendanceSettings& s = m_settings;
  // With a department selected, an event that carries no user is dropped as well.
  if (s.checkDepartment != 0 && (!m_userFound || FirstDepartment(m_user) != s.selDepartment))
    return false;
  // The date as a valid date-time gives it (today's for parts that make no date),
  // without a date object for every line.
  int year = 2000 + r.year, month = r.month, day = r.day, hour = r.hour, minute = r.minute, second = r.second;
  if (CorrectDateTimeParts(year, month, day, hour, minute, second)) {
    m_eventDate = {year, month, day};
  } else {
    const wxDateTime now = wxDateTime::Now();
    m_eventDate = {now.GetYear(), now.GetMonth() + 1, now.GetDay()};
  }
  // The padding is a profile value that may change while the program runs: read again
  // whenever the profile has changed.
  if (const uint64_t changes = ProfileChangeCount(); changes != m_doorPaddingChanges) {
    m_doorPadding = ToUtf8(AppProfile().GetProfileString("Settings", "EXT_DOOR_PADDING"));
    m_doorPaddingChanges = changes;
  }

  // The symbol is put on both sides of each field: with a double quote, the time 0830 appears as
  // "0830" in quotes.
  std::string symbol;
  if (s.checkSymbol == 1) AppendUtf8(symbol, s.symbol);
  m_line.clear();
  if (s.checkRowNum == 1) AppendRowNumber(symbol);
  size_t outTimesPrinted = 0;
  // A separator normally follows its field, but before a skipped slot it is held back and written
  // in front of the next printed field. The order date, time, skip, card gives "date,time,card", a
  // run of skips still gives one separator, and skips at the end leave no trailing one. A skip in
  // slot 0 puts a separator at the start of the fields.
  for (int slot = 0; slot < 10; ++slot) {
    const int kind = s.recordOrder[slot];
    if (kind == kSkipFieldKind) continue;
    if (slot > 0 && s.recordOrder[slot - 1] == kSkipFieldKind) m_line += m_separatorBytes;
    const bool nextSkipped = slot < 9 && s.recordOrder[slot + 1] == kSkipFieldKind;
    m_line += symbol;
    std::optional<PunchTime> outTime;
    // A time field takes an out time when a skipped slot follows it, the same test as in
    // PairedTimeSlots. The two must agree, since WriteSortedPunches passes over as many punches as
    // it handed in here.
    if (kind == kTimeFieldKind && nextSkipped && outTimesPrinted < outTimes.size())
      outTime = outTimes[outTimesPrinted++];
    AppendField(kind, r, outTime);
    m_line += symbol;
    if (slot < 9 && !nextSkipped) m_line += m_separatorBytes;
  }
  return true;
}

// The text is that of the fields alone; the leading and falling strings and the line end are added
// by QueueLine.
std::optional<wxString> CTimeClockExporter::FormatLine(const EventRecord& r,
                                                       const std::vector<PunchTime>& outTimes) {
  if (!BuildLine(r, outTimes)) return std::nullopt;
  return wxString::FromUTF8(m_line.data(), m_line.size());
}

// Stops at slot 8 because it looks one slot ahead and the layout has ten.
int CTimeClockExporter::PairedTimeSlots() const {
  int paired = 0;
  for (int slot = 0; slot < 9; ++slot)
    if (m_settings.recordOrder[slot] == kTimeFieldKind && m_settings.recordOrder[slot + 1] == kSkipFieldKind)
      ++paired;
  return paired;
}

// The queue may already be written inside QueueRecordLine when it is full; the second call then
// finds nothing and the result stands. Should older lines still be queued, `keep` is called for
// them too, and this record's result, the last, is the one returned.
PunchLineResult CTimeClockExporter::WriteRecordLine(const EventRecord& record,
                                                    const std::vector<PunchTime>& outTimes) {
  PunchLineResult result = PunchLineResult::Filtered;
  const PunchLineNote keep = [&result](PunchLineResult line) { result = line; };
  if (QueueRecordLine(record, outTimes, keep)) WriteQueuedLines(keep);
  return result;
}

// True means that a line was built, not that it reached the file. The result of writing comes
// through `note` later, possibly during the call for another record.
bool CTimeClockExporter::QueueRecordLine(const EventRecord& record, const std::vector<PunchTime>& outTimes,
                                         const PunchLineNote& note) {
  if (!BuildLine(record, outTimes)) {
    note(PunchLineResult::Filtered);
    return false;
  }
  QueueLine();
  if (m_queue.size() >= kBlockBytes) WriteQueuedLines(note);
  return true;
}

// The number has at least three digits, so row 7 is "007" and row 1000 is printed whole. It has
// its own separator because it lies outside the slot loop.
void CTimeClockExporter::AppendRowNumber(const std::string& symbol) {
  ++m_rowCounter;
  m_line += symbol;
  AppendPaddedDecimal(m_line, m_rowCounter, 3);
  m_line += symbol;
  m_line += m_separatorBytes;
}

void CTimeClockExporter::AppendFunctionCode(const EventRecord& r) {
  const uint8_t* b = Bytes(r);
  const uint8_t subFunc = b[event_offset::LOG_SUBFUNC];
  switch (r.LOG_CODE) {
    case 49: {
      static const char* const kRelay[4] = {"OFF", "ON ", "Off", "On"};
      // The low three bits give the relay state; states 4 to 7 print nothing, so the table is not
      // read past its end.
      const int state = subFunc & 7;
      if (state < 4) m_line += kRelay[state];
      return;
    }
    case 50:
    case 51:
      m_line += r.LOG_CODE == 50 ? "Button Close(" : "Button Open(";
      AppendPaddedDecimal(m_line, subFunc, 0);
      m_line += ')';
      return;
    default:
      // Bit 0 of the extension code replaces the symbol with dashes. Otherwise the top three bits
      // of the sub-code choose one of eight symbols: 0x60 gives index 3.
      if (b[event_offset::LOG_EXTCODE] & 1) m_line += "----";
      else AppendUtf8(m_line, m_settings.punchSymbols[b[event_offset::LOG_SUBCODE] >> 5]);
  }
}

void CTimeClockExporter::AppendDoorNumber(const EventRecord& r) {
  const uint8_t* b = Bytes(r);
  const int width = m_settings.nodeCode;  // "%d", "%02d", "%03d" or "%04d"; another width: no number
  // The mask ignores bits 1 to 3, so 0xF1 and 0xF3 both mark an extension door but 0xF2 does not.
  // The top bit of the level byte marks one too.
  const bool extension = (b[event_offset::SUB_NODE] & 0xF1) == 0xF1 || (b[event_offset::LOG_LEVEL] & 0x80);
  // The padding of an extension door goes in front of the number, also of an empty one.
  if (extension) m_line += m_doorPadding;
  // The setting is one less than the width: 2 prints door 7 as "007". Any value outside 0 to 3
  // leaves the number out.
  if (width >= 0 && width <= 3) AppendPaddedDecimal(m_line, b[event_offset::DOORNO], width + 1);
}

// The upper half comes from bytes 17 and 18, the lower from 56 and 57: 0x12, 0x34, 0x56 and 0x78
// give 0x12345678. For code 3 the lower half is left at zero unless the node's family is 22 or the
// record bears the mark "rq".
uint32_t CTimeClockExporter::CardValue(const EventRecord& r) {
  const uint8_t* b = Bytes(r);
  // The bytes are widened before the shift, since a byte of 0x80 or more moved up 24 places would
  // not fit a signed int.
  const uint32_t high = (uint32_t(b[17]) << 24) | (uint32_t(b[18]) << 16);
  const bool mapped = r.originMark[0] == 'r' && r.originMark[1] == 'q';
  if (r.LOG_CODE == 3 && m_lookup.NodeFamily(r.AREA_CODE, r.node) != 22 && !mapped) return high;
  return high | (uint32_t(b[56]) << 8) | b[57];
}

// A kind not handled here adds nothing, but BuildLine still writes the symbols and separators
// around it, so the later columns keep their places.
void CTimeClockExporter::AppendField(int kind, const EventRecord& r, const std::optional<PunchTime>& outTime) {
  const AttendanceSettings& s = m_settings;
  const uint8_t* b = Bytes(r);
  std::string& out = m_line;
  switch (kind) {
    case 0: {
      // The date is the corrected one from BuildLine, while hour and minute come from the record
      // as stored; they show in the forms that append the time.
      PunchDate date = m_eventDate;
      date.hour = r.hour;
      date.minute = r.minute;
      AppendPunchDate(out, s.yymmdd, date, s.gregorian == 1, s.checkNoYear == 1);
      return;
    }
    case kTimeFieldKind: AppendPunchTime(out, s.hhmm, PunchTime{r.hour, r.minute, r.second}, outTime); return;
    case 2: AppendFunctionCode(r); return;
    case 3: AppendDoorNumber(r); return;
    case 4: AppendPunchCard(out, s.wgFormat, CardValue(r)); return;
    case 5: AppendUtf8(out, U16FieldUnits(m_user.employId)); return;
    // An event without a user prints "000000", because LoadUser has reset the address to 0.
    case 7: AppendPaddedDecimal(out, m_userAddress, 6); return;
    case 8: AppendUtf8(out, U16FieldUnits(m_user.citizenId)); return;
    case 9: AppendUtf8(out, U16FieldUnits(m_user.alias)); return;
    case 10: AppendUtf8(out, U16FieldUnits(m_user.name)); return;
    case 11: case 12: case 13: case 14: case 15: AppendUtf8(out, s.userStr[kind - 11]); return;
    case 16: {
      // The weekday byte and the table are checked: a byte outside 1..7 or a short
      // table gives an empty text.
      const int index = r.weekday - 1;
      if (index < 0 || index > 6 || static_cast<size_t>(index) >= s.weekTable.length()) return;
      AppendCharacter(out, s.weekTable[static_cast<size_t>(index)]);
      return;
    }
    case 17:
    case 18: {
      // The department's name left-aligned in six characters; only names inside the table.
      wxString name;
      const int index = kind == 17 ? FirstDepartment(m_user) : SecondDepartment(m_user);
      // A ten-bit department number can reach 1023, beyond the name table, so the range is checked
      // here before the lookup is asked.
      if (m_userFound && index < kDepartmentCount)
        name = kind == 17 ? m_lookup.DepartmentName(index) : m_lookup.SecondDepartmentName(index);
      AppendUtf8(out, name);
      // The padding counts characters, not UTF-8 bytes, and longer names are not cut.
      if (name.length() < 6) out.append(6 - name.length(), ' ');
      return;
    }
    case 19:
      out += "(M)";
      AppendPaddedDecimal(out, r.LOG_CODE, 2);
      return;
    case 20: AppendUtf8(out, U16FieldUnits(m_user.postAddress)); return;
    case 21: AppendCharacter(out, m_classLetter); return;
    case 22:  // the day the record was received, "%02d/%02d/%02d"
      AppendPaddedDecimal(out, b[85], 2);
      out += '/';
      AppendPaddedDecimal(out, b[84], 2);
      out += '/';
      AppendPaddedDecimal(out, b[83], 2);
      return;
    case 23: AppendPaddedDecimal(out, r.AREA_CODE, 0); return;
    case 24: {
      const std::optional<unsigned> word = CheckedWord(r);
      // A valid word up to 99 is printed as a meal code, such as 7 as "07" after the label. A
      // larger or invalid word falls back to the user's car plate.
      if (word && *word <= 99) {
        out += "餐碼:";
        AppendPaddedDecimal(out, *word, 2);
      } else {
        AppendUtf8(out, U16FieldUnits(m_user.carPlate));
      }
      return;
    }
    case 25:
      if (m_userFound && m_user.dutyGroup < kDutyCount) AppendUtf8(out, m_lookup.DutyName(m_user.dutyGroup));
      return;
    case 26: AppendPaddedDecimal(out, r.CTL_NODE, 3); return;
    case 27: AppendUtf8(out, m_lookup.DoorName(r.AREA_CODE, b[event_offset::DOORNO])); return;
    case 28: {  // the temperature "%02u.%u", or "--.-" without a valid word
      const std::optional<unsigned> word = CheckedWord(r);
      if (!word) {
        out += "--.-";
        return;
      }
      // The word counts hundredths and its last digit is cut, not rounded: 3659 gives "36.5".
      AppendPaddedDecimal(out, *word / 100, 2);
      out += '.';
      AppendPaddedDecimal(out, (*word % 100) / 10, 0);
      return;
    }
    default: return;
  }
}

void CTimeClockExporter::QueueLine() {
  const AttendanceSettings& s = m_settings;
  // The start of the new line is kept so that the conversion below touches this line and not the
  // ones already converted.
  const size_t start = m_queue.size();
  AppendUtf8(m_queue, s.leadingStr);
  m_queue += m_line;
  AppendUtf8(m_queue, s.fallingStr);
  m_queue += "\r\n";
  // The line is built in UTF-8; for the code page it is converted whole, unless it is
  // ASCII and the code page keeps ASCII as it is.
  const bool utf8 = s.ansiUtf8 == 1 || s.ansiUtf8 == 2;
  const std::string_view line = std::string_view(m_queue).substr(start);
  if (!utf8 && !(m_asciiAsIs && IsAscii(line))) {
    // The converted text must be complete before the queue is shortened, because `line` looks into
    // the queue's own memory.
    const std::string ansi = AnsiFromUtf16(Utf16FromUtf8(line));
    m_queue.resize(start);
    m_queue += ansi;
  }
  // Each entry is the end of one line, and a line begins where the one before it ended.
  // WriteQueuedLines uses this to split a block again.
  m_lineEnds.push_back(m_queue.size());
}

bool CTimeClockExporter::WorkingCopyWritable() {
  if (!m_prepared) {
    // The text of a failed PrepareOutputFile is kept, as it names the real cause.
    if (m_error.empty()) m_error = "The export file was not prepared";
    return false;
  }
  // A working copy removed under the export is a failure to report, not lines written
  // where nobody will find them.
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) return Fail("A line could not be written to " + WorkingCopyPath(), errno);
  if (st.st_nlink == 0) return Fail("A line could not be written to " + WorkingCopyPath(), ENOENT);
  return true;
}

// Appends at m_writePosition, which moves on only after a complete write, so a block that was
// taken back can be tried again at the same place.
CTimeClockExporter::WriteOutcome CTimeClockExporter::WriteAtEnd(const char* data, size_t size) {
  const off_t at = static_cast<off_t>(m_writePosition);
  bool written;
  // The byte order mark is written together with the first data, in front of it. If that write
  // fails, taking it back removes the mark as well, and the next attempt adds it again.
  if (m_settings.ansiUtf8 == 2 && at == 0) {
    std::string marked = kByteOrderMark;
    marked.append(data, size);
    written = WriteAll(m_fd, marked.data(), marked.size(), at);
    size = marked.size();
  } else {
    written = WriteAll(m_fd, data, size, at);
  }
  if (written) {
    m_writePosition = at + static_cast<off_t>(size);
    return WriteOutcome::Written;
  }
  // Saved before the truncation below, which can change errno.
  const int err = errno;
  // Take the partial write back so the file never ends in half a line.
  const bool takenBack = ::ftruncate(m_fd, at) == 0;
  Fail("A line could not be written to " + WorkingCopyPath() +
           (takenBack ? wxString() : wxString(" (and its written part could not be removed)")),
       err);
  return takenBack ? WriteOutcome::TakenBack : WriteOutcome::PartLeft;
}

// Reports exactly one result for each queued line, in queue order; `settled` counts those
// reported.
void CTimeClockExporter::WriteQueuedLines(const PunchLineNote& note) {
  const size_t count = m_lineEnds.size();
  size_t settled = 0;
  if (count > 0 && WorkingCopyWritable()) {
    const WriteOutcome block = WriteAtEnd(m_queue.data(), m_queue.size());
    if (block == WriteOutcome::Written) {
      // Falls to the second branch only if the block was removed again in full. A single line is
      // not tried twice, and after a part left in the file no retry is made; the last loop reports
      // such lines as failed.
      for (; settled < count; ++settled) note(PunchLineResult::Written);
    } else if (block == WriteOutcome::TakenBack && count > 1) {
      // The block did not fit whole: line by line, as many as fit.
      for (size_t begin = 0; settled < count; begin = m_lineEnds[settled++]) {
        // A line that fails does not end the loop, as a shorter one behind it may still fit.
        const WriteOutcome line = WriteAtEnd(m_queue.data() + begin, m_lineEnds[settled] - begin);
        note(line == WriteOutcome::Written ? PunchLineResult::Written : PunchLineResult::Failed);
      }
    }
  }
  for (; settled < count; ++settled) note(PunchLineResult::Failed);
  // The queue is emptied after a failure too, so failed lines do not turn up in a later write; the
  // caller knows of them from `note`.
  m_queue.clear();
  m_lineEnds.clear();
}

CTimeClockExporter::~CTimeClockExporter() { CloseWorkingCopy(); }

bool CTimeClockExporter::FinishOutputFile() {
  const wxString work = WorkingCopyPath();
  // Closing can report a write error held back until then, so it is checked before anything is
  // published.
  if (m_fd >= 0 && ::close(m_fd) != 0) {
    m_fd = -1;
    return Fail("The export file " + work + " cannot be written", errno);
  }
  m_fd = -1;
  m_prepared = false;
  struct stat st {};
  // No working copy means nothing to publish, which counts as success; an existing export file is
  // left as it is.
  if (::stat(work.fn_str(), &st) != 0) return true;
  // An empty working copy is removed, and no empty export file is created from it.
  if (st.st_size == 0) {
    ::unlink(work.fn_str());
    return true;
  }
  const int in = ::open(work.fn_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Fail("The export file " + work + " cannot be read", errno);
  // The whole working copy is read, including lines from earlier appended runs, since the target's
  // content is replaced and not extended.
  std::string content(static_cast<size_t>(st.st_size), '\0');
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::read(in, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // Kept before the close, which can overwrite errno.
  const int readErr = errno;
  ::close(in);
  if (done != content.size()) return Fail("The export file " + work + " cannot be read", readErr);

  const wxString target = OutputPath();
  // No flush to the disk here: the live tail publishes once per punch, and the working
  // copy, not this copy, is what the next export continues from. A file that may not
  // be written is refused as it is; the new content replaces it only once all is written.
  if (const int failed = ReplaceFileContent(target, content.data(), content.size()))
    return Fail("The export file " + target + " cannot be written", failed);
  return true;
}

}  // namespace vigil
