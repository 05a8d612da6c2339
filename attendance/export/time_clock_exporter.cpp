#include "attendance/export/time_clock_exporter.h"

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
#include <sys/stat.h>
#include <unistd.h>

namespace vigil {

namespace {

const uint8_t* Bytes(const EventRecord& r) { return reinterpret_cast<const uint8_t*>(&r); }

wxString WithSlash(const wxString& folder) {
  return folder.empty() || folder.EndsWith("/") ? folder : folder + "/";
}

int FirstDepartment(const UserRecord& u) { return u.dep1 + 256 * ((u.gender >> 6) & 3); }
int SecondDepartment(const UserRecord& u) { return u.dep2 + 256 * ((u.gender >> 4) & 3); }

// The meal-code and temperature word: valid when followed by its ones' complement.
std::optional<unsigned> CheckedWord(const EventRecord& r) {
  const uint8_t* b = Bytes(r);
  const unsigned v = b[62] * 256u + b[63];
  const unsigned w = b[64] * 256u + b[65];
  if (v + w != 65535u) return std::nullopt;
  return v;
}

bool WriteAll(int fd, const std::string& bytes, off_t offset) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// The text's bytes when it is all ASCII; false (and `bytes` unspecified) when not.
bool AsciiBytes(const wxString& text, std::string& bytes) {
  bytes.resize(text.length());
  size_t i = 0;
  for (const wxUniChar c : text) {
    const wxUint32 value = c.GetValue();
    if (value >= 0x80) return false;
    bytes[i++] = static_cast<char>(value);
  }
  return true;
}

}  // namespace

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
  if (const std::optional<wchar_t> sep = PunchSeparator(settings.itemSpace)) m_separator = *sep;
}

bool CTimeClockExporter::Fail(const wxString& what, int err) {
  m_error = what + ": " + SystemErrorText(err);
  return false;
}

bool CTimeClockExporter::PrepareOutputFile(int year, int month, int day, bool append, bool allowTruncate) {
  const AttendanceSettings& s = m_settings;
  Profile& profile = AppProfile();
  const wxString dataFolder = WithSlash(profile.GetProfileString("Files", "Path"));
  m_outputFolder = WithSlash(s.fixFilePath != 0 ? s.filePath : dataFolder);
  m_tempFolder = WithSlash(profile.GetProfileString("Files", "PathTmp"));
  if (m_tempFolder.empty()) {
    m_tempFolder = dataFolder + "Tmp/";
    profile.WriteProfileString("Files", "PathTmp", m_tempFolder);
  }
  ::mkdir(m_outputFolder.fn_str(), 0755);
  ::mkdir(m_tempFolder.fn_str(), 0755);

  const int fileYear = s.gregorian != 0 ? year - 1911 : year;
  wxString name;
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
  m_rowCounter = 0;
  if (const std::optional<wchar_t> sep = PunchSeparator(s.itemSpace)) m_separator = *sep;
  m_prepared = false;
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
  if (::fstat(m_fd, &st) != 0) {
    const int err = errno;
    CloseWorkingCopy();
    return Fail("The export file " + path + " cannot be read", err);
  }
  m_writePosition = append ? st.st_size : 0;
  // Lines of ASCII text are written as they are when the code page keeps ASCII so (as
  // the legacy code pages and UTF-8 do), without a conversion each.
  static const wxString kAscii = " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                                 "abcdefghijklmnopqrstuvwxyz{|}~\t\r\n";
  m_asciiAsIs = s.ansiUtf8 == 1 || s.ansiUtf8 == 2 || ToAnsi(kAscii) == kAscii.ToStdString();
  m_prepared = true;
  m_error.clear();
  return true;
}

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

void CTimeClockExporter::LoadUser(const EventRecord& r) {
  std::memset(&m_user, 0, sizeof m_user);
  m_userFound = false;
  m_userAddress = 0;
  if (!EventHasUser(r.LOG_CODE)) return;
  const uint8_t* b = Bytes(r);
  m_userAddress = b[event_offset::USER_ADDR] * 256 + b[event_offset::USER_ADDR + 1];
  m_userFound = true;
  if (!m_lookup.ReadUser(m_userAddress, m_user)) std::memset(&m_user, 0, sizeof m_user);
}

std::optional<wxString> CTimeClockExporter::FormatLine(const EventRecord& r,
                                                       const std::optional<PunchTime>& outTime) {
  if (!Accepts(r)) return std::nullopt;
  LoadUser(r);
  const AttendanceSettings& s = m_settings;
  if (s.checkDepartment != 0 && (!m_userFound || FirstDepartment(m_user) != s.selDepartment))
    return std::nullopt;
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
    m_doorPadding = AppProfile().GetProfileString("Settings", "EXT_DOOR_PADDING");
    m_doorPaddingChanges = changes;
  }

  const wxString symbol = s.checkSymbol == 1 ? s.symbol : wxString();
  const wxString separator = m_separator != 0 ? wxString(m_separator) : wxString();
  wxString line;
  if (s.checkRowNum == 1) line += FormatRowNumber();
  for (int slot = 0; slot < 10; ++slot) {
    const int kind = s.recordOrder[slot];
    if (kind == kSkipFieldKind) continue;
    if (slot > 0 && s.recordOrder[slot - 1] == kSkipFieldKind) line += separator;
    const bool nextSkipped = slot < 9 && s.recordOrder[slot + 1] == kSkipFieldKind;
    line += symbol + FormatField(kind, r, nextSkipped ? outTime : std::nullopt) + symbol;
    if (slot < 9 && !nextSkipped) line += separator;
  }
  return line;
}

bool CTimeClockExporter::PairsTimes() const {
  for (int slot = 0; slot < 9; ++slot)
    if (m_settings.recordOrder[slot] == kTimeFieldKind && m_settings.recordOrder[slot + 1] == kSkipFieldKind)
      return true;
  return false;
}

PunchLineResult CTimeClockExporter::WriteRecordLine(const EventRecord& record,
                                                    const std::optional<PunchTime>& outTime) {
  const std::optional<wxString> line = FormatLine(record, outTime);
  if (!line) return PunchLineResult::Filtered;
  return AppendLine(*line) ? PunchLineResult::Written : PunchLineResult::Failed;
}

wxString CTimeClockExporter::FormatRowNumber() {
  ++m_rowCounter;
  const wxString symbol = m_settings.checkSymbol == 1 ? m_settings.symbol : wxString();
  wxString part = symbol + wxString::Format("%03d", m_rowCounter) + symbol;
  if (m_separator != 0) part += m_separator;
  return part;
}

wxString CTimeClockExporter::FunctionCode(const EventRecord& r) const {
  const uint8_t* b = Bytes(r);
  const uint8_t subFunc = b[event_offset::LOG_SUBFUNC];
  switch (r.LOG_CODE) {
    case 49: {
      static const char* const kRelay[4] = {"OFF", "ON ", "Off", "On"};
      const int state = subFunc & 7;
      return state < 4 ? wxString(kRelay[state]) : wxString();
    }
    case 50: return wxString::Format("Button Close(%d)", subFunc);
    case 51: return wxString::Format("Button Open(%d)", subFunc);
    default:
      if (b[event_offset::LOG_EXTCODE] & 1) return "----";
      return m_settings.punchSymbols[b[event_offset::LOG_SUBCODE] >> 5];
  }
}

wxString CTimeClockExporter::DoorNumber(const EventRecord& r) const {
  const uint8_t* b = Bytes(r);
  const int door = b[event_offset::DOORNO];
  static const char* const kWidths[4] = {"%d", "%02d", "%03d", "%04d"};
  const int width = m_settings.nodeCode;
  if (width < 0 || width > 3) return wxString();
  wxString text = wxString::Format(kWidths[width], door);
  const bool extension = (b[event_offset::SUB_NODE] & 0xF1) == 0xF1 || (b[event_offset::LOG_LEVEL] & 0x80);
  if (!m_doorPadding.empty() && extension) text = m_doorPadding + text;
  return text;
}

uint32_t CTimeClockExporter::CardValue(const EventRecord& r) {
  const uint8_t* b = Bytes(r);
  const uint32_t high = (uint32_t(b[17]) << 24) | (uint32_t(b[18]) << 16);
  const bool mapped = r.originMark[0] == 'r' && r.originMark[1] == 'q';
  if (r.LOG_CODE == 3 && m_lookup.NodeFamily(r.AREA_CODE, r.node) != 22 && !mapped) return high;
  return high | (uint32_t(b[56]) << 8) | b[57];
}

wxString CTimeClockExporter::FormatField(int kind, const EventRecord& r,
                                         const std::optional<PunchTime>& outTime) {
  const AttendanceSettings& s = m_settings;
  const uint8_t* b = Bytes(r);
  switch (kind) {
    case 0: {
      PunchDate date = m_eventDate;
      date.hour = r.hour;
      date.minute = r.minute;
      return FormatPunchDate(s.yymmdd, date, s.gregorian == 1, s.checkNoYear == 1);
    }
    case kTimeFieldKind: return FormatPunchTime(s.hhmm, PunchTime{r.hour, r.minute, r.second}, outTime);
    case 2: return FunctionCode(r);
    case 3: return DoorNumber(r);
    case 4: return FormatPunchCard(s.wgFormat, CardValue(r));
    case 5: return LoadU16Field(m_user.employId);
    case 7: return wxString::Format("%06d", m_userAddress);
    case 8: return LoadU16Field(m_user.citizenId);
    case 9: return LoadU16Field(m_user.alias);
    case 10: return LoadU16Field(m_user.name);
    case 11: case 12: case 13: case 14: case 15: return s.userStr[kind - 11];
    case 16: {
      // The weekday byte and the table are checked: a byte outside 1..7 or a short
      // table gives an empty text.
      const int index = r.weekday - 1;
      if (index < 0 || index > 6 || static_cast<size_t>(index) >= s.weekTable.length()) return wxString();
      return wxString(s.weekTable[static_cast<size_t>(index)]);
    }
    case 17:
    case 18: {
      if (!m_userFound) return wxString::Format("%-6s", "");
      const int index = kind == 17 ? FirstDepartment(m_user) : SecondDepartment(m_user);
      if (index >= kDepartmentCount) return wxString::Format("%-6s", "");
      const wxString name = kind == 17 ? m_lookup.DepartmentName(index) : m_lookup.SecondDepartmentName(index);
      return wxString::Format("%-6s", name);
    }
    case 19: return wxString::Format("(M)%02d", r.LOG_CODE);
    case 20: return LoadU16Field(m_user.postAddress);
    case 21: return wxString(m_classLetter);
    case 22: return wxString::Format("%02d/%02d/%02d", b[85], b[84], b[83]);
    case 23: return wxString::Format("%d", r.AREA_CODE);
    case 24: {
      const std::optional<unsigned> word = CheckedWord(r);
      if (word && *word <= 99) return wxString::FromUTF8("餐碼:") + wxString::Format("%02u", *word);
      return LoadU16Field(m_user.carPlate);
    }
    case 25:
      if (!m_userFound || m_user.dutyGroup >= kDutyCount) return wxString();
      return m_lookup.DutyName(m_user.dutyGroup);
    case 26: return wxString::Format("%03d", r.CTL_NODE);
    case 27: return m_lookup.DoorName(r.AREA_CODE, b[event_offset::DOORNO]);
    case 28: {
      const std::optional<unsigned> word = CheckedWord(r);
      if (!word) return "--.-";
      return wxString::Format("%02u.%u", *word / 100, (*word % 100) / 10);
    }
    default: return wxString();
  }
}

bool CTimeClockExporter::AppendLine(const wxString& text) {
  const wxString path = WorkingCopyPath();
  if (!m_prepared) {
    if (m_error.empty()) m_error = "The export file was not prepared";
    return false;
  }
  const AttendanceSettings& s = m_settings;
  wxString full;
  if (!s.leadingStr.empty()) full += s.leadingStr;
  full += text;
  if (!s.fallingStr.empty()) full += s.fallingStr;
  full += "\r\n";
  std::string bytes;
  if (!m_asciiAsIs || !AsciiBytes(full, bytes)) bytes = s.ansiUtf8 == 1 || s.ansiUtf8 == 2 ? ToUtf8(full) : ToAnsi(full);
  if (s.ansiUtf8 == 2 && m_writePosition == 0) bytes.insert(0, "\xEF\xBB\xBF");

  // A working copy removed under the export is a failure to report, not lines written
  // where nobody will find them.
  struct stat st {};
  if (::fstat(m_fd, &st) != 0) return Fail("A line could not be written to " + path, errno);
  if (st.st_nlink == 0) return Fail("A line could not be written to " + path, ENOENT);
  const off_t at = static_cast<off_t>(m_writePosition);
  if (!WriteAll(m_fd, bytes, at)) {
    const int err = errno;
    // Take the partial line back so the file never ends in half a line.
    const bool takenBack = ::ftruncate(m_fd, at) == 0;
    return Fail("A line could not be written to " + path +
                    (takenBack ? wxString() : wxString(" (and its written part could not be removed)")),
                err);
  }
  m_writePosition = at + static_cast<off_t>(bytes.size());
  return true;
}

CTimeClockExporter::~CTimeClockExporter() { CloseWorkingCopy(); }

bool CTimeClockExporter::FinishOutputFile() {
  const wxString work = WorkingCopyPath();
  if (m_fd >= 0 && ::close(m_fd) != 0) {
    m_fd = -1;
    return Fail("The export file " + work + " cannot be written", errno);
  }
  m_fd = -1;
  m_prepared = false;
  struct stat st {};
  if (::stat(work.fn_str(), &st) != 0) return true;
  if (st.st_size == 0) {
    ::unlink(work.fn_str());
    return true;
  }
  const int in = ::open(work.fn_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Fail("The export file " + work + " cannot be read", errno);
  std::string content(static_cast<size_t>(st.st_size), '\0');
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::read(in, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const int readErr = errno;
  ::close(in);
  if (done != content.size()) return Fail("The export file " + work + " cannot be read", readErr);

  const wxString target = OutputPath();
  const wxString temporary = target + ".part";
  const int out = ::open(temporary.fn_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return Fail("The export file " + target + " cannot be written", errno);
  // No flush to the disk here: the live tail publishes once per punch, and the working
  // copy, not this copy, is what the next export continues from.
  const bool written = WriteAll(out, content, 0);
  const int writeErr = errno;
  if (::close(out) != 0 || !written) {
    ::unlink(temporary.fn_str());
    return Fail("The export file " + target + " cannot be written", written ? errno : writeErr);
  }
  if (::rename(temporary.fn_str(), target.fn_str()) != 0) {
    const int err = errno;
    ::unlink(temporary.fn_str());
    return Fail("The export file " + target + " cannot be written", err);
  }
  return true;
}

}  // namespace vigil
