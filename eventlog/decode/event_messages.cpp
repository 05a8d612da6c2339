// The message path: records of the client or the server (record type 0), keyed by the
// message code in byte 10.
#include "eventlog/decode/event_codes.h"
#include "eventlog/decode/event_decode_state.h"
#include "eventlog/decode/row_text_format.h"
#include "platform/codepage.h"
#include "platform/profile.h"

#include <cstring>

namespace vigil {

namespace {

// UTF-16LE text of the record from `offset` to its first zero unit, or to byte `limit`
// (the end of the record unless the field ends before it).
wxString RecordWideText(const EventRecord& record, size_t offset, size_t limit = sizeof(EventRecord)) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  size_t end = offset;
  while (end + 1 < limit && (bytes[end] | bytes[end + 1]) != 0) end += 2;
  return FromU16(Utf16FromLeBytes(bytes + offset, end - offset));
}

// The operator's name of a door command: nine characters from byte 12, since the door's
// numbers follow at byte 30 (and overwrite a longer name).
constexpr size_t kOperatorNameOffset = 12;
constexpr size_t kDoorNumbersOffset = 30;

}  // namespace

void CEventDecoder::DecodeMessage(Decode& d) {
  EventRow& row = d.row;
  const int m = B(10);
  const int node = m_decoded->node;
  const int prefix = m_decoded->stationPrefix;
  const int s = (prefix >= 1 && prefix <= 63) ? prefix : node;
  int sound = 0;
  if (m == 6 || m == 7) {
    row.text[2] = DecimalText(static_cast<unsigned>(s), 2);
    row.text[2] += L'.';
    AppendDecimal(row.text[2], B(11), 3);
    row.text[8] = Res(kMessageTextBase + m);
    sound = m == 6 ? 3 : 0;
  } else if (m == 8 || m == 9) {
    row.text[2] = DecimalText(static_cast<unsigned>(s), 3);
    row.text[8] = Res(kMessageTextBase + m);
    if (m == 9) row.text[8] += wxString::Format(L"Total : %02d Nodes", int(B(1)));
  } else if (m >= 10 && m <= 17) {
    row.text[2] = DecimalText(static_cast<unsigned>(s), 2);
    row.text[8] = Res(kMessageTextBase + m);
    sound = m >= 16 ? 3 : 0;
  } else if (m == 20 || m == 21) {
    const int index = m == 20 ? s : node;
    row.text[3] = DecimalText(static_cast<unsigned>(index), 2);
    const bool client = (B(80) == 0xAA && B(81) == 0x55) || B(11) == 0xAA;
    row.text[8] = Res(kMessageTextBase + m) + (client ? L"    Client" : L"    Server");
    row.text[4] = m_lookup.GetOperatorName(index);
    sound = m == 20 ? 5 : 4;
  } else if (m == 22 || m == 23) {
    row.text[3] = DecimalText(static_cast<unsigned>(node), 2);
    row.text[8] = Res(kMessageTextBase + m);
    row.text[4] = m_lookup.GetNodeName(m_decoded->AREA_CODE, static_cast<uint8_t>(node));
    sound = m == 22 ? 4 : 5;
    d.event.alarmMail = m == 22;
  } else if (m == 24 || m == 25) {
    row.text[3] = DecimalText(static_cast<unsigned>(node), 2);
    row.text[8] = Res(kMessageTextBase + m);
    row.text[4] = RecordWideText(*m_decoded, kOperatorNameOffset, kDoorNumbersOffset);
    SetDetails(d, wxString::Format(L"%03d-%03d-%03d-%03d", int(B(30)), int(B(31)), int(B(32)),
                                   int(B(33))));
    sound = m == 24 ? 15 : 0;
  } else if (m == 26) {
    row.text[4] = AppProfile().GetProfileString(L"Fire Station", wxString::Format(L"Name%03d", node));
    row.text[2] = DecimalText(static_cast<unsigned>(node), 3);
    row.text[8] = Res(kMessageTextBase + m);
    SetDetails(d, wxString::Format(L"IP:(%03d.%03d.%03d.%03d:%d)", int(B(14)), int(B(13)),
                                   int(B(12)), int(B(11)), B(16) * 256 + B(15)));
    d.event.alarmMail = true;
  } else if (m == 54) {
    MessagePointState(d);
    sound = d.event.soundCategory;
  } else {
    row.text[2] = DecimalText(static_cast<unsigned>(node), 3);
    row.text[2] += L':';
    AppendDecimal(row.text[2], static_cast<unsigned>(prefix), 3);
    row.text[8] = L"Unknow message from MCU !";
    wxString& hex = StartDetails(d);
    {
      RowTextAppender text(hex);
      AppendHeadBytesHex(text);
      text.Word(L"--");
      for (int i = 96; i < 100; ++i) text.Char(L' ').HexByte(B(i));
    }
    FinishDetails(d, hex);
    sound = 2;
  }
  d.event.soundCategory = sound;
}

wxString CEventDecoder::StateText(const PointStateTexts& texts, int state) {
  if (state < texts.count) {
    const wxString& text = Res(texts.base + static_cast<uint32_t>(state));
    if (!text.empty()) return text;
  }
  // A state without a text of its own is named by its number, never left blank.
  return wxString::Format(Res(kUnknownStateText), state);
}

void CEventDecoder::MessagePointState(Decode& d) {
  static const wchar_t* const kKinds[] = {L"DI", L"DO", L"AI", L"AO"};
  EventRow& row = d.row;
  const int node = m_decoded->node;
  const int prefix = m_decoded->stationPrefix;
  const int s = (prefix >= 1 && prefix <= 63) ? prefix : node;
  const int p = ((B(11) >> 5) & 7) * 256 + B(12);
  const int kind = B(11) & 31;
  const int state = B(13);
  d.event.soundCategory = 0;
  if (kind > 3) return;
  row.text[2] = DecimalText(static_cast<unsigned>(s), 3);
  row.text[3] = wxString::Format(L"%03d(%s)", p, kKinds[kind]);
  row.text[4] = RecordWideText(*m_decoded, 20);
  if (kind == 0 || kind == 1) {
    row.text[8] = StateText(kind == 0 ? kDigitalInputStates : kDigitalOutputStates, state);
    d.event.soundCategory = 1;
  } else {
    // An analogue value: the 16-bit raw reading (high byte first) times the scale plus
    // the offset; both are 32-bit floats in the server's own (little-endian) order.
    float scale = 0;
    float offset = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(m_decoded);
    std::memcpy(&scale, bytes + 16, sizeof scale);
    std::memcpy(&offset, bytes + 46, sizeof offset);
    const double value = double(Be16(38)) * double(scale) + double(offset);
    row.text[8] = StateText(kAnalogueStates, state) + wxString::Format(L"%-8.2f", value);
  }
  static constexpr uint32_t kMasks[] = {64, 16, 32, 1, 2, 4, 1, 2, 8};
  if (state <= 8) {
    d.event.planLookup = true;
    d.event.planArea = m_decoded->AREA_CODE;
    d.event.planNode = static_cast<uint8_t>(s);
    d.event.planPoint = static_cast<uint32_t>(p);
    d.event.planMask = kMasks[state];
  }
}

}  // namespace vigil
