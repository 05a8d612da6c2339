#pragma once
// Turns the current event record of an event list into one row, or into no row: the
// validity check, the report-option filters, the row with its number, time and station,
// the code groups that fill the other columns, and the tail that sorts and counts the
// row. With the live flag on it also raises the live actions (event_live_actions.h).
//
// A row that needs nothing of the moment it was read (no live action, no sorting by its
// texts, no interval prompt, no snapshot index, no setting written) is kept as its record
// and number; the decoder makes its texts when the list first asks for them.
#include "eventlog/decode/event_codes.h"
#include "eventlog/decode/event_live_actions.h"
#include "eventlog/decode/event_lookup.h"
#include "eventlog/decode/event_row_table.h"
#include "eventlog/view/report_options.h"
#include "resources/res_text_cache.h"
#include "datastore/records/event_record.h"
#include "platform/current_value.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

namespace vigil {

class RowTextAppender;

constexpr int kDepartmentNames = 500;
constexpr size_t kUserMarkSlots = 65536;
constexpr uint16_t kNoLastEntry = 0xFFFF;

// What the decoder reads of the application and the view's settings. The values of the
// application, the server and the profile are read at each row (a reconnect, a switch
// in the system parameters or a moved data folder shows from the next row on); none: 0,
// false or empty.
struct EventDecoderSettings {
  CurrentValue<int> maxUsers;          // user capacity reported by the server
  bool hugeDoorGroupMode = true;
  CurrentValue<int> serverDutyType;    // the server's duty type
  bool nodeDetail = false;             // "Settings"/"NodeDetail", read when the view is first shown
  bool tagUidNormal = true;            // "Settings"/"TagUIDNormal": details show the card number
  // "Settings"/"ABA_NUM": whether a card number is one decimal number (else its two
  // halves).
  CurrentValue<bool> abaNum;
  CurrentValue<wxString> dataFolder;   // "Files"/"Path", used as a prefix
};

// What the decoder reads and writes of the event document.
struct EventDocumentState {
  int viewType = 0;
  ReportOptions options;
  std::vector<wxString> depNames = std::vector<wxString>(kDepartmentNames);
  std::vector<wxString> dep2Names = std::vector<wxString>(kDepartmentNames);
  // One word per user address: the search marks, and the last-entry times of the
  // interval rule (kNoLastEntry = none).
  std::vector<uint16_t> searchMarks = std::vector<uint16_t>(kUserMarkSlots);
  std::vector<uint16_t> lastEntry = std::vector<uint16_t>(kUserMarkSlots, kNoLastEntry);
};

class CEventDecoder : public EventRowMaker {
 public:
  CEventDecoder(EventRecord& record, EventRowTable& rows, EventLookup& lookup,
                const EventDecoderSettings& settings, EventDocumentState& document,
                EventLiveActions* live = nullptr);
  ~CEventDecoder();
  CEventDecoder(const CEventDecoder&) = delete;
  CEventDecoder& operator=(const CEventDecoder&) = delete;

  // Decodes the current record. `itemDataBase`: only its low 32 bits are used (code
  // 251); `recIndex`: the record's index, shown with a snapshot; `place`: where the
  // record can be read again (a row kept as its event is kept as its place there).
  void DecodeEvent(uint64_t itemDataBase, uint64_t recIndex, bool live,
                   const EventRecordPlace& place = {});

  // The card number of the current record as text; returns high * 2^32 + low.
  uint64_t FormatEventCardNumber(wxString& text) const;

  // View counters: the index of the next row, the running count, and the offset of the
  // row numbers (date rows inserted by the report engine do not count).
  uint64_t m_nRowCount = 0;
  uint64_t m_nRunningCount = 0;
  int32_t m_nRowOffset = 0;

 private:
  struct Decode;  // the state of one call

  void MakeRow(const EventRecord* record, uint32_t rowNumber, EventRow& row) override;
  // Whether the current record's row can be kept as the record, its texts made later.
  bool RowCanWait(const Decode& d) const;
  // Empties the decoder's row before one is built in it.
  void StartRow();
  // The row of the current record that passed the filters: image, number, time, station
  // and the columns of its code group.
  void BuildRow(Decode& d);
  bool PassesFilters(Decode& d);
  // A day-file record completed from a fragment: one row that says so, nothing live.
  void DecodeDamagedRecord(Decode& d);
  // The texts of a damaged record's row; `timeReadable` when its time bytes hold one.
  void BuildDamagedRow(Decode& d, bool timeReadable);
  bool PassesDamagedRecordFilters(bool timeReadable) const;
  // The number column 0 shows ("%04u" of it).
  uint32_t RowNumber() const;
  // Bytes 0 to 15 in hex, as the rows of records the decoder cannot read show them.
  void AppendHeadBytesHex(RowTextAppender& text) const;
  bool PassesAbnormalRules(Decode& d);
  bool PassesControllerFilters(Decode& d);
  bool DoorInGroup(uint8_t area, uint8_t door, int group);
  // The station column's text (node, reader and door) appended to `out`.
  void AppendStation(Decode& d, wxString& out);
  void DecodeControllerEvent(Decode& d);
  void DecodeMessage(Decode& d);
  // Sorts, counts and possibly removes the row inserted at `at`.
  void FinishRow(Decode& d, size_t at);

  // Group helpers.
  // The user's record where the lookup holds it, or a zeroed record when it cannot be
  // read (false).
  bool FindUser(int address, const UserRecord*& rec);
  // As FindUser, and the user is the one the row names.
  bool ReadUser(Decode& d, int address, const UserRecord*& rec);
  // Column 3 the user's address ("%04u"), column 4 the user's name.
  void FillUserNumberAndName(Decode& d, int address, const UserRecord& rec);
  // Those and the employee number and the two departments.
  void FillUserColumns(Decode& d, int address, const UserRecord& rec);
  // The snapshot part of the details appended to `details`: "[%02d]" of the picture
  // counter when the event has a snapshot (asking the camera for one on a live call),
  // with the record index in column 10.
  void AppendMarkPart(Decode& d, const wxString& caption, wxString& details);
  // Column 9; details follow an interval-rule prompt already there.
  void SetDetails(Decode& d, const wxString& text);
  // The string to build a row's details in, empty: column 9 itself when no interval-rule
  // prompt is there, else the decoder's own, which FinishDetails puts after the prompt.
  wxString& StartDetails(Decode& d);
  void FinishDetails(Decode& d, const wxString& details);
  // The card number's text, as a node of `family` reports it, appended to `text`;
  // returns the number as above.
  uint64_t AppendCardNumber(RowTextAppender& text, uint8_t family) const;
  uint64_t AppendCardNumber(wxString& text, uint8_t family) const;
  wxString ShortStation(Decode& d) const;
  // Department `number`'s name (of the second level when `second`) put in `out`; empty
  // for a number without one.
  void AssignDepartmentName(wxString& out, int number, bool second) const;
  void GroupDigitalInput(Decode& d);
  void GroupIoPoint(Decode& d);
  void GroupStoredValue(Decode& d);
  // `text`: the code's text of the event-code table.
  void GroupAccess(Decode& d, const wxString& text);
  void MessagePointState(Decode& d);
  // The text of point state `state` (byte 13 of message 54) in the kind's table.
  wxString StateText(const PointStateTexts& texts, int state);

  uint8_t B(size_t i) const { return reinterpret_cast<const uint8_t*>(m_decoded)[i]; }
  uint16_t Be16(size_t i) const { return static_cast<uint16_t>(B(i) << 8 | B(i + 1)); }
  uint32_t Be32(size_t i) const {
    return uint32_t(B(i)) << 24 | uint32_t(B(i + 1)) << 16 | uint32_t(B(i + 2)) << 8 | B(i + 3);
  }
  bool FromEventlog() const { return B(94) == 'r' && B(95) == 'q'; }
  // Byte 93 marks a snapshot of the event (160 to 169, the picture counter in its low bits).
  bool HasSnapshot() const { return m_decoded->LOG_IMAGE >= 160 && m_decoded->LOG_IMAGE <= 169; }
  // Text of string `id` of the string table.
  const wxString& Res(uint32_t id) { return m_texts.Text(id); }

  // The record being read, and the record whose row is being made: the same one, but
  // while a kept row is made (MakeRow) the kept record where its table holds it.
  EventRecord& m_record;
  const EventRecord* m_decoded;
  // Points m_decoded at a kept record for as long as it lives.
  class DecodingRecord {
   public:
    DecodingRecord(CEventDecoder& decoder, const EventRecord& record) : m_decoder(decoder) {
      m_decoder.m_decoded = &record;
    }
    ~DecodingRecord() { m_decoder.m_decoded = &m_decoder.m_record; }
    DecodingRecord(const DecodingRecord&) = delete;
    DecodingRecord& operator=(const DecodingRecord&) = delete;

   private:
    CEventDecoder& m_decoder;
  };
  EventRowTable& m_rows;
  EventLookup& m_lookup;
  const EventDecoderSettings& m_settings;
  EventDocumentState& m_doc;
  EventLiveActions* m_live;
  ResTextCache m_texts;
  EventRow m_row;
  // The details of a row that follow an interval-rule prompt, built for each row in
  // the storage of the row before.
  wxString m_details;
  // The interval text and event of the rows MakeRow makes: kept rows have no interval
  // text and raise nothing, so the one pair serves every kept row, built once.
  wxString m_keptInterval;
  LiveEvent m_keptEvent;
};

}  // namespace vigil
