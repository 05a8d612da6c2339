#pragma once
// The list view of an event-log or report window. Its initial update sets the list
// font, builds the columns of the view type with their stored widths, starts the report
// engine (a batch per turn of the event loop, so a long report shows at once and keeps
// filling), and for a one-day view starts the 200 ms live tail, which shows each event
// that the server adds to today's day file or "Eventlog" once the fill has ended.
// Closing the view stores the widths.
#include "eventlog/decode/event_decoder.h"
#include "eventlog/decode/event_row_table.h"
#include "eventlog/report/report_range.h"
#include "eventlog/ui/live_notices.h"
#include "eventlog/view/live_tail.h"
#include "datastore/records/event_record.h"

#include <wx/docview.h>
#include <wx/listctrl.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <cstdint>
#include <memory>

namespace vigil {

class CMsgDoc;
class ReportFill;
class CMsgFrame;
class EventListCtrl;

class CMsgView : public wxView {
 public:
  CMsgView();
  ~CMsgView() override;

  bool OnCreate(wxDocument* doc, long flags) override;
  void OnDraw(wxDC*) override {}
  // A document update never refills the list; the first one fills a window made after
  // its document opened (a new window of the day).
  void OnUpdate(wxView*, wxObject*) override { OnInitialUpdate(); }
  bool OnClose(bool deleteWindow) override;

  // Font, styles, columns, the day's events, the live tail of a one-day view, and the
  // frame's placement. Runs once, when the document has opened.
  void OnInitialUpdate();
  // One tick of the live tail (also the automatic-logout countdown of the client).
  void LiveTailTimerProc();
  // Closes `doc` now or, while one of its views reads (a live action's dialog, or the
  // box of a failed read of its fill, waits inside the reading), as soon as that reading
  // has ended.
  static void CloseDocumentWhenNotReading(wxDocument& doc);

  CMsgDoc* Document() const;
  EventListCtrl* List() const { return m_list; }
  const EventRowTable& Rows() const { return m_rows; }
  int GetColumnCount() const;
  // Shows each day from `start` to `end` that has a file beside the document's (a day
  // event file in the one-day view, an attendance file in the daily view) and writes its
  // rows to "MSG%04d%02d%02d.TXT" or "DUT%04d%02d%02d.TXT" in the data folder; the view
  // then shows the last day converted. False when the view type has no converted form or
  // a file could not be written (reported).
  bool ConvertDaysToText(const ReportDate& start, const ReportDate& end);

  uint64_t m_eventCursor = 0;
  // The indexes below m_eventCursor that the fill passed over: today's reading asks for
  // them, so a row committed late during the fill is still shown.
  EventIndexGaps m_fillPassedOver;
  int m_bFilled = 0;
  // 1 while the recalculation command refills the list: the daily report then recomputes
  // the day's records already computed or edited too (a locked record stays as it is).
  int m_bRecalculate = 0;
  // Set when the operator cancelled this view's print dialog, or printing failed.
  int m_bPrintCancelled = 0;
  // 1 while the view is printed as part of a batch: no print dialog.
  int m_bBatchPrint = 0;
  int m_nLiveTimer = 0;
  int m_bInitialising = 0;
  int m_bNodeDetail = 0;
  int m_bTagUidNormal = 1;
  EventRecord m_eventRecord{};

 private:
  void ApplyListFont();
  void CreateColumns();
  // Starts filling the list with the rows of the document's view type.
  void FillReport();
  // One slice of the fill, bounded in time; the next slice follows once the event loop
  // has drawn and taken input, until the report is complete.
  void FillSome();
  // One step of the fill; a close asked for while it read comes once it has returned.
  bool StepFill(size_t units);
  // Closes the document from the event loop when a close was asked for while it read.
  void CloseIfAskedWhileReading();
  // Shows the rows filled so far; the next slice follows when `more` is left, else the
  // fill ends.
  void FillAndGoOn(bool more);
  // Ends the fill: the live tail's cursor, the last row in sight.
  void FinishFill();
  // Makes `path` the document's day file and fills the list with its day at once.
  void ShowDayFileNow(const wxString& path);
  void SaveColumnWidths();
  void OnLiveTimer(wxTimerEvent& event);
  // Reads and shows today's new events within one step's share of work; a burst that
  // goes on is continued right after the events waiting now, not at the next tick.
  // True when an event was shown.
  bool ReadLiveEvents();
  // The next step of a burst, started by ReadLiveEvents on a timer of its own, so that
  // input and drawing waiting by then come first.
  void ContinueLiveBurst(wxTimerEvent& event);
  void OnFont(wxCommandEvent& event);
  // The swipe check of a day (DlgUserEvent), modal.
  void OnUserEvent(wxCommandEvent& event);
  // Saves the list as a workbook or a text file the operator names.
  void OnSaveList(wxCommandEvent& event);
  void OnUpdateSaveList(wxUpdateUIEvent& event);
  // Asks for a range of days and converts each day's file to text.
  void OnConvertToText(wxCommandEvent& event);
  void OnUpdateConvertToText(wxUpdateUIEvent& event);
  // The in/out door report's set-up (CDlgDoorMonitor), modal.
  void OnDoorMonitor(wxCommandEvent& event);
  // Prints the list with the print dialog; a search list is not printed. A monthly
  // view prints every open monthly view: only the first shows the dialog, and when it
  // is cancelled nothing more is printed.
  void OnPrintList(wxCommandEvent& event);
  // Prints the list without the dialog.
  void OnPrintDirect(wxCommandEvent& event);
  void OnPrintPreview(wxCommandEvent& event);
  // The print of the list as the print command makes it: on the program's printer
  // set-up, with the print dialog unless `direct` or a batch print; a cancelled dialog
  // or a failed print sets m_bPrintCancelled.
  void PrintThisView(bool direct);
  // Recomputes every record of the daily report's day and shows the list anew.
  void OnRecalculate(wxCommandEvent& event);
  void OnUpdateRecalculate(wxUpdateUIEvent& event);
  // The door report's set-up and the time-clock conversion (which the main window
  // carries out): for an operator of the level of the view's commands, in the one-day
  // and the search lists.
  void OnUpdateOneDayCommand(wxUpdateUIEvent& event);
  // The parking time is never available while an event view is active.
  void OnUpdateCarStay(wxUpdateUIEvent& event);
  // The status bar's clock: the local time.
  void OnUpdateClockPane(wxUpdateUIEvent& event);
  // The report options dialog; on OK the monthly, statistics and insurance windows
  // close (the operator opens them again with the new options) and any other report
  // is filled anew with them.
  void OnOptions(wxCommandEvent& event);
  // The neighbouring day or user in another window.
  void OnPrevUser(wxCommandEvent& event);
  void OnNextUser(wxCommandEvent& event);
  void OnUpdateNeighbour(wxUpdateUIEvent& event);
  // In an event list sorted by user within the user range, takes the row out of the
  // list (not out of the day's events); rows added later follow the remaining ones.
  void OnRightDoubleClick(wxMouseEvent& event);
  // In the daily attendance list, edits the row's attendance record and, when it was
  // written, shows the row anew from it; other lists open the row's user or picture.
  void OnLeftDoubleClick(wxMouseEvent& event);
  // The list is about to show rows `from` to `to`: they are made together, in one name
  // round.
  void OnCacheHint(wxListEvent& event);
  // Rewrites the daily row `row` from its user's stored record of the day, with the
  // image of a row refreshed after an edit (until the list is filled again).
  void RefreshDailyRow(long row);

  CMsgFrame* m_frame = nullptr;
  EventListCtrl* m_list = nullptr;
  EventRowTable m_rows;
  EventDecoderSettings m_settings;
  std::unique_ptr<CEventDecoder> m_decoder;
  std::unique_ptr<ReportFill> m_fill;
  wxTimer m_liveTimer;
  // Today's reading, kept between ticks (made again when the fill moves the cursor or
  // the day changes); the messages of its reading, shown without holding it; the
  // timer of a burst's next step, and whether such steps showed events since the last
  // tick.
  std::unique_ptr<LiveTail> m_liveTail;
  LiveNotices m_liveNotices;
  wxTimer m_liveBurstTimer;
  bool m_liveShownBetweenTicks = false;
  bool m_liveReading = false;
  // A step of the fill is under way (a box of a failed read may wait inside it).
  bool m_fillStepping = false;
  // The document was to close while this view read: it closes once the reading ends.
  bool m_closeAfterReading = false;
  // Starts the next slice of a fill through the event loop's own turn.
  wxTimer m_fillTimer;
  bool m_bInitialised = false;
  // The print preview's window: it reads this view's rows, so it closes with the view.
  wxWeakRef<wxFrame> m_preview;

  wxDECLARE_DYNAMIC_CLASS(CMsgView);
  wxDECLARE_EVENT_TABLE();
};

}  // namespace vigil
