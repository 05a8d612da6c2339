#pragma once
// What a live event raises besides its row: a camera snapshot, the pop-up floor plan,
// the card editor and guest hooks, the daily counters, mails and notifications, the
// sound or tray pop-up, and the alarm and error confirmations. The decoder describes
// the event (LiveEvent) and calls these at the points where they happen; the program's
// implementation does the work. Nothing here is called for a report (live flag off),
// for a record the report options drop, or for a hidden code.
#include "eventlog/decode/event_row_table.h"
#include "datastore/records/event_record.h"

#include <wx/string.h>

#include <cstdint>

namespace vigil {

// No snapshot was taken.
constexpr uint8_t kNoSnapshot = 255;

struct LiveEvent {
  const EventRecord* record = nullptr;  // the decoder's record (byte 93 already updated)
  const EventRow* row = nullptr;        // the row as filled; valid during the call only
  uint64_t recIndex = 0;
  bool message = false;                 // a client or server message (record type 0)
  char group = 0;                       // code group 'A' to 'Y' of a controller event
  uint8_t code = 0;                     // the event code, or the message code (byte 10)
  int userAddress = -1;                 // the user the row names; -1 for none
  bool userRead = false;                // the user's record was read
  // Sound: category 0 to 15, the per-point file name (category 10 and 11) and, for
  // category 11, the title and text of the tray pop-up.
  int soundCategory = 0;
  wxString soundFile;
  wxString popupTitle;
  wxString popupText;
  // Pop-up floor plan: looked up by (area, node, point, mask) when `planLookup` is set.
  bool planLookup = false;
  uint8_t planArea = 0;
  uint8_t planNode = 0;
  uint32_t planPoint = 0;
  uint32_t planMask = 0;
  // Mails: the alarm mail (codes 17 and 31, messages 22 and 26) and the mailbox mail
  // (code 90, to the mailbox "%03d%02d" of node and reader).
  bool alarmMail = false;
  bool mailboxMail = false;
  // Confirmation classes of the event code.
  bool alarmClass = false;
  bool errorClass = false;
};

class EventLiveActions {
 public:
  virtual ~EventLiveActions() = default;
  // Asks the camera window for a snapshot of the event; the mark byte, or kNoSnapshot
  // when no picture window is open or it refused.
  virtual uint8_t RequestCapture(const EventRecord& record, uint64_t recIndex,
                                 const wxString& caption) = 0;
  // After the columns are filled: the group's own actions (card editor, guests,
  // counters, pop-up plan, parking, mails) and the notification of the event.
  virtual void OnEventDecoded(const LiveEvent& event) = 0;
  // After the row is sorted and counted: the sound or tray pop-up, then the
  // confirmations of the alarm and error classes.
  virtual void OnRowFinished(const LiveEvent& event) = 0;
};

}  // namespace vigil
