// A damaged record: the fragment that a crashed writer left at the end of a day file,
// completed to the record boundary by the next writer. Which of its bytes are the
// fragment's is not kept, so none of them is read as an event: the row says "Damaged
// record" and shows the leading bytes in hex, with the time when those bytes hold one.
// It raises no live action.
#include "eventlog/decode/event_decode_state.h"
#include "eventlog/decode/row_text_format.h"

namespace vigil {

bool CEventDecoder::PassesDamagedRecordFilters(bool timeReadable) const {
  const ReportOptions& o = m_doc.options;
  // Options that choose events by what they are never choose a record whose event is
  // lost.
  if (o.SearchErrMsg || o.InvalidMsgOnly || o.MsgValueOnly || o.Msg687Only || o.SimilarCheck ||
      o.DoorName || o.ChkDoorGroup || o.CardOnly || o.Department || o.Department2)
    return false;
  if (!o.TimeLimit) return true;
  if (!timeReadable) return false;
  const int minute = m_decoded->hour * 60 + m_decoded->minute;
  return minute >= o.HourStr * 60 + o.MinStr && minute <= o.HourEnd * 60 + o.MinEnd;
}

void CEventDecoder::DecodeDamagedRecord(Decode& d) {
  const bool timeReadable = m_decoded->hour <= 23 && m_decoded->minute <= 59 && m_decoded->second <= 59;
  if (!PassesDamagedRecordFilters(timeReadable)) return;
  d.live = false;
  BuildDamagedRow(d, timeReadable);
  FinishRow(d, m_rows.InsertRow(static_cast<size_t>(m_nRowCount), d.row));
}

void CEventDecoder::BuildDamagedRow(Decode& d, bool timeReadable) {
  d.row.image = 1;
  AppendDecimal(d.row.text[0], d.rowNumber, 4);
  d.row.text[1] = timeReadable ? wxString::Format(L"%02d:%02d:%02d", int(m_decoded->hour),
                                                  int(m_decoded->minute), int(m_decoded->second))
                               : wxString(L"--:--:--");
  d.row.text[8] = L"Damaged record";
  d.row.text[9].clear();
  RowTextAppender hex(d.row.text[9]);
  AppendHeadBytesHex(hex);
}

}  // namespace vigil
