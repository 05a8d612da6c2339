#pragma once
// What the event windows take from the program around them: the record store with its
// database connection and storage mode, the decoder's answers and live actions, the
// report mode that chooses a new document's view type, and the frame that parents the
// event windows. The program sets it once before the first event window opens; a test
// sets one of its own.
#include "eventlog/decode/event_live_actions.h"
#include "eventlog/decode/event_lookup.h"
#include "eventlog/report/duty_day_edit.h"
#include "eventlog/report/event_row_click.h"
#include "datastore/records/event_record.h"

#include <functional>

class wxMDIParentFrame;

namespace vigil {

class CClientRecordStore;

struct EventViewContext {
  CClientRecordStore* store = nullptr;
  EventLookup* lookup = nullptr;
  EventLiveActions* live = nullptr;
  // The view type a document opens with (CClientApp::m_nReportMode).
  std::function<int()> reportMode;
  // Sets the report mode, so that a document opened next gets that view type.
  std::function<void(int mode)> setReportMode;
  // The server's duty type as its link last reported it, asked at each use (a reconnect
  // may change it); empty: 0.
  std::function<int()> serverDutyType;
  // The parent of the event windows; null gives the application's top window.
  std::function<wxMDIParentFrame*()> parentFrame;
  // Called by the live tail with every record it decoded and the day it follows (the
  // punch export at once); empty: nothing more is done with a live record.
  std::function<void(const EventRecord& record, int year, int month, int day)> liveRecord;
  // Whether the current operator's level reaches byte `accessByte` of the operation
  // access table; empty: every command of the views is allowed.
  std::function<bool(int accessByte)> operatorHasLevel;
  // Selects the user of a double-clicked event row in the user and card editor, opening
  // the editor first (an editor already open with its lock box ticked keeps its user);
  // empty: nothing is selected.
  std::function<void(int address)> showUser;
  // Shows the stored camera picture of a double-clicked event row of the day in the
  // picture window when that is open; empty: no picture is shown.
  std::function<void(int year, int month, int day, const EventRowPicture& picture)> showEventPicture;
  // Edits the attendance record of user `address` on the day of a double-clicked row of
  // the daily attendance list; true when it was written back. Empty: the rows are not
  // edited.
  std::function<bool(const DutyDayEditContext& edit, int year, int month, int day, int address)> editDutyDay;
};

void SetEventViewContext(EventViewContext context);
// The server's duty type now (0 when the context does not say).
int ServerDutyType(const EventViewContext& context);
const EventViewContext& GetEventViewContext();

}  // namespace vigil
