// The code groups of controller events: each fills columns 3 to 10 (and for some codes
// column 2 again) in its own way and chooses the row's sound category.
#include "eventlog/decode/event_codes.h"
#include "eventlog/decode/event_decode_state.h"
#include "eventlog/decode/event_names_file.h"
#include "eventlog/decode/row_text_format.h"
#include "platform/codepage.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"

#include <wx/arrstr.h>

#include <array>
#include <initializer_list>

namespace vigil {

namespace {

// Marks for a row's itemData, one of the top four bits each. Groups B, Y, G, J and R store the
// mark alone; group X adds one to the low half of itemDataBase, so a base below 0x10000000 keeps
// its own value under the mark.
constexpr uint32_t kMarkRed = 0x80000000;
constexpr uint32_t kMarkInvalid = 0x40000000;
constexpr uint32_t kMarkInput = 0x20000000;
constexpr uint32_t kMarkOther = 0x10000000;

constexpr bool IsOneOf(uint8_t code, std::initializer_list<int> codes) {
  for (int c : codes)
    if (code == c) return true;
  return false;
}

// The group of each code, from a table made once at compile time: a row's group is
// looked up rather than found by a chain of comparisons.
constexpr char GroupRule(uint8_t c) {
  // No code meets two of these rules, so their order does not matter; a new code must keep it that
  // way, since the first match wins. A code in none of them (25, 42, 45 or 57, say) gets 0, and
  // DecodeControllerEvent then fills no column for it.
  if (c <= 2) return 'A';
  if (IsOneOf(c, {3, 41, 101, 109, 111, 112, 113})) return 'B';
  if ((c >= 4 && c <= 9) || IsOneOf(c, {21, 22, 30, 40, 59, 80, 116})) return 'Y';
  if (c == 12 || c == 13) return 'D';
  if (c == 14 || c == 15) return 'E';
  if (c == 16) return 'F';
  if (c == 17) return 'G';
  if (c == 20 || c == 24) return 'H';
  if (IsOneOf(c, {26, 27, 31, 32})) return 'I';
  if (c == 29) return 'J';
  if (c == 33 || c == 34) return 'K';
  if ((c >= 35 && c <= 38) || IsOneOf(c, {43, 44, 46, 47, 52, 53, 102, 103, 104})) return 'L';
  // The small letter is a group of its own: it shares a case with L, but takes the full user
  // columns and leaves the station column alone.
  if (c == 106 || c == 107) return 'l';
  if (c == 48) return 'M';
  if (c == 49) return 'N';
  if (c == 50 || c == 51) return 'O';
  if (c == 54) return 'P';
  if (c == 55) return 'Q';
  if (c == 56) return 'R';
  if (c >= 60 && c <= 77) return 'S';
  if (c == 88 || c == 89) return 'T';
  if (c == 90) return 'U';
  if (IsOneOf(c, {10, 11, 18, 19, 23, 28, 39, 58, 100, 105, 108, 110, 114, 115})) return 'V';
  if (c == 250) return 'W';
  if (c == 251) return 'X';
  return 0;
}

constexpr std::array<char, 256> kGroups = [] {
  std::array<char, 256> groups{};
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int c = 0; c < 256; ++c) groups[size_t(c)] = GroupRule(static_cast<uint8_t>(c));
  return groups;
}();

char GroupOf(uint8_t c) { return kGroups[c]; }

// A one's complement pair: bytes 64-65 are the complement of bytes 62-63.
bool ComplementPair(uint16_t value, uint16_t check) {
  // The cast is needed because ~ works on an int: for 3650 (0x0E42) it gives 0xFFFFF1BD, which
  // equals the check 0xF1BD once cut to 16 bits. Four zero bytes are no pair, as the complement of
  // 0 is 0xFFFF.
  return static_cast<uint16_t>(~value) == check;
}

}  // namespace

// After the call rec points to a record in either case, so callers may read through it without a
// test. The zeroed record is static and shared by every failed read; the result alone tells it
// from a real user whose fields are zero.
bool CEventDecoder::FindUser(int address, const UserRecord*& rec) {
  static const UserRecord kUnread{};
  rec = m_lookup.FindUserRecord(address);
  if (rec) return true;
  rec = &kUnread;
  return false;
}

// The address is put in the event before the lookup, so the live event names the user even when
// the record cannot be read.
bool CEventDecoder::ReadUser(Decode& d, int address, const UserRecord*& rec) {
  d.event.userAddress = address;
  return FindUser(address, rec);
}

// Clearing matters as much as assigning: department numbers run to 1023 while the name tables are
// made with 500 entries, and a number past the end must not leave an earlier text in the column.
void CEventDecoder::AssignDepartmentName(wxString& out, int number, bool second) const {
  const std::vector<wxString>& names = second ? m_doc.dep2Names : m_doc.depNames;
  if (number >= 0 && static_cast<size_t>(number) < names.size())
    out = names[static_cast<size_t>(number)];
  else
    out.clear();
}

// Column 3 is cleared first because AppendDecimal adds to what is there. The address is cut to 16
// bits, so it shows at most 65535.
void CEventDecoder::FillUserNumberAndName(Decode& d, int address, const UserRecord& rec) {
  d.row.text[3].clear();
  AppendDecimal(d.row.text[3], static_cast<uint16_t>(address), 4);
  AssignU16Field(d.row.text[4], rec.name);
}

// Department numbers have ten bits: the low eight in dep1 and dep2, the high two in the gender
// byte (bits 7-6 for the first, 5-4 for the second). With gender 0x60, dep1 44 and dep2 10 the
// numbers are 256 + 44 = 300 and 512 + 10 = 522. The zeroed record of an unreadable user gives
// number 0 twice, and so entry 0 of both tables.
void CEventDecoder::FillUserColumns(Decode& d, int address, const UserRecord& rec) {
  const int dep1 = rec.dep1 + 256 * ((rec.gender >> 6) & 3);
  const int dep2 = rec.dep2 + 256 * ((rec.gender >> 4) & 3);
  FillUserNumberAndName(d, address, rec);
  AssignU16Field(d.row.text[7], rec.employId);
  AssignDepartmentName(d.row.text[5], dep1, false);
  AssignDepartmentName(d.row.text[6], dep2, true);
}

// On a live call the camera is asked first, and its mark replaces the record's; otherwise the mark
// already in the record decides. m_live is used without a test, so d.live may be set only when
// there is one.
void CEventDecoder::AppendMarkPart(Decode& d, const wxString& caption, wxString& details) {
  bool marked = false;
  if (d.live) {
    const uint8_t mark = m_live->RequestCapture(*m_decoded, d.recIndex, caption);
    if (mark != kNoSnapshot) {
      // m_decoded is a const view, so the mark is written through m_record. On a live call both
      // are the same record, which is why the counter read below is the new one.
      m_record.LOG_IMAGE = mark;
      marked = true;
    }
  }
  if (!marked && !HasSnapshot()) return;
  d.row.text[10] = DecimalText(d.recIndex);
  // The counter is the low four bits of the mark: 163 is 0xA3 and shows as "[03]".
  RowTextAppender(details).Char(L'[').Decimal(m_decoded->LOG_IMAGE & 0x0F, 2).Char(L']');
}

// The column is rebuilt from the interval text, not added to, so a second call replaces the
// details of the first. An empty text leaves a prompt in the column untouched.
void CEventDecoder::SetDetails(Decode& d, const wxString& text) {
  if (d.intervalText.empty())
    d.row.text[9] = text;
  else if (!text.empty())
    d.row.text[9] = d.intervalText + L" " + text;
}

// Each call needs a FinishDetails with the same string once the text is complete. Until then
// SetDetails must not be called and d.intervalText must not change, or the details are lost or
// miss their prompt.
wxString& CEventDecoder::StartDetails(Decode& d) {
  wxString& details = d.intervalText.empty() ? d.row.text[9] : m_details;
  details.clear();
  return details;
}

// Comparing addresses tells whether the details were built in column 9 itself; then they are in
// place and nothing is copied.
void CEventDecoder::FinishDetails(Decode& d, const wxString& details) {
  if (&details != &d.row.text[9]) SetDetails(d, details);
}

// A prefix outside 1 to 63 shows as two underscores: prefix 5 with node 12 gives "05:012", prefix
// 0 gives "__:012".
wxString CEventDecoder::ShortStation(Decode&) const {
  const int p = m_decoded->stationPrefix;
  if (p >= 1 && p <= 63) return wxString::Format(L"%02d:%03d", p, int(m_decoded->node));
  return wxString::Format(L"__:%03d", int(m_decoded->node));
}

void CEventDecoder::DecodeControllerEvent(Decode& d) {
  const uint8_t c = d.code;
  const char group = GroupOf(c);
  // From here each group sets only the columns and event fields it knows; the rest keep what the
  // row and event held on entry, so both must come in fresh.
  d.event.group = group;
  EventRow& row = d.row;
  const wxString& text = Res(EventTextId(c));
  // Set by ReadUser (a zeroed record when the user cannot be read) before any use.
  const UserRecord* rec = nullptr;
  switch (group) {
    case 'A': {
      // For code 1 the address is checked against the server's capacity before the lookup. While
      // no capacity is known maxUsers gives 0, so no user is read and columns 3 to 7 stay as they
      // were.
      if (c == 1 && d.user < m_settings.maxUsers()) {
        ReadUser(d, d.user, rec);
        FillUserColumns(d, d.user, *rec);
      }
      row.text[8] = text;
      wxString& details = StartDetails(d);
      AppendMarkPart(d, row.text[8], details);
      // The last number has its high byte in byte 20 and its low byte in byte 13. Bytes 17-18 of
      // 0x04D2, byte 15 of 7, byte 20 of 1 and byte 13 of 44 give "01234(007:00300)".
      if (c == 0)
        details += wxString::Format(L"%05hu(%03d:%05hu)", static_cast<unsigned short>(Be16(17)),
                                    int(B(15)), static_cast<unsigned short>(B(20) * 256 + B(13)));
      FinishDetails(d, details);
      d.event.soundCategory = 2;
      break;
    }
    case 'B':
      row.itemData = kMarkInvalid;
      if (B(16) & 0x40) row.text[4] = L"Global Access";
      row.text[8] = text;
      {
        wxString& details = StartDetails(d);
        AppendMarkPart(d, row.text[8], details);
        // The card number is written here whatever tagUidNormal says; that setting is asked in
        // GroupAccess.
        AppendCardNumber(details, d.family);
        FinishDetails(d, details);
      }
      d.event.soundCategory = 14;
      break;
    case 'Y': {
      row.itemData = kMarkRed;
      // Unlike the groups that fill from the zeroed record, this one leaves the user columns alone
      // when the read fails. Column 4 then stays empty, and the snapshot caption falls back to the
      // event text.
      d.event.userRead = ReadUser(d, d.user, rec);
      if (d.event.userRead) FillUserColumns(d, d.user, *rec);
      row.text[8] = text;
      if (c == 59) {
        if (B(62) == 0xFA && B(63) == 0xFA && B(64) == 0xAF && B(65) == 0xAF)
          row.text[8] += L"No Mask";
        // The same test as ComplementPair, written as a sum: the values are added as ints, so 3650
        // + 61885 = 65535 passes and nothing wraps. The four bytes tested above add up to more
        // than that, so the two texts exclude each other.
        if (Be16(62) + Be16(64) == 0xFFFF) row.text[8] = Res(10566);
      }
      wxString& details = StartDetails(d);
      AppendMarkPart(d, row.text[4].empty() ? row.text[8] : row.text[4], details);
      const uint16_t temp = Be16(62);
      // The value is in hundredths of a degree, shown from 36.01 to 44.99 and cut, not rounded, to
      // one decimal: 3658 gives "(36.5C)". The card number is added only along with such a value.
      if (ComplementPair(temp, Be16(64)) && temp >= 3601 && temp <= 4499) {
        AppendCardNumber(details, d.family);
        details += wxString::Format(L"(%02d.%dC)", temp / 100, (temp % 100) / 10);
      }
      FinishDetails(d, details);
      d.event.soundCategory = 2;
      break;
    }
    case 'D':
    case 'K': {
      // The result is not needed: for an unreadable user rec is the zeroed record, and column 3
      // still shows the address.
      ReadUser(d, d.user, rec);
      FillUserColumns(d, d.user, *rec);
      row.text[6].clear();  // these groups show the first department only
      row.text[8] = text;
      if (group == 'D') SetDetails(d, DecimalText(B(14), 2));
      d.event.soundCategory = group == 'D' ? 1 : 2;
      break;
    }
    case 'E':
      row.text[8] = text;
      d.event.soundCategory = 1;
      break;
    case 'F':
      row.text[8] = text;
      d.event.soundCategory = 9;
      d.event.planLookup = true;
      d.event.planPoint = B(10);
      d.event.planMask = 256;
      break;
    case 'G':
      row.itemData = kMarkRed;
      row.text[8] = text;
      // With 0xFF in byte 13 there is no detail text, and the sound category stays as it came in.
      if (B(13) != 0xFF) {
        const bool forced = (B(14) & 0x80) != 0;
        SetDetails(d, Res(forced ? 10315 : 10316));
        d.event.soundCategory = forced ? 15 : 13;
      }
      d.event.alarmMail = true;
      d.event.planLookup = true;
      d.event.planPoint = B(10);
      d.event.planMask = 128;
      break;
    case 'H':
      row.text[2] = ShortStation(d);
      row.text[8] = text;
      d.event.soundCategory = c == 20 ? 3 : 1;
      break;
    case 'I':
      row.text[8] = text;
      d.event.soundCategory = c == 32 ? 1 : 3;
      d.event.alarmMail = c == 31;
      break;
    case 'J':
      GroupDigitalInput(d);
      break;
    case 'L':
    case 'l':
      if (group == 'l') {
        ReadUser(d, d.user, rec);
        FillUserColumns(d, d.user, *rec);
      } else {
        // Codes 43 and 44 name a user by number and name alone; the other codes of group L read no
        // user.
        if (c == 43 || c == 44) {
          ReadUser(d, d.user, rec);
          FillUserNumberAndName(d, d.user, *rec);
        }
        row.text[2] = ShortStation(d);
      }
      row.text[8] = text;
      d.event.soundCategory = c == 104 ? 2 : 1;
      break;
    case 'M':
      ReadUser(d, d.user, rec);
      FillUserNumberAndName(d, d.user, *rec);
      row.text[8] = text;
      SetDetails(d, DecimalText(Be16(17), 5));
      d.event.soundCategory = 1;
      break;
    case 'N': {
      ReadUser(d, d.user, rec);
      FillUserColumns(d, d.user, *rec);
      const int relay = B(14) & 3;
      // The two low bits of byte 14 hold relay and state together: 0 is door off, 1 door on, 2
      // alarm on and 3 alarm off. That is why ON is tested as 1 or 2 here and the door relay as 0
      // or 1 below.
      row.text[8] = text + ((relay == 1 || relay == 2) ? L"ON" : L"OFF");
      wxString& details = StartDetails(d);
      {
        RowTextAppender text(details);
        AppendCardNumber(text, d.family);
        text.Word(relay <= 1 ? L" Door Relay" : L" Alarm Relay");
      }
      FinishDetails(d, details);
      d.event.soundCategory = 1;
      break;
    }
    case 'O':
      row.text[8] = text;
      SetDetails(d, text);
      d.event.soundCategory = 9;
      break;
    case 'P':
      GroupIoPoint(d);
      break;
    case 'Q':
      row.text[2] = ShortStation(d);
      row.text[8] = text;
      SetDetails(d, Res(B(14) != 0 ? 10393 : 10394));
      d.event.soundCategory = 1;
      break;
    case 'R':
      row.itemData = kMarkInvalid;
      row.text[8] = text;
      break;
    case 'S':
      GroupStoredValue(d);
      break;
    case 'T':
      row.text[3] = DecimalText(static_cast<uint16_t>(d.user), 4);
      if (c == 88) {
        row.text[8] = L"Enroll Successed";
        d.event.soundCategory = 1;
      } else {
        row.text[8] = Res(10553 + B(14));
      }
      break;
    case 'U': {
      // One text serves as column 3 and as the key of the station name in the profile: node 5 with
      // byte 10 of 7 is "00507". Changing the format would lose the names stored under the old
      // keys.
      const wxString mailbox = wxString::Format(L"%03d%02d", int(m_decoded->node), int(B(10)));
      row.text[3] = mailbox;
      row.text[2] = AppProfile().GetProfileString(L"Mailbox", mailbox);
      // States 0 to 3 have words of their own; any other state shows none.
      row.text[8] = text + L"--" + (B(14) <= 3 ? Res(10555 + B(14)) : wxString());
      d.event.soundCategory = B(14) == 2 ? 2 : 1;
      d.event.mailboxMail = true;
      // State 3 has words but no plan mask, so this limit also keeps the index inside the three
      // masks.
      if (B(14) <= 2) {
        static constexpr uint32_t kMasks[] = {2, 1, 8};
        d.event.planLookup = true;
        d.event.planPoint = B(10);
        d.event.planMask = kMasks[B(14)];
      }
      break;
    }
    case 'V':
      GroupAccess(d, text);
      break;
    case 'W':
      row.text[2] = L"SYSTEM";
      ReadUser(d, d.user, rec);
      FillUserNumberAndName(d, d.user, *rec);
      row.text[8] = text;
      d.event.soundCategory = 2;
      break;
    case 'X': {
      // The 24-bit number skips bytes 19 and 20: bytes 18, 21 and 22 of 0x01, 0x86 and 0x9F give
      // 99999, shown as "0099999".
      const uint32_t number = uint32_t(B(18)) << 16 | uint32_t(B(21)) << 8 | B(22);
      row.text[4] = wxString::Format(L"%07d", int(number));
      // The record's own text starts at byte 40 and ends at its first zero byte, or at
      // the end of the record.
      const auto* bytes = reinterpret_cast<const char*>(m_decoded);
      size_t length = 0;
      while (40 + length < sizeof *m_decoded && bytes[40 + length] != 0) ++length;
      row.text[8] = wxString::Format(L"(M251.%02d)", int(B(10))) +
                    FromAnsi(std::string_view(bytes + 40, length));
      // The mark is added to the caller's base, cut to 32 bits: base 0x12 with CTL_TYPE 0 gives
      // 0x80000012. Sub-codes 10 and 11 leave itemData as it was.
      if (B(10) != 10 && B(10) != 11)
        row.itemData = static_cast<uint32_t>(d.itemDataBase) +
                       (m_decoded->CTL_TYPE == 0 ? kMarkRed : kMarkOther);
      d.event.soundCategory = 2;
      if (!(B(10) & 0x80)) {
        d.event.planLookup = true;
        d.event.planPoint = number;
        // The shift count is held to 0 to 31, because shifting a 32-bit value by 32 or more is
        // undefined. Sub-code 35 gives bit 3, mask 8.
        d.event.planMask = 1u << (B(10) & 31);
      }
      break;
    }
    default:
      break;
  }
  // Done once after the switch for every group that asked for a plan lookup, the ones handled in
  // helper methods included; a group has to set only the point and the mask.
  if (d.event.planLookup) {
    d.event.planArea = m_decoded->AREA_CODE;
    d.event.planNode = m_decoded->node;
  }
}

void CEventDecoder::GroupDigitalInput(Decode& d) {
  EventRow& row = d.row;
  row.itemData = kMarkInput;
  const uint8_t area = m_decoded->AREA_CODE;
  const uint8_t node = m_decoded->node;
  const uint8_t family = d.family;
  const int reader = B(10);
  const wxString& text = Res(EventTextId(29));
  bool closed = false;
  row.text[3] = L"DI:";
  // These families number the input from byte 10 and hold its state in byte 13. The others take
  // the number from the low 14 bits of d.user and the state from the top bit of byte 11, and get
  // neither a name nor the three hex bytes.
  if (family == 2 || family == 3 || family == 4 || family == 13) {
    AppendDecimal(row.text[3], static_cast<unsigned>(reader + 1));
    const wxString name = LoadControllerSlotName(m_settings.dataFolder(), area, node, reader + 1);
    if (!name.empty()) row.text[4] = name;
    closed = B(13) != 0;
    wxString& bytes = StartDetails(d);
    RowTextAppender(bytes).HexByte(B(14)).Char(L'-').HexByte(B(15)).Char(L'-').HexByte(B(19));
    FinishDetails(d, bytes);
  } else {
    AppendDecimal(row.text[3], static_cast<unsigned>(d.user & 0x3FFF));
    closed = (B(11) & 0x80) != 0;
  }
  row.text[8] = text;
  row.text[8] += closed ? L"Close/On" : L"Release/Off";
  d.event.soundCategory = 12;
  // The sound file is for the live actions alone: a row made later has no use for it.
  if (reader < 32) {
    d.event.soundCategory = 10;
    // "CtlPp%02d%03d%04dOff.wav" or "...On.wav" of area, node and reader + 1.
    if (d.live)
      RowTextAppender(d.event.soundFile)
          .Word(L"CtlPp")
          .Decimal(area, 2)
          .Decimal(node, 3)
          .Decimal(static_cast<unsigned>(reader + 1), 4)
          .Word(B(13) != 0 ? L"Off.wav" : L"On.wav");
  }
  const bool lowPoints = family == 2 || family == 3 || family == 4 || family == 13;
  d.event.planLookup = true;
  // For the same four families the plan's input points start at 24, so byte 10 of 2 is plan point
  // 26 although column 3 shows "DI:3".
  d.event.planPoint = static_cast<uint32_t>(reader + (lowPoints ? 24 : 0));
  d.event.planMask = closed ? 1 : 2;
}

void CEventDecoder::GroupIoPoint(Decode& d) {
  struct PointState {
    uint32_t text;
    uint32_t mask;
    const wchar_t* suffix;
    const wchar_t* section;  // profile section of the state word; null: field 3 of the name
    const wchar_t* word;     // the fixed word
  };
  // Indexed by the state in byte 13, so the order of the lines is fixed by the record: off is 3
  // and on is 4, although their text ids run the other way.
  static const PointState kStates[] = {
      {10386, 2, L"Open.wav", L"DI-OPEN", L"Release/Off"},
      {10387, 1, L"Close.wav", L"DI-CLOSE", L"Close/On"},
      {10388, 4, L"Break.wav", nullptr, L"Break"},
      {10390, 2, L"Off.wav", L"DO-OFF", L"DO Off"},
      {10389, 1, L"On.wav", L"DO-ON", L"DO On"},
      {10391, 8, L"Blank.wav", nullptr, L"DO Blinking"},
  };
  EventRow& row = d.row;
  const uint8_t area = m_decoded->AREA_CODE;
  const uint8_t node = m_decoded->node;
  // An 11-bit point number: the top three bits of byte 11 above byte 12. With 0x60 and 5 it is 3 *
  // 256 + 5 = 773.
  const int p = ((B(11) >> 5) & 7) * 256 + B(12);
  row.text[3] = DecimalText(static_cast<uint32_t>(p), 4);
  const uint8_t family = d.family;
  // In families 23 to 25 the output states use a second range of points, 512 higher. The name
  // lookup, sound file and plan point use p + b, while column 3, the default title and the profile
  // key keep p: point 5 in state 3 is looked up as 517 but shown as "0005".
  const int b = (B(13) >= 3 && family >= 23 && family <= 25) ? 512 : 0;
  // States above 5 are treated as state 0, which keeps the index inside the table.
  const int s = B(13) > 5 ? 0 : B(13);
  const PointState& state = kStates[s];

  wxString name;
  wxString title = wxString::Format(L"%03d-%04d", int(node), p);
  wxString field3;
  if (m_lookup.GetIoPointName(area, node, static_cast<uint16_t>(p + b), name)) {
    // The zero escape character turns off wxSplit's backslash handling, so a backslash in a name
    // stays as it is. "A:B:C:D" gives the title A and the state word D; with fewer than four
    // fields the fixed word is used.
    const wxArrayString fields = wxSplit(name, ':', '\0');
    title = fields.empty() ? wxString() : fields[0];
    row.text[4] = title;
    if (fields.size() > 3) field3 = fields[3];
  }
  wxString word;
  const wxString key = wxString::Format(L"%02d-%03d-%04d", int(area), int(node), p);
  if (state.section) {
    // A word stored for this point wins over the fixed one. As word is then equal to stored, the
    // write below happens only when nothing was stored.
    const wxString stored = AppProfile().GetProfileString(state.section, key);
    word = stored.empty() ? wxString(state.word) : stored;
    // The off word is stored so that it is found there next time; every write saves the
    // whole profile, so a word already stored is not written again.
    if (s == 3 && stored != word) AppProfile().WriteProfileString(L"DO-OFF", key, word);
  } else {
    word = field3.empty() ? wxString(state.word) : field3;
  }
  SetDetails(d, word);
  row.text[8] = L"(M54):" + Res(state.text);
  d.event.soundCategory = 11;
  d.event.soundFile =
      wxString::Format(L"CtlPp%02d%03d%04d", int(area), int(node), p + b) + state.suffix;
  d.event.popupTitle = title;
  d.event.popupText = wxString::Format(L"%02d:%02d:%02d", int(m_decoded->hour),
                                       int(m_decoded->minute), int(m_decoded->second)) +
                      word;
  d.event.planLookup = true;
  d.event.planPoint = static_cast<uint32_t>(p + b);
  d.event.planMask = state.mask;
}

void CEventDecoder::GroupStoredValue(Decode& d) {
  EventRow& row = d.row;
  const uint8_t c = d.code;
  const bool global = IsOneOf(c, {65, 72, 73, 74});
  int user = d.user;
  const UserRecord* rec = nullptr;  // set by ReadUser before any use
  if (global) {
    // Global codes belong to no single user: none is looked up, no snapshot part is added, and the
    // event carries the address 0xFFFF.
    user = 0xFFFF;
    d.event.userAddress = user;
    row.text[4] = L"Global User";
    if (FromEventlog())
      row.text[7] = wxString::Format(L"%05d:%05d", int(Be16(17)), int(Be16(56)));
  } else {
    ReadUser(d, user, rec);
    FillUserColumns(d, user, *rec);
  }
  // The text ids lie in two runs: codes 60 to 70 give 10397 to 10407, codes 71 to 77 give 10428 to
  // 10434. Ids 10408 to 10423 between them are the texts of code 58 in GroupAccess.
  row.text[8] = Res(c <= 70 ? 10337 + c : 10357 + c);
  wxString& details = StartDetails(d);
  if (!global) AppendMarkPart(d, row.text[4], details);
  // With 254 in byte 10 the record holds two 32-bit amounts, at bytes 58 and 62; otherwise they
  // are 16-bit values at 60 and 58. A byte 16 of 100 means two decimals: balance 12345 and amount
  // 500 of code 76 show as "123.45 (+5.00)", else as "12345 (00500)".
  if ((c == 70 || c == 76) && B(10) == 254) {
    const uint32_t balance = Be32(58);
    const uint32_t amount = Be32(62);
    if (B(16) == 100)
      details += wxString::Format(c == 76 ? L"%u.%02u (+%u.%02u)" : L"%u.%02u (-%u.%02u)",
                                  balance / 100, balance % 100, amount / 100, amount % 100);
    else
      details += wxString::Format(L"%05u (%05u)", balance, amount);
    // This address stands for a card without a user record of its own, so columns 7 and 4 are
    // written over what FillUserColumns put there and must come after it.
    if (user == 0xFFFD) {
      row.text[7] = wxString::Format(wxString::FromUTF8("(區碼)%d"), int(Be16(14)));
      row.text[4] = wxString::Format(wxString::FromUTF8("(卡號)%lu"),
                                     static_cast<unsigned long>(uint32_t(Be16(17)) << 16 |
                                                                Be16(56)));
    }
  } else {
    // Code 76 shows the card number and then the amounts, code 77 the card number alone, and the
    // remaining codes the amounts alone.
    if (c == 76 || c == 77) AppendCardNumber(details, d.family);
    if (c == 76) details += L", BAL:";
    if (c != 77) details += wxString::Format(L"%05u(%05u)", unsigned(Be16(60)), unsigned(Be16(58)));
  }
  FinishDetails(d, details);
  d.event.soundCategory = (c == 65 || c == 70 || c == 72) ? 1 : 8;
}

void CEventDecoder::GroupAccess(Decode& d, const wxString& text) {
  EventRow& row = d.row;
  const uint8_t c = d.code;
  const UserRecord* rec = nullptr;
  ReadUser(d, d.user, rec);
  FillUserColumns(d, d.user, *rec);
  // Codes 114 and 115 are named by their sub-code (byte 13); code 114 with a sub-code
  // outside 1 to 4 has no text of its own: its code alone.
  if (c == 114 && B(13) >= 1 && B(13) <= 4)
    row.text[8] = Res(10566u + B(13));
  else if (c == 114)
    row.text[8] = L"(M114)";
  else if (c == 115)
    row.text[8] = Res(B(13) == 0 ? 10571 : 10572);
  else
    row.text[8] = text;
  d.event.soundCategory = c == 105 ? 2 : 1;

  wxString& details = StartDetails(d);
  AppendMarkPart(d, row.text[4], details);
  if (c == 58) details += Res(10408 + (B(18) & 15));
  if (c == 115) {
    details += wxString::Format(L"%d%d%d%d,", B(13) & 15, B(14) & 15, B(15) & 15, B(16) & 15);
    // The four readings are shown in this order, not in record order. 0xFFFF means none; 60000 to
    // 60999 is the larger unit with 60000 added, so 60150 is "1.50G"; other values are hundredths,
    // so 1234 is "12.34M".
    for (size_t at : {62, 64, 58, 60}) {
      const unsigned v = Be16(at);
      if (v == 0xFFFF)
        details += L"-----,";
      else if (v >= 60000 && v <= 60999)
        details += wxString::Format(L"%u.%02uG,", (v - 60000) / 100, (v - 60000) % 100);
      else
        details += wxString::Format(L"%u.%02uM,", v / 100, v % 100);
    }
  }
  {
    // Inside this block text is the appender and hides the event text of the same name. The block
    // ends before FinishDetails takes the string.
    RowTextAppender text(details);
    if (B(14) == 0xFF && B(16) == 0xFF) text.Decimal(Be16(17), 5);
    // The in/out word (or the sub-code of code 105), with the card number in brackets
    // after it; the card number alone when there is no word.
    bool word = true;
    if (c == 105) {
      text.Decimal(B(14), 3);
    } else {
      // Bit 7 of byte 15 says that there is a direction and bit 6 which one: 0xC0 is in, 0x80 is
      // out. The four words are padded to five characters so that what follows lines up.
      const bool inOut = (B(15) & 0x80) != 0;
      if (inOut) {
        const bool in = (B(15) & 0x40) != 0;
        text.Word(d.wiegand ? (in ? L"In * " : L"Out* ") : (in ? L"In   " : L"Out  "));
      }
      const bool duty = m_settings.serverDutyType() == 1 && (B(15) & 1) == 0;
      if (duty) {
        // The duty key is the top three bits of byte 13, A to H: 0x40 gives 2, shown as "C:" and
        // text 10324.
        const int k = (B(13) >> 5) & 7;
        text.Char(static_cast<wchar_t>(L'A' + k)).Char(L':').Text(Res(10322 + uint32_t(k)));
      }
      word = inOut || duty;
    }
    if (word) text.Char(L'(');
    // The brackets depend on the word alone, so with the setting off a row with a word ends in an
    // empty pair.
    if (m_settings.tagUidNormal) AppendCardNumber(text, d.family);
    if (word) text.Char(L')');
    const uint16_t temp = Be16(62);
    // The checked pair holds one of two things, told apart by range: up to 99 a two-digit number,
    // 3601 to 4499 a temperature (3650 shows as "(36.5 C)"). Values outside both ranges show
    // nothing.
    if (ComplementPair(temp, Be16(64))) {
      if (temp <= 99)
        text.Char(L'(').Decimal(temp, 2).Char(L')');
      else if (temp >= 3601 && temp <= 4499)
        text.Char(L'(').Decimal(temp / 100, 2).Char(L'.').Decimal((temp % 100) / 10).Word(L" C)");
    }
  }
  FinishDetails(d, details);
  d.event.planLookup = true;
  d.event.planPoint = B(10);
  d.event.planMask = 64;
}

}  // namespace vigil
