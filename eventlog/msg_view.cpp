/*
 * Runs an event window from creation to close: it builds the frame and list, loads font and
 * columns, fills a one-day list in batches and then follows new events on a timer. Rows go from
 * the shared record buffer through the decoder into m_rows, and the list shows them after
 * SyncRowCount. The fill hands its cursor to the live tail, which waits for m_bFilled, so the two
 * do not read the day at the same time. Font and column widths outlast the window through the font
 * file and the profile.
 */
#include "eventlog/msg_view.h"

#include "datastore/client_record_store.h"
#include "eventlog/column_widths.h"
#include "eventlog/day_fill.h"
#include "eventlog/event_columns.h"
#include "eventlog/event_list_ctrl.h"
#include "eventlog/event_view_context.h"
#include "eventlog/idle_logout.h"
#include "eventlog/list_font.h"
#include "eventlog/live_tail.h"
#include "eventlog/msg_doc.h"
#include "eventlog/msg_frame.h"
#include "platform/profile.h"
#include "shell/shell_globals.h"

#include <wx/app.h>
#include <wx/fontdlg.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <chrono>

namespace vigil {

namespace {

constexpr int kFontCommand = 33016;
constexpr int kLiveTimerId = 1;
// The timer is started again only after a tick's work, so a burst that uses the full 50 ms takes
// about 50 of every 250 ms.
constexpr int kLiveTimerMs = 200;
// The share of a live tick spent decoding new events; a burst beyond it waits for the
// next tick.
constexpr std::chrono::milliseconds kLiveWorkPerTick{50};
// Records decoded per turn of the event loop while a list fills.
constexpr size_t kFillBatch = 2000;

// Prefers the frame the context supplies. The fallback gives null when the top window is not an
// MDI parent, and OnCreate then fails.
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

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CMsgView, wxView);

wxBEGIN_EVENT_TABLE(CMsgView, wxView)
  EVT_MENU(kFontCommand, CMsgView::OnFont)
wxEND_EVENT_TABLE()

CMsgView::CMsgView() : m_liveTimer(this, kLiveTimerId) {
  Bind(wxEVT_TIMER, &CMsgView::OnLiveTimer, this, kLiveTimerId);
}

CMsgView::~CMsgView() { m_liveTimer.Stop(); }

CMsgDoc* CMsgView::Document() const { return wxDynamicCast(GetDocument(), CMsgDoc); }

bool CMsgView::OnCreate(wxDocument* doc, long flags) {
  if (!wxView::OnCreate(doc, flags)) return false;
  wxMDIParentFrame* parent = ParentFrame();
  if (!parent) return false;
  m_frame = new CMsgFrame(doc, this, parent);
  m_list = new EventListCtrl(m_frame, m_rows);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_list, 1, wxEXPAND);
  m_frame->SetSizer(sizer);
  SetFrame(m_frame);
  return true;
}

int CMsgView::GetColumnCount() const { return m_list ? m_list->GetColumnCount() : 0; }

void CMsgView::OnInitialUpdate() {
  // Set up once only; a second call would append the columns again. The flag also tells OnClose
  // that there are column widths worth saving.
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

  m_settings.maxUsers = context.store ? context.store->m_nMaxUsers : 0;
  m_settings.serverDutyType = context.serverDutyType;
  m_settings.nodeDetail = m_bNodeDetail != 0;
  m_settings.tagUidNormal = m_bTagUidNormal != 0;
  m_settings.abaNum = g_abaNum != 0;
  m_settings.dataFolder = profile.GetProfileString("Files", "Path");
  // The settings must be complete before this point, as the decoder is built from them. Without a
  // lookup there is no decoder: the list stays empty, and the live ticks do only their idle work.
  if (context.lookup)
    m_decoder = std::make_unique<CEventDecoder>(m_eventRecord, m_rows, *context.lookup, m_settings,
                                                doc->m_state, context.live);

  CreateColumns();
  FillReport();
  // The first ticks may come while the list is still filling; they read no events until m_bFilled
  // is set.
  if (doc->m_nViewType == 0) {
    m_liveTimer.Start(kLiveTimerMs);
    m_nLiveTimer = kLiveTimerId;
  }
  m_bInitialising = 0;
  m_frame->ActivateFrame(-1);
}

// The font is shared between the lists. If none is loaded yet, the record starts as the control's
// own font, and whatever it holds after the file is read becomes the shared one.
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
  const std::vector<ColumnDef> columns =
      EventColumns(doc->m_nViewType, GetEventViewContext().serverDutyType, AppProfile());
  // Stops at the shorter of the two lists, so a column without a width entry is not shown.
  for (size_t i = 0; i < columns.size() && i < widths.size(); ++i)
    m_list->AppendColumn(columns[i].title, static_cast<wxListColumnFormat>(ListFormat(columns[i].align)),
                         widths[i]);
}

// Starts the list again from nothing: rows, decoder counters and the filled flag are reset
// together, and the control is synced to the empty table before any new row is added.
void CMsgView::FillReport() {
  CMsgDoc* doc = Document();
  const EventViewContext& context = GetEventViewContext();
  m_rows.Clear();
  m_bFilled = 0;
  if (m_decoder) {
    m_decoder->m_nRowCount = m_decoder->m_nRunningCount = 0;
    m_decoder->m_nRowOffset = 0;
  }
  m_list->SyncRowCount();
  // The one-day list is filled here; the report lists of the other types are filled by
  // the report engine.
  if (doc->m_nViewType == 0 && m_decoder && context.store) {
    m_fill = std::make_unique<DayEventFill>(*m_decoder, m_eventRecord, context.store->m_bDbMode,
                                            context.store->m_odbc,
                                            LiveTailDay{doc->m_nYear, doc->m_nMonth, doc->m_nDay});
    // The first batch is decoded at once, so the window opens with rows in it; FillSome queues the
    // batches after it.
    FillSome();
  } else {
    m_bFilled = 1;
  }
}

// Decodes one batch and queues itself again while records remain, so the window can answer in
// between: 5,000 records take at least three turns. A queued call that arrives after OnClose finds
// m_fill empty and returns.
void CMsgView::FillSome() {
  if (!m_fill || !m_list) return;
  const bool more = m_fill->Step(kFillBatch);
  m_list->SyncRowCount();
  if (more) {
    CallAfter(&CMsgView::FillSome);
    return;
  }
  // The live tail goes on from where the fill ended. The cursor must be taken before m_fill is
  // released, and m_bFilled set after both.
  m_eventCursor = m_fill->Cursor();
  m_fill.reset();
  m_bFilled = 1;
}

void CMsgView::OnLiveTimer(wxTimerEvent&) { LiveTailTimerProc(); }

// One tick: idle check, new events, then the window actions that the idle logic asks for. The day
// is compared with today on each tick, so a window left open past midnight stops reading events
// but keeps its idle checks.
void CMsgView::LiveTailTimerProc() {
  CMsgDoc* doc = Document();
  const EventViewContext& context = GetEventViewContext();
  const wxPoint mouse = wxGetMousePosition();
  IdleMouseCheck(mouse.x, mouse.y);
  bool newEvent = false;
  if (doc && doc->m_nViewType == 0 && doc->IsToday()) {
    // Stopped during the work and started again below, so the next tick comes a full interval
    // after this one has finished.
    m_liveTimer.Stop();
    m_nLiveTimer = 0;
    if (m_bFilled && m_decoder && context.store) {
      // Every record that has arrived is shown, a burst too, but within a bounded share
      // of the tick so the window keeps answering; the rest follows on the next ticks.
      LiveTailBudget budget;
      budget.work = kLiveWorkPerTick;
      newEvent = LiveTailDrain(context.store->m_bDbMode, context.store->m_odbc, m_eventRecord,
                               {doc->m_nYear, doc->m_nMonth, doc->m_nDay}, m_eventCursor,
                               [this, doc, &context](uint64_t recIndex) {
                                 m_decoder->DecodeEvent(recIndex, recIndex, true);
                                 if (context.liveRecord)
                                   context.liveRecord(m_eventRecord, doc->m_nYear, doc->m_nMonth, doc->m_nDay);
                               },
                               budget) > 0;
      if (newEvent) {
        // The control is synced once for the whole burst, not for each record. The row count is
        // checked because an empty list would pass -1 to EnsureVisible.
        m_list->SyncRowCount();
        if (m_list->GetItemCount() > 0) m_list->EnsureVisible(m_list->GetItemCount() - 1);
        RestartLogoutCountdown();
      }
    }
    m_liveTimer.Start(kLiveTimerMs);
    m_nLiveTimer = kLiveTimerId;
  }
  const MainWindowActions actions = IdleTickEnd(newEvent);
  auto* main = wxDynamicCast(wxTheApp->GetTopWindow(), wxTopLevelWindow);
  // Restore comes before minimise, so a tick that asks for both leaves the window minimised.
  if (main && actions.restore) main->Iconize(false);
  if (main && actions.minimise) main->Iconize(true);
}

void CMsgView::SaveColumnWidths() {
  // Entries past the list's last column stay 0.
  ColumnWidths widths{};
  // An empty list stores zeros, so the next list of its kind opens with the defaults.
  if (m_list && m_list->GetItemCount() > 0)
    for (int i = 0; i < kStoredColumnWidths && i < m_list->GetColumnCount(); ++i)
      widths[static_cast<size_t>(i)] = m_list->GetColumnWidth(i);
  const wxString key = ColumnWidthKey(Document() ? Document()->m_nViewType : -1);
  if (!key.empty()) AppProfile().WriteProfileString("ColumnWidth", key, FormatColumnWidths(widths));
}

bool CMsgView::OnClose(bool deleteWindow) {
  if (!wxView::OnClose(deleteWindow)) return false;
  // Ends a fill under way and the ticks first. The widths are saved while the list and its columns
  // still exist, and the pointers are cleared once the frame is told to go, so later calls find no
  // list.
  m_fill.reset();
  m_liveTimer.Stop();
  m_nLiveTimer = 0;
  if (m_bInitialised) SaveColumnWidths();
  if (m_list) m_list->Detach();
  if (deleteWindow && m_frame) {
    m_frame->Destroy();
    SetFrame(nullptr);
    m_frame = nullptr;
    m_list = nullptr;
  }
  return true;
}

// Cancel changes nothing. Otherwise the chosen font becomes the shared one, is set on this view's
// list, which scrolls back to its top, and is written to the font file.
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
  WriteListFontFile(ListFontPath(), record);
}

}  // namespace vigil
