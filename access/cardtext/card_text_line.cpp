#include "access/cardtext/card_text_line.h"

#include "platform/calendar_date.h"
#include "platform/text_cut.h"
#include "platform/utf16_field.h"

#include <cwctype>

namespace vigil {

namespace {

constexpr int kMaxTextChars = 49;
constexpr int kMaxAddressChars = 59;
constexpr int kMaxPassbackChars = 9;
// The characters the moves to the next separator may scan over one line.
constexpr int kSeparatorScanBudget = 200;
constexpr uint8_t kExpiryCheckBit = 0x04;

class LineCursor {
 public:
  LineCursor(const std::wstring& line, wchar_t separator) : m_line(line), m_separator(separator) {}

  size_t Position() const { return m_pos; }
  void Advance(size_t count) { m_pos = std::min(m_line.size(), m_pos + count); }

  // Past the next separator and the spaces after it. A line whose separators lie
  // beyond the scan budget leaves the cursor at its end.
  void NextColumn() {
    while (m_pos < m_line.size() && m_line[m_pos] != m_separator) {
      if (m_budget-- <= 0) {
        m_pos = m_line.size();
        return;
      }
      ++m_pos;
    }
    if (m_pos < m_line.size()) ++m_pos;
    while (m_pos < m_line.size() && m_line[m_pos] == L' ') ++m_pos;
  }

 private:
  const std::wstring& m_line;
  wchar_t m_separator;
  size_t m_pos = 0;
  int m_budget = kSeparatorScanBudget;
};

// A decimal number as scanf's %d reads it: leading white space, a sign, then at most
// `width` characters (0: any number); false without a digit. `pos` moves past it.
bool ScanNumber(const std::wstring& line, size_t& pos, size_t width, long long& value) {
  while (pos < line.size() && std::iswspace(line[pos])) ++pos;
  size_t taken = 0;
  const auto room = [&] { return pos < line.size() && (width == 0 || taken < width); };
  bool negative = false;
  if (room() && (line[pos] == L'-' || line[pos] == L'+')) {
    negative = line[pos] == L'-';
    ++pos;
    ++taken;
  }
  long long number = 0;
  bool digits = false;
  while (room() && line[pos] >= L'0' && line[pos] <= L'9') {
    if (number < 1000000000000LL) number = number * 10 + (line[pos] - L'0');
    digits = true;
    ++pos;
    ++taken;
  }
  value = negative ? -number : number;
  return digits;
}

std::optional<long long> Number(const std::wstring& line, size_t pos) {
  long long value = 0;
  if (!ScanNumber(line, pos, 0, value)) return std::nullopt;
  return value;
}

// The card column: "%10u" of the 32-bit number with `aba`, else "%05d:%05d" of site and
// code. Numbers that parse but do not fit their fields name the line's refusal in
// `refused` (a number is never cut to its low bits).
std::optional<uint32_t> CardNumber(const std::wstring& line, size_t pos, bool aba, wxString& refused) {
  long long site = 0;
  long long card = 0;
  if (aba) {
    if (!ScanNumber(line, pos, 10, card)) return std::nullopt;
    if (card < 0 || card > 0xFFFFFFFFLL) {
      refused = wxString::Format("the card number %lld is outside 0 to 4294967295", card);
      return std::nullopt;
    }
    return uint32_t(card);
  }
  if (!ScanNumber(line, pos, 5, site) || pos >= line.size() || line[pos] != L':') return std::nullopt;
  ++pos;
  if (!ScanNumber(line, pos, 5, card)) return std::nullopt;
  if (site < 0 || site > 0xFFFF || card < 0 || card > 0xFFFF) {
    refused = wxString::Format("the card %05lld:%05lld does not fit: site and code each hold 0 to 65535", site, card);
    return std::nullopt;
  }
  return uint32_t(site) << 16 | uint32_t(card);
}

// "%04d%02d%02d" and the character that follows; all three numbers needed.
std::optional<CardTextDate> Date(const std::wstring& line, size_t pos) {
  long long year = 0;
  long long month = 0;
  long long day = 0;
  if (!ScanNumber(line, pos, 4, year) || !ScanNumber(line, pos, 2, month) || !ScanNumber(line, pos, 2, day))
    return std::nullopt;
  CardTextDate date{int(year), int(month), int(day), 0};
  if (pos < line.size()) date.letter = line[pos];
  return date;
}

// A one-digit access mode (0 to 3) and the four flag letters; bits 2-7 of byte 5.
std::optional<uint8_t> Mode(const std::wstring& line, size_t pos) {
  long long mode = 0;
  if (!ScanNumber(line, pos, 1, mode) || mode < 0 || mode > 3) return std::nullopt;
  uint8_t bits = uint8_t(mode << 6);
  if (pos >= line.size() || (line[pos] != L'G' && line[pos] != L'x')) return bits;
  if (line[pos] == L'G') bits |= 0x20;
  const uint8_t flagBits[3] = {0x10, 0x08, 0x04};
  const wchar_t letters[3] = {L'F', L'T', L'D'};
  for (int i = 0; i < 3; ++i)
    if (pos + 1 + i < line.size() && line[pos + 1 + i] == letters[i]) bits |= flagBits[i];
  return bits;
}

// The text from the cursor: at most `limit` characters (UTF-16 units, a pair that does
// not fit left out whole), up to the separator, a CR or an LF, without trailing blanks;
// none when no character comes before the separator (the cursor has passed the spaces
// after the separator before, so a column of blanks alone gives none too, except at
// the start of the line).
std::optional<wxString> CutTextField(const std::wstring& line, size_t pos, size_t limit, wchar_t separator) {
  size_t end = pos;
  while (end < line.size() && line[end] != separator && line[end] != L'\r' && line[end] != L'\n') ++end;
  if (end == pos) return std::nullopt;
  wxString text = CutToUtf16Units(wxString(line.substr(pos, end - pos)), limit);
  while (!text.empty() && (text.Last() == ' ' || text.Last() == '\t')) text.RemoveLast();
  return text;
}

bool IsTextCode(int code) {
  switch (code) {
    case kCodeName: case kCodeDepartment: case kCodeEmployId: case kCodeCarPlate: case kCodeAlias:
    case kCodeCitizenId: case kCodePostAddress: case kCodeTel1: case kCodeTel2: case kCodeSecondDepartment:
    case kCodeDutyGroup: case kCodeAntiPassback:
      return true;
    default:
      return false;
  }
}

size_t TextLimit(int code) {
  if (code == kCodePostAddress) return kMaxAddressChars;
  if (code == kCodeAntiPassback) return kMaxPassbackChars;
  return kMaxTextChars;
}

// A column without a value leaves what an earlier column of the same code gave (a
// layout may name a code twice, and a line may end before the second column).
template <typename T>
void TakeValue(std::optional<T>& into, const std::optional<T>& value) {
  if (value) into = value;
}

void ParseNumberColumn(int code, const std::wstring& text, size_t pos, const CardTextLayout& layout,
                       CardTextLine& line) {
  switch (code) {
    case kCodeAddress: TakeValue(line.address, Number(text, pos)); break;
    case kCodeCard: TakeValue(line.card, CardNumber(text, pos, layout.abaNumbers, line.refused)); break;
    case kCodePin:
      if (const auto pin = Number(text, pos); pin && *pin >= 0 && *pin <= 0xFFFFFFFFLL) line.pin = uint32_t(*pin);
      break;
    case kCodeDoorGroup: TakeValue(line.doorGroup, Number(text, pos)); break;
    case kCodeTimeZone: TakeValue(line.timeZone, Number(text, pos)); break;
    case kCodeLevel: TakeValue(line.level, Number(text, pos)); break;
    case kCodeBeginDate: TakeValue(line.begin, Date(text, pos)); break;
    case kCodeEndDate: TakeValue(line.end, Date(text, pos)); break;
    case kCodeBirthday: TakeValue(line.birthday, Date(text, pos)); break;
    case kCodeMode: TakeValue(line.modeBits, Mode(text, pos)); break;
    default: break;
  }
}

// The defaults of the three date columns: a missing column, and each part out of range.
constexpr CardTextDate kBeginDefault{2000, 1, 1, 0};
constexpr CardTextDate kEndDefault{2099, 12, 31, 0};
constexpr CardTextDate kBirthdayDefault{2001, 1, 1, 0};

// A date column with each part out of range, or the whole column missing, taking the
// part of `fallback`.
CardTextDate CorrectedDate(const std::optional<CardTextDate>& date, const CardTextDate& fallback) {
  const CardTextDate& d = date ? *date : fallback;
  return {d.year < 1900 || d.year > 2100 ? fallback.year : d.year,
          d.month <= 0 || d.month > 12 ? fallback.month : d.month,
          d.day <= 0 || d.day > 31 ? fallback.day : d.day, d.letter};
}

void SetDate(const std::optional<CardTextDate>& date, const CardTextDate& fallback, uint16_t& year,
             uint8_t& month, uint8_t& day) {
  const CardTextDate d = CorrectedDate(date, fallback);
  year = uint16_t(d.year);
  month = uint8_t(d.month);
  day = uint8_t(d.day);
}

// A date column whose corrected parts make no date (30 February) refuses the line: a
// record never holds a day that does not exist.
void RefuseMissingDate(const std::optional<CardTextDate>& date, const CardTextDate& fallback, const char* what,
                       wxString& refused) {
  if (!date || !refused.empty()) return;
  const CardTextDate d = CorrectedDate(date, fallback);
  if (!DateExists(d.year, d.month, d.day)) refused = MissingDateText(what, d.year, d.month, d.day);
}

// A department column: the index of the name (adopted when new), split over the
// department byte and two bits of byte 131 at `highShift`.
void SetDepartment(const wxString& name, DepartmentNames& table, const char* stem, bool& changed,
                   uint8_t& department, uint8_t& gender, int highShift) {
  department = 0;
  gender &= uint8_t(~(3u << highShift));
  if (const auto index = AdoptDepartment(table, stem, name, changed)) {
    department = uint8_t(*index % 256);
    gender |= uint8_t(((*index >> 8) & 3) << highShift);
  }
}

}  // namespace

CardTextLine ParseCardTextLine(const wxString& text, const CardTextLayout& layout) {
  const std::wstring line = text.ToStdWstring();
  CardTextLine parsed;
  LineCursor cursor(line, layout.importSeparator);
  for (int position = 0; position < kCardTextLinePositions; ++position) {
    const int code = layout.order[position];
    if (code == kCodeNone) continue;
    if (IsTextCode(code)) {
      // A column that gives a text (empty when it held blanks only) is present; one
      // with nothing before its separator leaves the field as the record holds it.
      if (const std::optional<wxString> field =
              CutTextField(line, cursor.Position(), TextLimit(code), layout.importSeparator)) {
        parsed.texts[code] = *field;
        cursor.Advance(field->length());
      }
    } else {
      ParseNumberColumn(code, line, cursor.Position(), layout, parsed);
    }
    cursor.NextColumn();
  }
  RefuseMissingDate(parsed.begin, kBeginDefault, "the begin date", parsed.refused);
  RefuseMissingDate(parsed.end, kEndDefault, "the end date", parsed.refused);
  RefuseMissingDate(parsed.birthday, kBirthdayDefault, "the birthday", parsed.refused);
  return parsed;
}

void ApplyCardTextLine(const CardTextLine& line, UserRecord& rec, CardNameTables& names) {
  if (line.card) {
    rec.tag0 = uint16_t(*line.card & 0xFFFF);
    rec.tag1 = uint16_t(*line.card >> 16);
    rec.tag2 = 0;
    rec.tag3 = 0;
  }
  const auto text = [&line](int code) -> const std::optional<wxString>& { return line.texts[code]; };
  if (text(kCodeName)) StoreU16Field(rec.name, *text(kCodeName));
  if (text(kCodeAlias)) StoreU16Field(rec.alias, *text(kCodeAlias));
  if (text(kCodeCitizenId)) StoreU16Field(rec.citizenId, *text(kCodeCitizenId));
  if (text(kCodePostAddress)) StoreU16Field(rec.postAddress, *text(kCodePostAddress));
  if (text(kCodeTel1)) StoreU16Field(rec.tel1, *text(kCodeTel1));
  if (text(kCodeTel2)) StoreU16Field(rec.tel2, *text(kCodeTel2));
  if (text(kCodeEmployId)) StoreU16Field(rec.employId, *text(kCodeEmployId));
  if (text(kCodeCarPlate)) StoreU16Field(rec.carPlate, *text(kCodeCarPlate));
  if (line.pin) {
    rec.pinCode = *line.pin;
    rec.pinLow = uint16_t(*line.pin & 0xFFFF);
  }
  if (line.doorGroup) rec.doorGroup = uint8_t(*line.doorGroup & 0xFF);
  if (line.timeZone) rec.timeZone = uint8_t(*line.timeZone & 0xFF);
  if (text(kCodeDepartment))
    SetDepartment(*text(kCodeDepartment), names.departments, "Dep_", names.departmentsChanged, rec.dep1,
                  rec.gender, 6);
  if (text(kCodeSecondDepartment))
    SetDepartment(*text(kCodeSecondDepartment), names.secondDepartments, "Dep2nd_",
                  names.secondDepartmentsChanged, rec.dep2, rec.gender, 4);
  if (text(kCodeDutyGroup))
    rec.dutyGroup = uint8_t(AdoptDuty(names.duties, *text(kCodeDutyGroup), names.dutiesChanged).value_or(0));
  if (text(kCodeAntiPassback)) rec.accFlags2 = text(kCodeAntiPassback)->StartsWith("A") ? 1 : 0;
  if (line.modeBits) rec.accMode = uint8_t((rec.accMode & 0x03) | *line.modeBits);
  rec.accLevel = uint8_t(line.level.value_or(0) & 0xFF);
  SetDate(line.begin, kBeginDefault, rec.beginYear, rec.beginMonth, rec.beginDay);
  if (line.end) {
    rec.accMode = uint8_t(line.end->letter == L'Y' ? rec.accMode | kExpiryCheckBit : rec.accMode & ~kExpiryCheckBit);
  }
  SetDate(line.end, kEndDefault, rec.endYear, rec.endMonth, rec.endDay);
  SetDate(line.birthday, kBirthdayDefault, rec.birthYear, rec.birthMonth, rec.birthDay);
}

}  // namespace vigil
