#include "eventlog/ui/msg_view.h"

#include "datastore/client_record_store.h"
#include "eventlog/report/duty_day_entry.h"
#include "eventlog/report/daily_row.h"
#include "eventlog/report/list_columns.h"
#include "eventlog/report/convert/day_text_convert.h"
#include "eventlog/report/convert/ui/text_convert_dialog.h"
#include "eventlog/report/dialogs/ui/door_monitor_dialog.h"
#include "eventlog/report/report_fill.h"
#include "eventlog/report/report_range.h"
#include "eventlog/report/save/ui/save_list_command.h"
#include "eventlog/report/ui/daily_row_edit.h"
#include "eventlog/report/ui/event_row_open.h"
#include "eventlog/report/ui/msg_view_sel.h"
#include "eventlog/report/ui/swipe_check_dialog.h"
#include "eventlog/report/ui/view_navigation.h"
#include "eventlog/report/ui/view_printing.h"
#include "eventlog/ui/daily_status_images.h"
#include "eventlog/ui/event_list_ctrl.h"
#include "eventlog/ui/event_view_context.h"
#include "eventlog/ui/event_view_menu.h"
#include "eventlog/ui/list_font.h"
#include "eventlog/ui/msg_doc.h"
#include "eventlog/ui/msg_frame.h"
#include "eventlog/view/column_widths.h"
#include "eventlog/view/event_columns.h"
#include "eventlog/view/idle_logout.h"
#include "eventlog/view/live_tail.h"
#include "eventlog/view/report_options_profile.h"
#include "platform/message_box.h"
#include "platform/nested_wait.h"
#include "platform/profile.h"
#include "platform/system_error.h"
#include "platform/utf16_field.h"
#include "shell/frame/command_ids.h"
#include "shell/shell_globals.h"
#include "widgets/keep_drawn.h"

#include <wx/app.h>
#include <wx/cursor.h>
#include <wx/filename.h>
#include <wx/fontdlg.h>
#include <wx/modalhook.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace vigil {

namespace {

constexpr int kFontCommand = 33016;
constexpr int kUserEventCommand = 33096;
constexpr int kSaveListCommand = 33030;
constexpr int kConvertToTextCommand = 33034;
constexpr int kDoorMonitorCommand = 33061;
// The byte of the operation access table that the operator's level must reach for
// saving, converting and the door report's set-up.
constexpr int kViewCommandAccessByte = 28;
constexpr int kOptionsCommand = 33026;
constexpr int kPrevCommand = 33027;
constexpr int kNextCommand = 33028;
constexpr int kOneDayViewType = 0;
constexpr int kDailyViewType = 1;
constexpr int kMonthlyViewType = 2;
constexpr int kMultiDayViewType = 4;
constexpr int kSearchViewType = 5;
constexpr int kLiveTimerId = 1;
constexpr int kLiveTimerMs = 200;
constexpr int kLiveBurstTimerId = 2;
// The work of one step of today's reading; a burst beyond it goes on in the next step,
// queued behind the input and drawing waiting by then.
constexpr std::chrono::milliseconds kLiveWorkPerTick{50};
// While a list fills, the event loop gets its turn at least this often: each slice works
// batches of records or users until its time is up. The next slice starts from a timer,
// which the toolkit runs after drawing and input (a queued call would run again before
// them, in the same turn).
constexpr std::chrono::milliseconds kFillSlice{40};
constexpr size_t kFillBatch = 64;
// The records or users worked as the window opens, so that it shows its first rows at
// once; the rest follows in slices.
constexpr size_t kFirstFillBatch = 2000;
constexpr int kFillTimerId = 3;

wxMDIParentFrame* ParentFrame() {
  const EventViewContext& context = GetEventViewContext();
  if (context.parentFrame) return context.parentFrame();
  return wxDynamicCast(wxTheApp->GetTopWindow(), wxMDIParentFrame);
}

int ListFormat(ColumnAlign align) {
  switch (align) {
    case ColumnAlign::Centre: return wxLIST_FORMAT_CENTRE;
    case ColumnAlign::Right: return wxLIST_FORMAT_RIGHT;
    default: return wxLIST_FORMAT_LEFT;
  }
}

// While today's reading works through a burst, the list is drawn once at its end; a
// dialog that a live action opens (an alarm confirmation) waits with the rows read
// before it on the list, the last one in view.
class ShowRowsBeforeDialogs : public wxModalDialogHook {
 public:
  explicit ShowRowsBeforeDialogs(EventListCtrl& list) : m_list(list) { Register(); }

 protected:
  int Enter(wxDialog*) override {
    m_list.ShowLastRow();
    return wxID_NONE;
  }

 private:
  EventListCtrl& m_list;
};

bool OperatorHasLevel(int accessByte) {
  const EventViewContext& context = GetEventViewContext();
  return !context.operatorHasLevel || context.operatorHasLevel(accessByte);
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CMsgView, wxView);

wxBEGIN_EVENT_TABLE(CMsgView, wxView)
  EVT_MENU(kFontCommand, CMsgView::OnFont)
  EVT_MENU(kUserEventCommand, CMsgView::OnUserEvent)
  EVT_MENU(kSaveListCommand, CMsgView::OnSaveList)
  EVT_UPDATE_UI(kSaveListCommand, CMsgView::OnUpdateSaveList)
  EVT_MENU(kConvertToTextCommand, CMsgView::OnConvertToText)
  EVT_UPDATE_UI(kConvertToTextCommand, CMsgView::OnUpdateConvertToText)
  EVT_MENU(kDoorMonitorCommand, CMsgView::OnDoorMonitor)
  EVT_UPDATE_UI(kDoorMonitorCommand, CMsgView::OnUpdateOneDayCommand)
  EVT_UPDATE_UI(ID_TIME_CLOCK_CONVERT, CMsgView::OnUpdateOneDayCommand)
  EVT_MENU(ID_PRINT, CMsgView::OnPrintList)
  EVT_MENU(ID_FILE_PRINT_DIRECT, CMsgView::OnPrintDirect)
  EVT_MENU(ID_FILE_PRINT_PREVIEW, CMsgView::OnPrintPreview)
  EVT_MENU(ID_REPORT_RECALCULATE, CMsgView::OnRecalculate)
  EVT_UPDATE_UI(ID_REPORT_RECALCULATE, CMsgView::OnUpdateRecalculate)
  EVT_UPDATE_UI(ID_SET_PARKING_TIME, CMsgView::OnUpdateCarStay)
  EVT_UPDATE_UI(ID_INDICATOR_CLOCK, CMsgView::OnUpdateClockPane)
  EVT_MENU(kOptionsCommand, CMsgView::OnOptions)
  EVT_MENU(kPrevCommand, CMsgView::OnPrevUser)
  EVT_MENU(kNextCommand, CMsgView::OnNextUser)
  EVT_UPDATE_UI(kPrevCommand, CMsgView::OnUpdateNeighbour)
  EVT_UPDATE_UI(kNextCommand, CMsgView::OnUpdateNeighbour)
wxEND_EVENT_TABLE()

CMsgView::CMsgView() : m_liveTimer(this, kLiveTimerId), m_liveBurstTimer(this, kLiveBurstTimerId),
      m_fillTimer(this, kFillTimerId) {
  Bind(wxEVT_TIMER, &CMsgView::OnLiveTimer, this, kLiveTimerId);
  Bind(wxEVT_TIMER, &CMsgView::ContinueLiveBurst, this, kLiveBurstTimerId);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { FillSome(); }, kFillTimerId);
}

CMsgView::~CMsgView() {
  m_liveTimer.Stop();
  m_liveBurstTimer.Stop();
  m_fillTimer.Stop();
  if (m_preview) m_preview->Destroy();
  m_rows.WatchOrder(nullptr);
  // The rows go before their decoder, which would otherwise make the texts of every row
  // not yet shown for a table about to go too.
  m_fill.reset();
  m_rows.Clear();
  m_decoder.reset();
}

CMsgDoc* CMsgView::Document() const { return wxDynamicCast(GetDocument(), CMsgDoc); }

bool CMsgView::OnCreate(wxDocument* doc, long flags) {
  if (!wxView::OnCreate(doc, flags)) return false;
  wxMDIParentFrame* parent = ParentFrame();
  if (!parent) return false;
  m_frame = new CMsgFrame(doc, this, parent);
  m_frame->SetMenuBar(BuildEventViewMenuBar());
  m_list = new EventListCtrl(m_frame, m_rows);
  // The list's selection and focus follow the rows that a sort moves.
  m_rows.WatchOrder(m_list);
  m_list->Bind(wxEVT_RIGHT_DCLICK, &CMsgView::OnRightDoubleClick, this);
  m_list->Bind(wxEVT_LEFT_DCLICK, &CMsgView::OnLeftDoubleClick, this);
  m_list->Bind(wxEVT_LIST_CACHE_HINT, &CMsgView::OnCacheHint, this);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_list, 1, wxEXPAND);
  m_frame->SetSizer(sizer);
  SetFrame(m_frame);
  return true;
}

int CMsgView::GetColumnCount() const { return m_list ? m_list->GetColumnCount() : 0; }

void CMsgView::OnInitialUpdate() {
  if (m_bInitialised || !m_list) return;
  m_bInitialised = true;
  m_bInitialising = 1;
  CMsgDoc* doc = Document();
  const EventViewContext& context = GetEventViewContext();
  ApplyListFont();
  Profile& profile = AppProfile();
  m_bNodeDetail = profile.GetProfileInt("Settings", "NodeDetail", 0);
  m_bTagUidNormal = profile.GetProfileInt("Settings", "TagUIDNormal", 1);
  m_list->SetColourByItemData(doc->m_nViewType != 6);

  // The server's count, its duty type, the card-number form and the data folder are read
  // at each row: they change under an open list (a reconnect, the system parameters).
  m_settings.maxUsers = [] {
    const EventViewContext& current = GetEventViewContext();
    return current.store ? int(current.store->m_nMaxUsers) : 0;
  };
  m_settings.serverDutyType = [] { return ServerDutyType(GetEventViewContext()); };
  m_settings.nodeDetail = m_bNodeDetail != 0;
  m_settings.tagUidNormal = m_bTagUidNormal != 0;
  m_settings.abaNum = [] { return g_abaNum != 0; };
  m_settings.dataFolder = [] { return AppProfile().GetProfileString("Files", "Path"); };
  if (context.lookup)
    m_decoder = std::make_unique<CEventDecoder>(m_eventRecord, m_rows, *context.lookup, m_settings,
                                                doc->m_state, context.live);

  CreateColumns();
  FillReport();
  if (doc->m_nViewType == 0) {
    m_liveTimer.Start(kLiveTimerMs);
    m_nLiveTimer = kLiveTimerId;
  }
  m_bInitialising = 0;
  // Only the daily attendance list shows the status of each user's record.
  if (doc->m_nViewType == kDailyViewType) m_list->SetRowImages(MakeDailyStatusImages());
  m_frame->ActivateFrame(-1);
}

void CMsgView::ApplyListFont() {
  if (!ListFontLoaded()) {
    ListFontRecord record = RecordFromFont(m_list->GetFont());
    ReadListFontFile(ListFontPath(), record);
    SetSharedListFont(record);
  }
  m_list->SetFont(FontFromRecord(SharedListFont()));
}

void CMsgView::CreateColumns() {
  CMsgDoc* doc = Document();
  const wxString key = ColumnWidthKey(doc->m_nViewType);
  const ColumnWidths widths =
      ParseColumnWidths(key, AppProfile().GetProfileString("ColumnWidth", key));
  const std::vector<ColumnDef> columns = ListColumns(doc->m_nViewType, ServerDutyType(GetEventViewContext()),
                                                     AppProfile(), doc->m_attendance.leave);
  for (size_t i = 0; i < columns.size() && i < widths.size(); ++i)
    m_list->AppendColumn(columns[i].title, static_cast<wxListColumnFormat>(ListFormat(columns[i].align)),
                         widths[i]);
}

void CMsgView::FillReport() {
  CMsgDoc* doc = Document();
  const EventViewContext& context = GetEventViewContext();
  m_fillTimer.Stop();
  m_fill.reset();
  m_bFilled = 0;
  m_eventCursor = 0;
  // A new fill starts a new reading after it, with the indexes it passes over (not
  // under a reading that a dialog of its decoder holds open).
  if (!m_liveReading) m_liveTail.reset();
  m_fillPassedOver.Clear();
  if (!context.store || !context.lookup) {
    m_rows.Clear();
    m_list->SyncRowCount();
    m_bFilled = 1;
    return;
  }
  doc->ReloadReportOptions();
  Profile& profile = AppProfile();
  ReportSources sources = StoreReportSources(*context.store, context.lookup, profile, ServerDutyType(context));
  sources.cardAsOneNumber = g_abaNum != 0;
  // A fill started by the recalculation recomputes every record of the files it
  // processes, in whichever batch it reaches them.
  const bool recalculate = m_bRecalculate != 0;
  sources.processDutyDayFile = [doc, recalculate](const wxString& path) {
    return doc->ProcessDutyDayFile(path, recalculate);
  };
  sources.reportError = [](const wxString& message) { AfxMessageBox(message, MB_ICONERROR); };
  ReportJob job;
  job.viewType = doc->m_nViewType;
  job.path = doc->GetFilename();
  job.day = {doc->m_nYear, doc->m_nMonth, doc->m_nDay};
  job.range = doc->m_range;
  job.state = &doc->m_state;
  job.tables = &doc->m_attendance;
  m_fill = std::make_unique<ReportFill>(sources, job, m_rows, m_decoder.get(), m_eventRecord);
  // The list answers while it fills; the wait cursor over it says that rows are still
  // coming.
  m_list->SetCursor(wxCursor(wxCURSOR_WAIT));
  m_list->SyncRowCount();
  FillAndGoOn(StepFill(kFirstFillBatch));
}

void CMsgView::FillSome() {
  if (!m_fill || !m_list) return;
  const auto end = std::chrono::steady_clock::now() + kFillSlice;
  bool more = true;
  while (more && std::chrono::steady_clock::now() < end) more = StepFill(kFillBatch);
  FillAndGoOn(more);
}

void CMsgView::FillAndGoOn(bool more) {
  m_list->SyncRowCount();
  if (more) {
    m_fillTimer.StartOnce(1);
    return;
  }
  FinishFill();
}

void CMsgView::FinishFill() {
  m_eventCursor = m_fill->Cursor();
  m_fillPassedOver = m_fill->PassedOver();
  m_fill.reset();
  if (m_list->GetItemCount() > 0) m_list->EnsureVisible(m_list->GetItemCount() - 1);
  m_list->SetCursor(wxNullCursor);
  m_bFilled = 1;
}

void CMsgView::OnLiveTimer(wxTimerEvent&) { LiveTailTimerProc(); }

void CMsgView::LiveTailTimerProc() {
  // While a dialog of this view's own reading waits, the view does not tick, as when the
  // reading began in a tick, which stops the timer: a reading of a burst goes on between
  // ticks, with the timer running.
  if (m_liveReading) return;
  CMsgDoc* doc = Document();
  const wxPoint mouse = wxGetMousePosition();
  IdleMouseCheck(mouse.x, mouse.y);
  bool newEvent = false;
  if (doc && doc->m_nViewType == 0 && doc->IsToday()) {
    m_liveTimer.Stop();
    m_nLiveTimer = 0;
    newEvent = ReadLiveEvents();
    m_liveTimer.Start(kLiveTimerMs);
    m_nLiveTimer = kLiveTimerId;
    // The list's own messages wait for the operator while the timer runs.
    m_liveNotices.ShowLater(*this);
  } else {
    // A day that is no longer today is not read on: its reading (and the users it
    // holds for a burst) ends.
    if (!m_liveReading) m_liveTail.reset();
  }
  newEvent = newEvent || m_liveShownBetweenTicks;
  m_liveShownBetweenTicks = false;
  const MainWindowActions actions = IdleTickEnd(newEvent);
  auto* main = wxDynamicCast(wxTheApp->GetTopWindow(), wxTopLevelWindow);
  if (main && actions.restore) main->Iconize(false);
  // The minimise logs the operator out: not under a dialog or another wait, whose code
  // goes on with the operator's rights once it returns.
  if (main && actions.minimise)
    WhenNoWaitIsUnderWay([main = wxWeakRef<wxTopLevelWindow>(main)] {
      if (main) main->Iconize(true);
    });
}

bool CMsgView::ReadLiveEvents() {
  CMsgDoc* doc = Document();
  const EventViewContext& context = GetEventViewContext();
  // A dialog that the decoder opens runs the event loop: a queued step of the burst
  // must not read inside the step that opened it.
  if (!m_bFilled || !m_decoder || !context.store || !m_list || m_liveReading) return false;
  m_liveReading = true;
  const LiveTailDay day{doc->m_nYear, doc->m_nMonth, doc->m_nDay};
  // The fill leaves its cursor in m_eventCursor; a new fill or day starts a new reading.
  // The day files' folder is read at each tick: one that the project moved is read from
  // the view's cursor on.
  const bool folderMoved = context.store->m_bDbMode == 0 && m_liveTail &&
                           m_liveTail->EventFolder() != AppProfile().GetProfileString("Files", "Server");
  if (!m_liveTail || folderMoved || m_liveTail->Cursor() != m_eventCursor || m_liveTail->Day().year != day.year ||
      m_liveTail->Day().month != day.month || m_liveTail->Day().day != day.day) {
    m_liveTail = std::make_unique<LiveTail>(context.store->m_bDbMode, m_eventRecord, day, m_eventCursor,
                                            context.lookup, m_fillPassedOver);
    m_fillPassedOver.Clear();
  }
  // Every record that has arrived is shown, a burst too, a bounded share of work at a
  // time so the window keeps answering.
  LiveTailBudget budget;
  budget.work = kLiveWorkPerTick;
  // A day shown in several windows sounds, mails and exports each event once: the live
  // actions are its first window's.
  const bool actions = doc->GetFirstView() == this;
  LiveTailStep step;
  {
    const LiveNotices::Capture capture(m_liveNotices);
    const ShowRowsBeforeDialogs rowsBeforeDialogs(*m_list);
    step = m_liveTail->Drain(context.store->m_odbc,
                             [this, doc, &context, actions](uint64_t recIndex) {
                               m_decoder->DecodeEvent(recIndex, recIndex, actions);
                               if (actions && context.liveRecord)
                                 context.liveRecord(m_eventRecord, doc->m_nYear, doc->m_nMonth, doc->m_nDay);
                             },
                             budget);
  }
  m_liveReading = false;
  CloseIfAskedWhileReading();
  m_eventCursor = m_liveTail->Cursor();
  if (!step.notice.empty())
    m_liveNotices.Add(step.notice, m_liveTail->Failing() ? MB_OK | MB_ICONWARNING : MB_OK | MB_ICONINFORMATION);
  if (step.more && !m_liveBurstTimer.IsRunning()) m_liveBurstTimer.StartOnce(1);
  if (step.decoded == 0) return false;
  // The list is drawn once for all the rows of the step, by the paint after it, with
  // the newest rows' texts as the burst goes on.
  m_list->ShowLastRow();
  RestartLogoutCountdown();
  return true;
}

bool CMsgView::StepFill(size_t units) {
  m_fillStepping = true;
  const bool more = m_fill->Step(units);
  m_fillStepping = false;
  CloseIfAskedWhileReading();
  return more;
}

void CMsgView::CloseIfAskedWhileReading() {
  if (!m_closeAfterReading) return;
  m_closeAfterReading = false;
  // Not under the call that is still reading: from the event loop, once it returns.
  CallAfter([this] {
    if (wxDocument* open = GetDocument()) CloseDocumentWhenNotReading(*open);
  });
}

void CMsgView::CloseDocumentWhenNotReading(wxDocument& doc) {
  for (wxView* view : doc.GetViewsVector())
    if (auto* list = wxDynamicCast(view, CMsgView); list && (list->m_liveReading || list->m_fillStepping)) {
      list->m_closeAfterReading = true;
      return;
    }
  doc.GetDocumentManager()->CloseDocument(&doc, true);
}

void CMsgView::ContinueLiveBurst(wxTimerEvent&) {
  CMsgDoc* doc = Document();
  if (!doc || doc->m_nViewType != 0 || !doc->IsToday()) {
    if (!m_liveReading) m_liveTail.reset();
    return;
  }
  if (ReadLiveEvents()) m_liveShownBetweenTicks = true;
  m_liveNotices.ShowLater(*this);
}

void CMsgView::SaveColumnWidths() {
  // An empty list stores nothing: the widths stored before stay for the next list of
  // its kind.
  if (!m_list || m_list->GetItemCount() == 0) return;
  ColumnWidths widths{};
  for (int i = 0; i < kStoredColumnWidths && i < m_list->GetColumnCount(); ++i)
    widths[static_cast<size_t>(i)] = m_list->GetColumnWidth(i);
  const wxString key = ColumnWidthKey(Document() ? Document()->m_nViewType : -1);
  if (!key.empty()) AppProfile().WriteProfileString("ColumnWidth", key, FormatColumnWidths(widths));
}

bool CMsgView::OnClose(bool deleteWindow) {
  if (!wxView::OnClose(deleteWindow)) return false;
  m_fillTimer.Stop();
  m_fill.reset();
  m_liveTimer.Stop();
  m_liveBurstTimer.Stop();
  m_nLiveTimer = 0;
  m_liveTail.reset();
  if (m_preview) m_preview->Destroy();
  if (m_bInitialised) SaveColumnWidths();
  m_rows.WatchOrder(nullptr);
  if (m_list) m_list->Detach();
  if (deleteWindow && m_frame) {
    m_frame->Destroy();
    SetFrame(nullptr);
    m_frame = nullptr;
    m_list = nullptr;
  }
  return true;
}

void CMsgView::OnFont(wxCommandEvent&) {
  wxFontData data;
  data.SetInitialFont(FontFromRecord(SharedListFont()));
  data.EnableEffects(true);
  wxFontDialog dialog(m_frame, data);
  if (dialog.ShowModal() != wxID_OK) return;
  const ListFontRecord record = RecordFromFont(dialog.GetFontData().GetChosenFont());
  SetSharedListFont(record);
  m_list->SetFont(FontFromRecord(record));
  if (m_list->GetItemCount() > 0) m_list->EnsureVisible(0);
  // The font stays for this run; a file that cannot be written is told, as the next
  // start will not have it.
  const wxString path = ListFontPath();
  if (!WriteListFontFile(path, record)) ShowSystemErrorMessage(errno, path);
}

void CMsgView::OnUserEvent(wxCommandEvent&) {
  const EventViewContext& context = GetEventViewContext();
  if (!context.store || !context.lookup) return;
  SwipeCheckSources sources;
  sources.dbMode = context.store->m_bDbMode;
  sources.conn = &context.store->m_odbc;
  sources.lookup = context.lookup;
  // The department names as stored now: the user editor may have renamed them since
  // this list opened. A list that cannot be read is told by the store and shows empty
  // names.
  DepartmentNames first{}, second{};
  context.store->ReadDepartments(first);
  context.store->ReadSecondDepartments(second);
  for (const auto& name : first) sources.depNames.push_back(LoadU16Field(name));
  for (const auto& name : second) sources.dep2Names.push_back(LoadU16Field(name));
  sources.userFile = AppProfile().GetProfileString("Files", "UserCards");
  sources.eventFolder = AppProfile().GetProfileString("Files", "Server");
  sources.dataFolder = AppProfile().GetProfileString("Files", "Path");
  DlgUserEvent dialog(m_frame, AppProfile(), std::move(sources));
  dialog.ShowModal();
}

void CMsgView::OnSaveList(wxCommandEvent&) {
  CMsgDoc* doc = Document();
  const auto layout = ListSaveLayoutFor(doc->m_nViewType, wxFileName(doc->GetFilename()).GetName(),
                                        doc->m_range.start, doc->m_range.end);
  if (!layout) return;
  const wxString path =
      ChooseListSavePath(nullptr, layout->fileName, AppProfile().GetProfileString("Files", "Path"));
  if (path.empty()) return;
  // Every row's texts are made for the save: their users are read together.
  UserBatch users(GetEventViewContext().lookup);
  SaveShownList(path, *layout, *m_list);
}

void CMsgView::OnUpdateSaveList(wxUpdateUIEvent& event) {
  event.Enable(OperatorHasLevel(kViewCommandAccessByte) && Document()->m_nViewType != 2);
}

void CMsgView::ShowDayFileNow(const wxString& path) {
  CMsgDoc* doc = Document();
  doc->SetFilename(path, true);
  ParseDayFileTitle(wxFileName(path).GetName(), doc->m_nYear, doc->m_nMonth, doc->m_nDay);
  doc->SetTitle(wxFileName(path).GetName());
  FillReport();
  if (!m_fill) return;
  m_fillTimer.Stop();
  m_fill->Run();
  m_list->SyncRowCount();
  FinishFill();
}

bool CMsgView::ConvertDaysToText(const ReportDate& start, const ReportDate& end) {
  CMsgDoc* doc = Document();
  const int viewType = doc->m_nViewType;
  if (!IsConvertibleView(viewType)) return false;
  const wxString dayFolder = wxFileName(doc->GetFilename()).GetPath();
  const wxString dataFolder = AppProfile().GetProfileString("Files", "Path");
  UserBatch users(GetEventViewContext().lookup);
  for (const ReportDate& date : ConvertedDates(start, end)) {
    const wxString day = DayFileOfDate(viewType, dayFolder, date);
    if (!wxFileName::IsFileReadable(day)) continue;
    ShowDayFileNow(day);
    wxString error;
    if (!WriteConvertedDay(wxFileName(dataFolder, ConvertedFileName(viewType, date)).GetFullPath(), viewType,
                           ShownListContents(*m_list), error)) {
      AfxMessageBox(error, MB_ICONERROR);
      return false;
    }
  }
  return true;
}

void CMsgView::OnConvertToText(wxCommandEvent&) {
  CTextConvert dialog(nullptr, AppProfile());
  if (dialog.ShowModal() != wxID_OK) return;
  if (!ConvertDaysToText(dialog.Start(), dialog.End()) && !IsConvertibleView(Document()->m_nViewType))
    AfxMessageBox("Only one-day event lists and daily attendance lists are converted to text files: nothing was "
                  "written for this list.",
                  MB_ICONINFORMATION);
}

void CMsgView::OnUpdateConvertToText(wxUpdateUIEvent& event) {
  if (!OperatorHasLevel(kViewCommandAccessByte)) {
    event.Enable(false);
    return;
  }
  // The multi-day and search lists keep the command available, as the view handles it.
  const int type = Document()->m_nViewType;
  event.Enable(IsConvertibleView(type) || type == kMultiDayViewType || type == kSearchViewType);
}

void CMsgView::OnDoorMonitor(wxCommandEvent&) {
  const EventViewContext& context = GetEventViewContext();
  if (!context.store || !context.lookup) return;
  EventLookup* lookup = context.lookup;
  CDlgDoorMonitor dialog(
      m_frame, AppProfile(), [lookup](uint8_t area, uint8_t door) { return lookup->GetDoorName(area, door); },
      context.store->m_bHugeDoorGroupMode != 0);
  dialog.ShowModal();
}

void CMsgView::OnUpdateOneDayCommand(wxUpdateUIEvent& event) {
  if (!OperatorHasLevel(kViewCommandAccessByte)) {
    event.Enable(false);
    return;
  }
  // The command is the one-day list's; the search list keeps it available as well.
  const int type = Document()->m_nViewType;
  event.Enable(type == kOneDayViewType || type == kSearchViewType);
}

void CMsgView::OnUpdateCarStay(wxUpdateUIEvent& event) { event.Enable(false); }

void CMsgView::OnUpdateClockPane(wxUpdateUIEvent& event) {
  event.Enable(true);
  event.SetText(wxDateTime::Now().Format("%H:%M:%S"));
}

void CMsgView::PrintThisView(bool direct) {
  const PrintOutcome outcome = PrintViewOnSetUpPrinter(*this, !direct && !m_bBatchPrint);
  if (outcome == PrintOutcome::kCancelled || outcome == PrintOutcome::kFailed) m_bPrintCancelled = 1;
}

void CMsgView::OnPrintList(wxCommandEvent&) {
  CMsgDoc* doc = Document();
  if (!doc || doc->m_nViewType == kSearchViewType) return;
  if (doc->m_nViewType != kMonthlyViewType) {
    PrintThisView(false);
    return;
  }
  m_bPrintCancelled = 0;
  PrintThisView(false);
  if (m_bPrintCancelled) return;
  const EventViewContext& context = GetEventViewContext();
  if (context.setReportMode) context.setReportMode(doc->m_nViewType);
  // The other monthly views follow on the printer the dialog chose, without a dialog;
  // an empty one prints nothing and the rest still print. A failed print (reported)
  // ends the batch.
  for (wxDocument* open : doc->GetDocumentManager()->GetDocumentsVector()) {
    const auto* monthly = wxDynamicCast(open, CMsgDoc);
    if (!monthly || open->GetDocumentTemplate() != doc->GetDocumentTemplate() ||
        monthly->m_nViewType != kMonthlyViewType)
      continue;
    auto* view = wxDynamicCast(open->GetFirstView(), CMsgView);
    if (!view || view == this) continue;
    view->m_bPrintCancelled = 0;
    view->m_bBatchPrint = 1;
    view->PrintThisView(false);
    view->m_bBatchPrint = 0;
    if (view->m_bPrintCancelled) return;
  }
}

void CMsgView::OnPrintDirect(wxCommandEvent&) { PrintThisView(true); }

void CMsgView::OnPrintPreview(wxCommandEvent&) {
  if (m_preview) m_preview->Destroy();
  m_preview = PreviewView(*this);
}

void CMsgView::OnRecalculate(wxCommandEvent&) {
  // Only the daily report has a day's records to recompute.
  if (!Document() || Document()->m_nViewType != kDailyViewType) return;
  m_bRecalculate = 1;
  FillReport();
  m_bRecalculate = 0;
}

void CMsgView::OnUpdateRecalculate(wxUpdateUIEvent& event) {
  event.Enable(Document() && Document()->m_nViewType == kDailyViewType);
}

void CMsgView::OnPrevUser(wxCommandEvent&) { OpenNeighbour(*this, -1); }

void CMsgView::OnNextUser(wxCommandEvent&) { OpenNeighbour(*this, +1); }

void CMsgView::OnUpdateNeighbour(wxUpdateUIEvent& event) {
  event.Enable(Document() && CanOpenNeighbour(Document()->m_nViewType));
}

void CMsgView::OnRightDoubleClick(wxMouseEvent& event) {
  event.Skip();
  CMsgDoc* doc = Document();
  if (!doc || (doc->m_nViewType != 0 && doc->m_nViewType != 4)) return;
  if (!doc->m_state.options.CardOnly || !doc->m_state.options.CardSort) return;
  // Any column of a row counts as that row.
  int flags = 0;
  const long row = m_list->HitTest(wxPoint(2, event.GetPosition().y), flags);
  if (row < 0 || size_t(row) >= m_rows.Count()) return;
  // The table's row count is where the next decoded row goes, so it follows the list.
  m_rows.DeleteRow(size_t(row));
  m_list->SyncRowCount();
  m_list->Refresh();
}

void CMsgView::OnCacheHint(wxListEvent& event) {
  // Rows not yet made while busy work holds the window are made later (the list shows
  // them blank meanwhile).
  if (widgets::IsBusy()) return;
  const NameRound names(GetEventViewContext().lookup);
  const long count = long(m_rows.Count());
  for (long item = std::max(0L, event.GetCacheFrom()); item <= event.GetCacheTo() && item < count; ++item)
    m_rows.ItemData(size_t(item));
}

void CMsgView::OnLeftDoubleClick(wxMouseEvent& event) {
  event.Skip();
  CMsgDoc* doc = Document();
  if (!doc || !m_bFilled) return;
  const int type = doc->m_nViewType;
  if (type != 0 && type != 1 && type != 4) return;
  int flags = 0;
  const long row = m_list->HitTest(event.GetPosition(), flags);
  if (row < 0 || !(flags & wxLIST_HITTEST_ONITEM)) return;
  if (type == 1) {
    if (EditDailyRow(*this, row)) RefreshDailyRow(row);
  } else {
    OpenEventRow(*this, row);
  }
}

void CMsgView::RefreshDailyRow(long row) {
  CMsgDoc* doc = Document();
  const EventViewContext& context = GetEventViewContext();
  if (!doc || !context.store || row < 0 || size_t(row) >= m_rows.Count()) return;
  long address = 0;
  if (!m_rows.Text(size_t(row), 0).ToLong(&address)) return;
  DutyDayRecord rec{};
  wxString error;
  if (!ReadDutyDayEntry(doc->GetFilename(), int(address), context.store->m_nMaxUsers, rec, error)) {
    AfxMessageBox(error, MB_ICONERROR);
    return;
  }
  EventRow shown = m_rows.Row(size_t(row));
  const DailyRowUpdate update = RefreshDailyRowTexts(shown.Text(0), shown.Text(1), shown.Text(2), rec,
                                                     doc->m_attendance.leave, ServerDutyType(context));
  shown.image = update.image;
  for (const auto& [column, text] : update.columns) shown.SetText(int(column), text);
  m_rows.ReplaceRow(size_t(row), shown);
  m_list->RefreshItem(row);
}

void CMsgView::OnOptions(wxCommandEvent&) {
  CMsgDoc* doc = Document();
  const EventViewContext& context = GetEventViewContext();
  if (!doc || !context.store) return;
  // The dialog shows the options of this report, which another window may have changed
  // in the profile since (a neighbouring day or user writes its own).
  if (!SaveReportOptions(AppProfile(), doc->m_state.options) || !SaveReportRange(AppProfile(), doc->m_range)) {
    AfxMessageBox(wxString::Format("Cannot write %s", AppProfile().Path()), MB_ICONERROR);
    return;
  }
  if (!RunReportOptionsDialog(AppProfile(), *context.store)) return;
  wxDocManager* manager = doc->GetDocumentManager();
  wxDocTemplate* docTemplate = doc->GetDocumentTemplate();
  bool closedThis = false;
  for (wxDocument* open : manager->GetDocumentsVector()) {
    auto* report = wxDynamicCast(open, CMsgDoc);
    if (!report || open->GetDocumentTemplate() != docTemplate) continue;
    const int type = report->m_nViewType;
    if (type != 2 && type != 3 && type != 7) continue;
    closedThis = closedThis || report == doc;
    manager->CloseDocument(report, true);
  }
  if (closedThis) return;
  Profile& profile = AppProfile();
  LoadReportOptions(profile, doc->m_state.options);
  doc->m_range = LoadReportRange(profile);
  if (doc->m_nViewType == 0) {
    // A one-day list follows the start date.
    doc->m_nYear = profile.GetProfileInt("Settings", "YearStr", doc->m_nYear);
    doc->m_nMonth = profile.GetProfileInt("Settings", "MonthStr", doc->m_nMonth);
    doc->m_nDay = profile.GetProfileInt("Settings", "DayStr", doc->m_nDay);
    const wxString path = profile.GetProfileString("Files", "Server") +
                          wxString::Format("%04d%02d%02d.msg", doc->m_nYear, doc->m_nMonth, doc->m_nDay);
    doc->SetFilename(path, false);
    manager->AddFileToHistory(path);
  }
  doc->SetTitle(wxFileName(doc->GetFilename()).GetName());
  doc->MarkSimilarNames();
  FillReport();
}

}  // namespace vigil
