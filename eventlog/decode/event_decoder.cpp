#include "eventlog/decode/event_decoder.h"

#include "datastore/records/door_group_chain.h"
#include "eventlog/decode/event_codes.h"
#include "eventlog/decode/event_decode_state.h"
#include "eventlog/decode/row_text_format.h"

#include <array>
#include <cstring>
#include <span>

namespace vigil {

namespace {

bool IsOneOf(uint8_t code, std::initializer_list<int> codes) {
  for (int c : codes)
    if (code == c) return true;
  return false;
}

// Codes the door, door-group, department and card filters look at.
bool FilteredCode(uint8_t code) { return code <= 116 || code == 250 || code == 251; }

}  // namespace

CEventDecoder::CEventDecoder(EventRecord& record, EventRowTable& rows, EventLookup& lookup,
                             const EventDecoderSettings& settings, EventDocumentState& document,
                             EventLiveActions* live)
    : m_record(record),
      m_decoded(&record),
      m_rows(rows),
      m_lookup(lookup),
      m_settings(settings),
      m_doc(document),
      m_live(live) {}

CEventDecoder::~CEventDecoder() { m_rows.DetachMaker(*this); }

uint64_t CEventDecoder::FormatEventCardNumber(wxString& text) const {
  text.clear();
  RowTextAppender appender(text);
  return AppendCardNumber(appender, m_lookup.GetNodeFamily(m_decoded->AREA_CODE, m_decoded->node));
}

uint64_t CEventDecoder::AppendCardNumber(wxString& text, uint8_t family) const {
  RowTextAppender appender(text);
  return AppendCardNumber(appender, family);
}

uint64_t CEventDecoder::AppendCardNumber(RowTextAppender& text, uint8_t family) const {
  uint32_t low = 0;
  uint32_t high = 0;
  if (family == 22) {
    low = uint32_t(Be16(17)) << 16 | Be16(56);
    high = uint32_t(Be16(25)) << 16 | Be16(23);
  } else if (FromEventlog() || B(1) != 3) {
    low = uint32_t(Be16(17)) << 16 | Be16(56);
  } else {
    low = uint32_t(Be16(17)) << 16;
  }
  if (m_settings.abaNum())
    text.Decimal(low, 10, L' ');
  else
    text.Decimal(low >> 16, 5).Char(L':').Decimal(low & 0xFFFF, 5);
  return uint64_t(high) << 32 | low;
}

void CEventDecoder::DecodeEvent(uint64_t itemDataBase, uint64_t recIndex, bool live,
                                const EventRecordPlace& place) {
  wxString interval;
  LiveEvent event;
  Decode d(m_row, interval, event);
  d.live = live && m_live != nullptr;
  d.itemDataBase = itemDataBase;
  d.recIndex = recIndex;
  d.code = m_decoded->LOG_CODE;
  d.user = Be16(11);
  d.rowNumber = RowNumber();
  if (IsCompletedFragment(*m_decoded)) {
    StartRow();
    DecodeDamagedRecord(d);
    return;
  }

  // Validity of the event's time.
  if (m_decoded->month < 1 || m_decoded->month > 12 || m_decoded->day < 1 || m_decoded->day > 31 ||
      m_decoded->hour > 23 || m_decoded->minute > 59 || m_decoded->second > 59)
    return;
  d.minuteOfDay = m_decoded->hour * 60 + m_decoded->minute;

  if (!PassesFilters(d)) return;
  if (m_decoded->LOG_TYPE == 1 && EventIsHidden(d.code)) return;

  if (RowCanWait(d)) {
    const int image = m_decoded->LOG_TYPE == 1 ? 2 : 1;
    FinishRow(d, m_rows.InsertRecordRow(static_cast<size_t>(m_nRowCount), *m_decoded, place,
                                        d.rowNumber, image, *this));
    return;
  }
  StartRow();
  BuildRow(d);
  FinishRow(d, m_rows.InsertRow(static_cast<size_t>(m_nRowCount), d.row));
}

bool CEventDecoder::RowCanWait(const Decode& d) const {
  const ReportOptions& o = m_doc.options;
  if (d.live || !d.intervalText.empty() || o.TimeSort || (o.CardOnly && o.CardSort)) return false;
  // A snapshot's row shows the record index it was read under.
  if (HasSnapshot()) return false;
  if (m_decoded->LOG_TYPE == 0) return true;
  // Code 54 stores a point's off word in the settings; code 251 colours its row by the
  // item data it was read with.
  return m_decoded->LOG_TYPE == 1 && d.code != 54 && d.code != 251;
}

void CEventDecoder::StartRow() {
  m_texts.Refresh();
  // The row is built in storage kept from earlier rows: emptied texts keep their room.
  for (wxString& text : m_row.text) text.clear();
  m_row.image = 0;
  m_row.itemData = 0;
}

void CEventDecoder::MakeRow(const EventRecord* record, uint32_t rowNumber, EventRow& row) {
  // The kept record is decoded where it is; the record being read stays as it is.
  static const EventRecord kUnreadable = [] {
    EventRecord bytes;
    std::memset(&bytes, 0xFF, sizeof bytes);
    return bytes;
  }();
  const DecodingRecord decoding(*this, record ? *record : kUnreadable);
  m_texts.Refresh();
  Decode d(row, m_keptInterval, m_keptEvent);
  d.code = m_decoded->LOG_CODE;
  d.user = Be16(11);
  d.rowNumber = rowNumber;
  // A snapshot mark written back since the record was listed shows with its index; no
  // other kept row shows it.
  if (HasSnapshot()) d.recIndex = GetRecordIndex(*m_decoded);
  d.minuteOfDay = m_decoded->hour * 60 + m_decoded->minute;
  // A record that cannot be read again, or that is no longer the one listed, is shown
  // as a damaged one.
  if (record)
    BuildRow(d);
  else
    BuildDamagedRow(d, false);
}

void CEventDecoder::BuildRow(Decode& d) {
  d.row.image = m_decoded->LOG_TYPE == 1 ? 2 : 1;
  AppendDecimal(d.row.text[0], d.rowNumber, 4);
  AppendClock(d.row.text[1], m_decoded->hour, m_decoded->minute, m_decoded->second);
  if (!d.intervalText.empty()) d.row.text[9] = d.intervalText;

  d.event.record = m_decoded;
  d.event.recIndex = d.recIndex;
  if (m_decoded->LOG_TYPE == 1) {
    d.family = m_lookup.GetNodeFamily(m_decoded->AREA_CODE, m_decoded->node);
    wxString& column = d.row.text[2];
    column.clear();
    if (m_settings.hugeDoorGroupMode) {
      m_lookup.AppendAreaName(m_decoded->AREA_CODE, column);
      column += L':';
    }
    AppendStation(d, column);
    d.event.code = d.code;
    d.event.alarmClass = EventIsAlarm(d.code);
    d.event.errorClass = EventIsError(d.code);
    DecodeControllerEvent(d);
  } else if (m_decoded->LOG_TYPE == 0) {
    d.event.message = true;
    d.event.code = B(10);
    DecodeMessage(d);
  }
}

uint32_t CEventDecoder::RowNumber() const {
  return static_cast<uint32_t>(static_cast<uint32_t>(m_nRowCount) -
                               static_cast<uint32_t>(m_nRowOffset) + 1);
}

void CEventDecoder::AppendHeadBytesHex(RowTextAppender& text) const {
  // Two digits a byte, a blank after each but the eighth and the last.
  for (int i = 0; i < 16; ++i) {
    text.HexByte(B(i));
    if (i != 7 && i != 15) text.Char(L' ');
  }
}

bool CEventDecoder::PassesFilters(Decode& d) {
  const ReportOptions& o = m_doc.options;
  const bool controller = m_decoded->LOG_TYPE != 0;
  if (o.TimeLimit && (d.minuteOfDay < o.HourStr * 60 + o.MinStr ||
                      d.minuteOfDay > o.HourEnd * 60 + o.MinEnd))
    return false;
  if (o.Msg687Not && controller && d.code == 54) return false;
  if (o.SearchErrMsg) {
    if (!controller) return false;
    if (!IsOneOf(d.code, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 17, 18, 19, 23, 28, 30, 31, 34,
                          39, 56, 59, 101, 109, 111, 116}))
      return false;
  }
  if (!o.InvalidMsgOnly) {
    if (o.MsgValueOnly && !IsOneOf(d.code, {70, 72, 76, 77})) return false;
  } else if (!PassesAbnormalRules(d)) {
    return false;
  }
  if (!controller) {
    return !(o.SimilarCheck || o.DoorName || o.CardOnly || o.Department || o.Department2);
  }
  return PassesControllerFilters(d);
}

bool CEventDecoder::PassesAbnormalRules(Decode& d) {
  const ReportOptions& o = m_doc.options;
  if (m_decoded->LOG_TYPE == 0) return o.EventChkOffLine && (B(10) == 6 || B(10) == 22);
  const uint8_t c = d.code;
  const bool forced = (B(14) & 0x80) != 0;
  if ((o.EventChkInvalidCard && c == 3) || (o.EventChkExpiry && c == 6) ||
      (o.EventChkOpenTooLong && c == 17 && !forced) ||
      (o.EventChkForceOpen && c == 17 && forced) || (o.EventChkOffLine && c == 31) ||
      (o.EventChkFpError && IsOneOf(c, {56, 59, 113})))
    return true;
  // The interval rule: a record from an even reader stores the user's entry time; one
  // from an odd reader is abnormal when it comes too long after it.
  const int t = d.minuteOfDay;
  if (!o.EventChkInterval || t < o.EventInterStr || t > o.EventInterEnd ||
      !IsOneOf(c, {10, 11, 18, 19, 23, 28, 31, 39, 100, 108, 110, 114, 115}))
    return false;
  // The table holds one word per user address; an address outside it has no entry.
  const size_t u = static_cast<uint16_t>(d.user);
  const bool inTable = u < m_doc.lastEntry.size();
  if ((B(10) & 1) == 0) {
    if (inTable) m_doc.lastEntry[u] = static_cast<uint16_t>(t);
    return false;
  }
  for (size_t k = 0; k < o.EventZoneStr.size(); ++k)
    if (t >= o.EventZoneStr[k] + 6 && t <= o.EventZoneEnd[k]) return false;
  const uint16_t last = inTable ? m_doc.lastEntry[u] : kNoLastEntry;
  if (last == kNoLastEntry || t <= last + o.EventInterval) return false;
  d.intervalText =
      wxString::Format(L"(%02d:%02d)", int(last / 60), int(last % 60)) + o.EventIntervalPrompt;
  return true;
}

bool CEventDecoder::PassesControllerFilters(Decode& d) {
  const ReportOptions& o = m_doc.options;
  const uint8_t c = d.code;
  const size_t u = static_cast<uint16_t>(d.user);
  if (o.SimilarCheck &&
      (!EventHasUser(c) || u >= m_doc.searchMarks.size() || m_doc.searchMarks[u] == 0))
    return false;
  auto departmentOf = [&](bool second) {
    const UserRecord* rec = nullptr;
    FindUser(d.user, rec);
    const uint8_t top = rec->gender;  // byte 131: the departments' high bits
    return second ? rec->dep2 + 256 * ((top >> 4) & 3) : rec->dep1 + 256 * ((top >> 6) & 3);
  };
  if (o.Department &&
      (!FilteredCode(c) || d.user > m_settings.maxUsers() || departmentOf(false) != o.DepSel))
    return false;
  if (o.Department2 &&
      (!FilteredCode(c) || d.user > m_settings.maxUsers() || departmentOf(true) != o.DepSel2))
    return false;
  const bool doorCode = (c <= 116 && !IsOneOf(c, {20, 24, 26, 27, 29})) || c == 250 || c == 251;
  const uint8_t area = m_decoded->AREA_CODE;
  const uint8_t door = B(19);
  if (o.DoorName) {
    if (!doorCode) return false;
    bool match = false;
    for (int value : o.DoorSel) {
      if (m_settings.hugeDoorGroupMode)
        match = match || (value == area * 256 + door);
      else
        match = match || (value % 256 == door);
    }
    if (!match) return false;
  }
  if (o.ChkDoorGroup) {
    if (!doorCode) return false;
    bool member = DoorInGroup(area, door, o.DoorGroupSel);
    if (!member && o.DoorGroupSel2 != o.DoorGroupSel)
      member = DoorInGroup(area, door, o.DoorGroupSel2);
    if (!member) return false;
  }
  if (o.CardOnly && (!FilteredCode(c) || !EventHasUser(c) || d.user < o.CardStart ||
                     d.user > o.CardEnd))
    return false;
  return true;
}

bool CEventDecoder::DoorInGroup(uint8_t area, uint8_t door, int group) {
  // The door's bit: in huge door-group mode in the door's own area, otherwise in area 1.
  const size_t at = (m_settings.hugeDoorGroupMode ? size_t(area & 15) : 1) * 32 + door / 8;
  const uint8_t bit = uint8_t(1u << (door % 8));
  return WalkDoorGroupChain(
      unsigned(group), [&](unsigned g) { return m_lookup.GetAreaDoorGroup(uint8_t(g)); },
      [&](const AreaDoorGroupRecord& rec) { return (rec.doorBits[at] & bit) != 0; });
}

void CEventDecoder::AppendStation(Decode& d, wxString& out) {
  const int p = m_decoded->stationPrefix;
  const int n = m_decoded->node;
  const int r = B(10);
  const uint8_t area = m_decoded->AREA_CODE;
  const uint8_t doorNumber = B(19);
  const bool family14 = d.family == 14;
  const bool wgBit = (B(16) & 0x80) != 0;
  // The door's name follows the numbers; where a form shows the node's number in place
  // of an unnamed door, the number is appended when the name appended nothing.
  auto numbersThenDoor = [&](const wxString& numbers) {
    out += numbers;
    m_lookup.AppendDoorName(area, doorNumber, out);
  };
  auto appendDoorOrNode = [&] {
    const size_t before = out.length();
    m_lookup.AppendDoorName(area, doorNumber, out);
    if (out.length() == before) AppendDecimal(out, static_cast<uint8_t>(n), 3);
  };
  if (p >= 1 && p <= 63) {
    numbersThenDoor(wxString::Format(L"%02d:%03d-%02d:", p, n, r));
  } else if (m_settings.nodeDetail) {
    if (family14) {
      out += wxString::Format(L"%03d:%d:%02d", n, r / 16 + 1, r % 16);
    } else if (r >= 240) {
      d.wiegand = (r & 1) != 0;
      numbersThenDoor(wxString::Format(d.wiegand ? L"WG:%03d:" : L"%03d:", n));
    } else {
      d.wiegand = wgBit;
      numbersThenDoor(wxString::Format(d.wiegand ? L"WG:%03d-%02d:" : L"%03d-%02d:", n, r));
    }
  } else if (family14) {
    out += wxString::Format(L"   %03d:%d:%02d", n, r / 16 + 1, r % 16);
  } else if ((r >= 240 && (r & 1)) || (r < 240 && wgBit)) {
    d.wiegand = true;
    out += L"WG:";
    appendDoorOrNode();
  } else {
    appendDoorOrNode();
  }
}

void CEventDecoder::FinishRow(Decode& d, size_t at) {
  const ReportOptions& o = m_doc.options;
  // The live actions read the row as built; the table keeps its own copy.
  d.event.row = &d.row;
  // The event and message notifications follow a controller event's group or the
  // message path; a record of any other type goes straight on to the tail.
  if (d.live && (m_decoded->LOG_TYPE == 0 || m_decoded->LOG_TYPE == 1))
    m_live->OnEventDecoded(d.event);

  // Sorted by time, then by user from where the time put the row.
  std::array<int, 2> sortColumns{};
  size_t sorts = 0;
  if (o.TimeSort) sortColumns[sorts++] = 1;
  if (o.CardOnly && o.CardSort) sortColumns[sorts++] = 3;
  if (sorts > 0 && m_nRowCount > 0) at = SortNewRow(m_rows, at, std::span<const int>(sortColumns.data(), sorts));
  ++m_nRowCount;
  ++m_nRunningCount;
  if (m_doc.viewType == 4) return;
  if (d.live) {
    m_live->OnRowFinished(d.event);
  }
  if (o.Msg687Only) {
    bool keep = m_decoded->LOG_TYPE == 1 && d.code == 54;
    if (keep && (o.ChkDIRange[0] || o.ChkDIRange[1] || o.ChkDIRange[2])) {
      bool inRange = false;
      for (size_t k = 0; k < o.ChkDIRange.size(); ++k)
        inRange = inRange || (o.ChkDIRange[k] && d.user >= o.DIRangeStr[k] &&
                              d.user <= o.DIRangeEnd[k]);
      keep = inRange;
    }
    if (!keep) {
      // The row is deleted where it now stands, after any sorting moved it.
      m_rows.DeleteRow(at);
      --m_nRowCount;
      --m_nRunningCount;
    }
  }
}

}  // namespace vigil
