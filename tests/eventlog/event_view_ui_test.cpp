// The event windows in real windows (a private Xvfb): today's list follows the day file
// that the server stand-in writes, a burst at once, holding back a record the
// server has not finished; the picture mark goes back into the day file; the list is
// virtual; column widths are kept per kind of view; the day roll-over.
#include "../widgets/gui_test_support.h"
#include "datastore/client_record_store.h"
#include "event_test_data.h"
#include "eventlog/ui/event_list_ctrl.h"
#include "eventlog/ui/event_log_template.h"
#include "eventlog/ui/event_view_context.h"
#include "eventlog/ui/list_font.h"
#include "eventlog/view/list_font_file.h"
#include "eventlog/ui/msg_doc.h"
#include "eventlog/ui/msg_frame.h"
#include "eventlog/ui/msg_view.h"
#include "capture_live_actions.h"
#include "file_print_factory.h"
#include "platform/nested_wait.h"
#include "platform/profile.h"
#include "platform/system_error.h"
#include "platform/utf16_field.h"
#include "shell/operator_event.h"
#include "shell/shell_globals.h"
#include "shell/frame/window_placement.h"
#include "sim_control.h"
#include "test_support.h"
#include "widgets/keep_drawn.h"
#include "bare_record_store.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/datetime.h>
#include <wx/docmdi.h>
#include <wx/evtloop.h>
#include <wx/weakref.h>
#include <wx/dialog.h>
#include <wx/fontdlg.h>
#include <wx/modalhook.h>
#include <wx/timer.h>

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::DispatchPending;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

using PlainStore = test::BareRecordStore;

// Dispatches events until `done` holds; false after a generous number of rounds (a
// bound against a hang, not a timing requirement).
bool WaitUntil(const std::function<bool()>& done) {
  for (int round = 0; round < 2000; ++round) {
    if (done()) return true;
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->DispatchTimeout(50);
    wxTheApp->ProcessPendingEvents();
  }
  return done();
}

// Dispatches events until `done` holds or `deadline` has passed; whether it holds.
bool WaitUntilDeadline(const std::function<bool()>& done, std::chrono::seconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->DispatchTimeout(20);
    wxTheApp->ProcessPendingEvents();
  }
  return done();
}

// The installation's lookup, noting where the rows ask for door names: inside a name
// round or outside any.
class RoundNotingLookup : public TableLookup {
 public:
  void BeginNameRound() override { ++open; }
  void EndNameRound() override { --open; }
  void AppendDoorName(uint8_t area, uint8_t door, wxString& out) override {
    ++(open > 0 ? doorsInRounds : doorsOutside);
    TableLookup::AppendDoorName(area, door, out);
  }
  int open = 0;
  uint64_t doorsInRounds = 0, doorsOutside = 0;
};

class EventWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, ::mkdir(dir.File("events").c_str(), 0755));
    OpenTestProfile(dir.Path());
    // The list font of the data folder; the first list of the process loads it.
    ListFontRecord font{};
    font.lfHeight = -19;
    font.lfWeight = 700;
    font.lfItalic = 1;
    StoreU16Field(font.lfFaceName, wxString("DejaVu Sans Mono"));
    ASSERT_TRUE(WriteListFontFile(wxString::FromUTF8(dir.File("UserFont.dat")), font));
    AppProfile().WriteProfileString("Files", "Server", wxString::FromUTF8(Events()));
    FillInstallation(lookup, unusedState);
    store.m_nMaxUsers = lookup.maxUsers;
    captures = 0;
    live.SetCaptureRequest([this](const EventRecord&, uint64_t, const wxString&) {
      return static_cast<uint8_t>(0xA0 + (++captures % 7));
    });
    EventViewContext context;
    context.store = &store;
    context.lookup = &lookup;
    context.live = &live;
    context.reportMode = [this] { return reportMode; };
    context.parentFrame = [this] { return static_cast<wxMDIParentFrame*>(parent); };
    SetEventViewContext(std::move(context));
    manager = std::make_unique<wxDocManager>();
    eventLog = CreateEventLogTemplate(*manager);
    parent = new wxDocMDIParentFrame(manager.get(), nullptr, wxID_ANY, "Event windows",
                                     wxPoint(0, 0), wxSize(1200, 700));
    parent->Show();
  }
  void TearDown() override {
    manager->CloseDocuments(true);
    DispatchPending();
    // The frame asks the manager for views until it is really gone.
    wxWeakRef<wxWindow> frame(parent);
    parent->Destroy();
    ASSERT_TRUE(WaitUntil([&frame] {
      wxTheApp->ProcessIdle();
      return !frame;
    }));
    manager.reset();
    SetEventViewContext(EventViewContext());
  }

  std::string Events() const { return dir.Path() + "/events/"; }
  static wxDateTime Today() { return wxDateTime::Now(); }
  std::string DayPath(const wxDateTime& day) const {
    return Events() + day.Format("%Y%m%d.msg").utf8_string();
  }
  // A record of today at 08:mm:ss with event code `code` (and user address `user`),
  // picture mark 255.
  static EventRecord Event(uint8_t code, int minute, int second, uint16_t user = 0) {
    const wxDateTime now = Today();
    return RecordBuilder()
        .Code(code)
        .User(user)
        .Time(8, minute, second)
        .Byte(7, static_cast<uint8_t>(now.GetDay()))
        .Byte(8, static_cast<uint8_t>(now.GetMonth() + 1))
        .Byte(9, static_cast<uint8_t>(now.GetYear() - 2000))
        .Byte(93, 0xFF)
        .Build();
  }
  // Opens a list; with `filled` also waits until the fill has read the whole day.
  CMsgView* Open(const std::string& path, bool filled = true) {
    wxDocument* doc = eventLog->CreateDocument(wxString::FromUTF8(path), wxDOC_SILENT);
    auto* view = doc ? wxDynamicCast(doc->GetFirstView(), CMsgView) : nullptr;
    if (view && filled) {
      EXPECT_TRUE(WaitUntil([view] { return view->m_bFilled == 1; }));
    }
    return view;
  }
  // Today's day file with `count` events of code 16 at 08:mm:ss, one a second.
  void WriteTodaysEvents(int count) const {
    std::string bytes;
    bytes.reserve(size_t(count) * sizeof(EventRecord));
    for (int n = 0; n < count; ++n) {
      const EventRecord r = Event(16, (n / 60) % 60, n % 60);
      bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    WriteFileBytes(DayPath(Today()), bytes);
  }
  // The list's rows window: the child that holds the top row (the other is the header);
  // null when the list shows no row.
  static wxWindow* RowsWindow(EventListCtrl& list) {
    wxRect topRow;
    if (!list.GetItemRect(list.GetTopItem(), topRow)) return nullptr;
    for (wxWindow* child : list.GetChildren())
      if (child->GetRect().Contains(topRow.GetTopLeft())) return child;
    return nullptr;
  }
  std::vector<CMsgDoc*> OpenDocs() const {
    std::vector<CMsgDoc*> docs;
    for (wxDocument* d : manager->GetDocumentsVector()) docs.push_back(wxDynamicCast(d, CMsgDoc));
    return docs;
  }

  TempDir dir;
  RoundNotingLookup lookup;
  EventDocumentState unusedState;
  PlainStore store;
  CaptureOnlyLiveActions live;
  int captures = 0;
  int reportMode = 0;
  std::unique_ptr<wxDocManager> manager;
  wxDocTemplate* eventLog = nullptr;
  wxDocMDIParentFrame* parent = nullptr;
};

TEST_F(EventWindows, TodaysListShowsInjectedEventsInOrderAndWritesTheirMarksBack) {
  SimEvents sim(Events(), dir.File("sim.err"));
  ASSERT_TRUE(sim.Connected());
  // One event is in the day file before the list opens: the fill shows it, as a report
  // (no snapshot is asked for it).
  ASSERT_EQ(sim.Event(Event(16, 0, 1)).rfind("OK", 0), 0u);
  CMsgView* view = Open(DayPath(Today()));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Document()->m_nViewType, 0);
  EXPECT_EQ(view->Rows().Count(), 1u);
  EXPECT_EQ(view->m_nLiveTimer, 1) << "a one-day view of today runs the live tail";

  // Codes 2 and 3 ask the camera for a snapshot; 16 does not.
  const std::vector<std::pair<uint8_t, int>> injected = {{2, 2}, {16, 3}, {3, 4}};
  for (const auto& [code, second] : injected)
    ASSERT_EQ(sim.Event(Event(code, 0, second)).rfind("OK", 0), 0u);
  ASSERT_TRUE(WaitUntil([&] { return view->Rows().Count() == 4; })) << view->Rows().Count();
  for (size_t row = 0; row < 4; ++row) {
    EXPECT_EQ(view->Rows().Text(row, 0), wxString::Format("%04d", int(row + 1)));
    EXPECT_EQ(view->Rows().Text(row, 1), wxString::Format("08:00:%02d", int(row + 1)));
  }
  EXPECT_EQ(view->List()->GetItemCount(), 4);
  EXPECT_EQ(view->m_eventCursor, 4u);

  // The marks went back into the day file: record 1 and 3 got 0xA1 and 0xA2, the event
  // without a snapshot and the filled one keep 255.
  const std::string day = ReadFileBytes(DayPath(Today()));
  ASSERT_EQ(day.size(), 400u);
  EXPECT_EQ(static_cast<uint8_t>(day[93]), 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(day[193]), 0xA1);
  EXPECT_EQ(static_cast<uint8_t>(day[293]), 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(day[393]), 0xA2);
  EXPECT_EQ(view->Rows().Text(1, 10), "1") << "a row with a snapshot shows its record index";
  EXPECT_EQ(view->Rows().Text(2, 10), "");

  // A record the server has written only 60 bytes of is not shown, however often the
  // tail looks; once complete it is.
  ASSERT_EQ(sim.EventBegin(Event(3, 0, 5), 60).rfind("OK", 0), 0u);
  for (int tick = 0; tick < 10; ++tick) view->LiveTailTimerProc();
  EXPECT_EQ(view->Rows().Count(), 4u);
  EXPECT_EQ(view->m_eventCursor, 4u);
  ASSERT_EQ(sim.EventEnd().rfind("OK", 0), 0u);
  ASSERT_TRUE(WaitUntil([&] { return view->Rows().Count() == 5; }));
  EXPECT_EQ(view->Rows().Text(4, 1), "08:00:05");
  EXPECT_EQ(static_cast<uint8_t>(ReadFileBytes(DayPath(Today()))[493]), 0xA3);

  ASSERT_TRUE(WaitForPaint({view->List()}));
  SaveScreenshot(CaptureWindow(parent), "eventview-live-today");
}

// The card number's form is the setting's when each row is made: a form changed while
// today's list is open (as the system parameters change it) shows from the next row on.
TEST_F(EventWindows, TheCardNumberFormIsReadAtEachRow) {
  struct KeepForm {
    int saved = g_abaNum;
    ~KeepForm() { g_abaNum = saved; }
  } keep;
  auto access = [](int second) {
    EventRecord r = Event(11, 0, second, 12);
    auto* bytes = reinterpret_cast<uint8_t*>(&r);
    bytes[17] = 0, bytes[18] = 1, bytes[21] = 0, bytes[22] = 2;  // card 00001:00002
    return r;
  };
  g_abaNum = 0;
  SimEvents sim(Events(), dir.File("sim.err"));
  ASSERT_TRUE(sim.Connected());
  ASSERT_EQ(sim.Event(access(1)).rfind("OK", 0), 0u);
  CMsgView* view = Open(DayPath(Today()));
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Rows().Count(), 1u);
  EXPECT_NE(view->Rows().Text(0, 9).Find("00001:00002"), wxNOT_FOUND) << view->Rows().Text(0, 9);

  g_abaNum = 1;
  ASSERT_EQ(sim.Event(access(2)).rfind("OK", 0), 0u);
  ASSERT_TRUE(WaitUntil([&] { return view->Rows().Count() == 2; }));
  EXPECT_NE(view->Rows().Text(1, 9).Find("     65538"), wxNOT_FOUND) << view->Rows().Text(1, 9);
  g_abaNum = 0;
  ASSERT_EQ(sim.Event(access(3)).rfind("OK", 0), 0u);
  ASSERT_TRUE(WaitUntil([&] { return view->Rows().Count() == 3; }));
  EXPECT_NE(view->Rows().Text(2, 9).Find("00001:00002"), wxNOT_FOUND) << view->Rows().Text(2, 9);
}

// The server's user count is read at each row: a list opened while the count was 0 (the
// server not reached at start-up) shows the users of later rows once the count is known,
// and the department filter keeps them.
TEST_F(EventWindows, TheUserCountIsReadAtEachRow) {
  AppProfile().WriteProfileInt("Settings", "Department", 1);
  AppProfile().WriteProfileInt("Settings", "DepSel", 3);
  StoreU16Field(store.m_depNames[3], wxString("Sales"));
  store.m_nMaxUsers = 0;
  SimEvents sim(Events(), dir.File("sim.err"));
  ASSERT_TRUE(sim.Connected());
  ASSERT_EQ(sim.Event(Event(1, 0, 1, 12)).rfind("OK", 0), 0u);
  CMsgView* view = Open(DayPath(Today()));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Rows().Count(), 0u) << "no user is known below a count of 0";

  store.m_nMaxUsers = lookup.maxUsers;
  ASSERT_EQ(sim.Event(Event(1, 0, 2, 12)).rfind("OK", 0), 0u);
  ASSERT_TRUE(WaitUntil([&] { return view->Rows().Count() == 1; }));
  EXPECT_EQ(view->Rows().Text(0, 1), "08:00:02");
  EXPECT_EQ(view->Rows().Text(0, 4), "Alice");
  EXPECT_EQ(view->Rows().Text(0, 5), "Sales");
}

// The data folder is read at each row: after the data has moved, the input names come
// from the new folder.
TEST_F(EventWindows, TheInputNamesComeFromTheDataFolderOfTheRow) {
  const std::string moved = dir.Path() + "/moved";
  ASSERT_EQ(0, ::mkdir(moved.c_str(), 0755));
  WriteNamesFile(dir.Path());
  char16_t names[33][22] = {};
  StoreU16Field(names[1], wxString("Moved sensor"));
  WriteFileBytes(moved + "/Ctl01_0006.dat", std::string(reinterpret_cast<const char*>(names), sizeof names));
  const auto input = [](int second) {
    EventRecord r = Event(29, 0, second);
    auto* bytes = reinterpret_cast<uint8_t*>(&r);
    bytes[96] = 6, bytes[10] = 0, bytes[13] = 1;  // input 1 of the family-2 controller at node 6
    return r;
  };
  SimEvents sim(Events(), dir.File("sim.err"));
  ASSERT_TRUE(sim.Connected());
  ASSERT_EQ(sim.Event(input(1)).rfind("OK", 0), 0u);
  CMsgView* view = Open(DayPath(Today()));
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Rows().Count(), 1u);
  EXPECT_EQ(view->Rows().Text(0, 4), "Gate sensor");

  AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(moved + "/"));
  ASSERT_EQ(sim.Event(input(2)).rfind("OK", 0), 0u);
  ASSERT_TRUE(WaitUntil([&] { return view->Rows().Count() == 2; }));
  EXPECT_EQ(view->Rows().Text(1, 4), "Moved sensor");
}

// The event folder is read at each tick of today's list: after the project moves it, the
// records that come into the new folder's day file are listed, from the list's cursor on.
TEST_F(EventWindows, TodaysListFollowsTheEventFolderOfTheTick) {
  CMsgView* view = nullptr;
  {
    SimEvents sim(Events(), dir.File("sim.err"));
    ASSERT_TRUE(sim.Connected());
    view = Open(DayPath(Today()));
    ASSERT_NE(view, nullptr);
    // A record that comes after the fill: the live tail is reading the first folder.
    ASSERT_EQ(sim.Event(Event(16, 0, 1)).rfind("OK", 0), 0u);
    ASSERT_TRUE(WaitUntil([&] { return view->Rows().Count() == 1; }));
  }
  const std::string moved = dir.Path() + "/moved/";
  ASSERT_EQ(0, ::mkdir(moved.c_str(), 0755));
  const std::string dayFile = Today().Format("%Y%m%d.msg").utf8_string();
  WriteFileBytes(moved + dayFile, ReadFileBytes(DayPath(Today())));
  AppProfile().WriteProfileString("Files", "Server", wxString::FromUTF8(moved));
  SimEvents sim(moved, dir.File("sim2.err"));
  ASSERT_TRUE(sim.Connected());
  ASSERT_EQ(sim.Event(Event(16, 0, 2)).rfind("OK", 0), 0u);
  ASSERT_TRUE(WaitUntil([&] { return view->Rows().Count() == 2; }));
  EXPECT_EQ(view->Rows().Text(1, 1), "08:00:02");
}

// Today's list sorted by time: an event that comes late is put above the rows of later
// times, and the rows the operator selected stay selected, the focused one focused, with
// their events.
TEST_F(EventWindows, SelectedEventsStaySelectedWhenALateEventIsSortedAboveThem) {
  AppProfile().WriteProfileInt("Settings", "TimeSort", 1);
  SimEvents sim(Events(), dir.File("sim.err"));
  ASSERT_TRUE(sim.Connected());
  for (const int second : {1, 3, 5}) ASSERT_EQ(sim.Event(Event(16, 0, second)).rfind("OK", 0), 0u);
  CMsgView* view = Open(DayPath(Today()));
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Rows().Count(), 3u);
  EventListCtrl* list = view->List();
  list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  list->SetItemState(2, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  const auto selectedTimes = [view, list] {
    std::vector<wxString> times;
    for (long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
      times.push_back(view->Rows().Text(size_t(row), 1));
    return times;
  };
  const auto focusedTime = [view, list] {
    const long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
    return row < 0 ? wxString("none") : view->Rows().Text(size_t(row), 1);
  };
  ASSERT_EQ(selectedTimes(), (std::vector<wxString>{"08:00:01", "08:00:05"}));

  // 08:00:02 goes between the first two rows, 08:00:00 above them all.
  const struct {
    int second;
    size_t place;
  } late[] = {{2, 1}, {0, 0}};
  size_t rows = 3;
  for (const auto& event : late) {
    SCOPED_TRACE(event.second);
    ASSERT_EQ(sim.Event(Event(16, 0, event.second)).rfind("OK", 0), 0u);
    ++rows;
    ASSERT_TRUE(WaitUntil([&] { return view->Rows().Count() == rows; }));
    EXPECT_EQ(view->Rows().Text(event.place, 1), wxString::Format("08:00:%02d", event.second));
    EXPECT_EQ(list->GetItemState(long(event.place), wxLIST_STATE_SELECTED), 0) << "a new row comes unselected";
    EXPECT_EQ(selectedTimes(), (std::vector<wxString>{"08:00:01", "08:00:05"}));
    EXPECT_EQ(focusedTime(), "08:00:05");
  }
  ASSERT_TRUE(WaitForPaint({list}));
  SaveScreenshot(CaptureWindow(parent), "eventview-live-sorted-selection");
}

TEST_F(EventWindows, ABurstOfTenThousandEventsIsListedWithinSecondsInOrder) {
  SimEvents sim(Events(), dir.File("sim.err"));
  ASSERT_TRUE(sim.Connected());
  CMsgView* view = Open(DayPath(Today()));
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->m_nLiveTimer, 1);
  // A controller uploads its buffer after a network fault: the server writes the whole
  // burst before the list looks again. The last one is an alarm (code 2, a snapshot).
  constexpr int kBurst = 10000;
  for (int i = 0; i < kBurst; ++i) {
    const uint8_t code = i + 1 == kBurst ? 2 : 16;
    ASSERT_EQ(sim.Event(Event(code, (i / 60) % 60, i % 60)).rfind("OK", 0), 0u) << i;
  }
  // One record per tick would take over half an hour; the drain shows the burst at once.
  ASSERT_TRUE(WaitUntilDeadline([&] { return view->Rows().Count() == kBurst; },
                                std::chrono::seconds(30)))
      << view->Rows().Count() << " of " << kBurst << " rows";
  for (size_t row = 0; row < kBurst; ++row) {
    ASSERT_EQ(view->Rows().Text(row, 0), wxString::Format("%04d", int(row + 1))) << row;
    ASSERT_EQ(view->Rows().Text(row, 1),
              wxString::Format("08:%02d:%02d", int(row / 60 % 60), int(row % 60)))
        << row;
  }
  EXPECT_EQ(view->m_eventCursor, uint64_t{kBurst});
  EXPECT_EQ(view->List()->GetItemCount(), kBurst);
  EXPECT_EQ(view->Rows().Text(kBurst - 1, 10), wxString::Format("%d", kBurst - 1))
      << "the alarm at the end asked for its snapshot";
  const std::string day = ReadFileBytes(DayPath(Today()));
  ASSERT_EQ(day.size(), size_t{kBurst} * 100);
  EXPECT_EQ(static_cast<uint8_t>(day[(kBurst - 1) * 100 + 93]), 0xA1);

  ASSERT_TRUE(WaitForPaint({view->List()}));
  SaveScreenshot(CaptureWindow(parent), "eventview-live-burst");
}

TEST_F(EventWindows, AFragmentLeftByACrashIsOneDamagedRowAndEveryLaterRecordIsShown) {
  SimEvents sim(Events(), dir.File("sim.err"));
  ASSERT_TRUE(sim.Connected());
  // A crash left 37 bytes of a swipe at the end of today's file.
  const EventRecord lost = Event(11, 0, 1, 12);
  WriteFileBytes(DayPath(Today()), std::string(reinterpret_cast<const char*>(&lost), 37));
  // The client logs in (its operator event), then the server writes two swipes.
  const int values[4] = {};
  const wxDateTime loginTime = Today().GetDateOnly() + wxTimeSpan(8, 0, 2);
  int error = 0;
  ASSERT_TRUE(AppendDayFileRecord(wxString::FromUTF8(DayPath(Today())),
                                  BuildOperatorEvent(kEventLogin, u"manager", 1, values, loginTime),
                                  &error));
  ASSERT_EQ(sim.Event(Event(11, 0, 3, 12)).rfind("OK", 0), 0u);
  ASSERT_EQ(sim.Event(Event(11, 0, 4, 12)).rfind("OK", 0), 0u);
  EXPECT_EQ(ReadFileBytes(DayPath(Today())).size(), 400u);

  CMsgView* view = Open(DayPath(Today()));
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Rows().Count(), 4u);
  const EventRowTable& rows = view->Rows();
  EXPECT_EQ(rows.Text(0, 1), "08:00:01");
  EXPECT_EQ(rows.Text(0, 8), "Damaged record");
  EXPECT_EQ(rows.Text(1, 1), "08:00:02");
  EXPECT_EQ(rows.Text(1, 4), "manager");
  EXPECT_TRUE(rows.Text(1, 8).EndsWith("    Client")) << rows.Text(1, 8);
  for (size_t row : {2, 3}) {
    EXPECT_EQ(rows.Text(row, 1), wxString::Format("08:00:%02d", int(row + 1)));
    EXPECT_EQ(rows.Text(row, 4), "Alice");
    EXPECT_NE(rows.Text(row, 8), "Damaged record");
  }

  // Live: another crash leaves 20 bytes; the tail holds them back until the client's
  // logout completes them, then shows the damaged record once, the logout and the next
  // swipe.
  const EventRecord lostLive = Event(11, 0, 5, 12);
  WriteFileBytes(DayPath(Today()), ReadFileBytes(DayPath(Today())) +
                                       std::string(reinterpret_cast<const char*>(&lostLive), 20));
  for (int tick = 0; tick < 10; ++tick) view->LiveTailTimerProc();
  EXPECT_EQ(rows.Count(), 4u);
  ASSERT_TRUE(AppendDayFileRecord(
      wxString::FromUTF8(DayPath(Today())),
      BuildOperatorEvent(kEventLogout, u"manager", 1, values, loginTime + wxTimeSpan(0, 0, 4)),
      &error));
  ASSERT_EQ(sim.Event(Event(11, 0, 7, 12)).rfind("OK", 0), 0u);
  ASSERT_TRUE(WaitUntil([&] { return rows.Count() == 7; })) << rows.Count();
  for (int tick = 0; tick < 10; ++tick) view->LiveTailTimerProc();
  ASSERT_EQ(rows.Count(), 7u);
  EXPECT_EQ(rows.Text(4, 8), "Damaged record");
  EXPECT_EQ(rows.Text(5, 1), "08:00:06");
  EXPECT_EQ(rows.Text(6, 1), "08:00:07");
  EXPECT_EQ(rows.Text(6, 4), "Alice");
  EXPECT_EQ(view->m_eventCursor, 7u);

  ASSERT_TRUE(WaitForPaint({view->List()}));
  SaveScreenshot(CaptureWindow(parent), "eventview-damaged-record");
}

TEST_F(EventWindows, ADayOfAHundredThousandEventsFormatsOnlyTheRowsOnScreen) {
  constexpr int kEvents = 100000;
  WriteTodaysEvents(kEvents);
  CMsgView* view = Open(DayPath(Today()), false);
  ASSERT_NE(view, nullptr);
  EventListCtrl* list = view->List();
  // Every paint of the rows formats at most the rows on screen; how many paints the fill
  // brings depends on how busy the machine is, so the cells are counted against the
  // paints of the rows window rather than against a fixed number.
  wxWindow* rowsWindow = RowsWindow(*list);
  ASSERT_NE(rowsWindow, nullptr);
  uint64_t paints = 0;
  rowsWindow->Bind(wxEVT_PAINT, [&paints](wxPaintEvent& event) {
    ++paints;
    event.Skip();
  });
  const uint64_t formattedAtOpen = list->FormattedCells();
  // The rows a paint can show: those on a page, a partly shown one, 11 columns each.
  const auto perPaint = [list] { return uint64_t(list->GetCountPerPage() + 2) * 11; };

  // The window is there before the day has been read: the fill goes on in batches.
  EXPECT_EQ(view->m_bFilled, 0);
  EXPECT_LT(view->Rows().Count(), size_t(kEvents));
  EXPECT_GT(view->Rows().Count(), 0u);
  ASSERT_TRUE(WaitUntil([view] { return view->m_bFilled == 1; }));
  EXPECT_EQ(view->m_eventCursor, uint64_t(kEvents));
  EXPECT_TRUE(list->HasFlag(wxLC_VIRTUAL));
  EXPECT_EQ(list->GetItemCount(), kEvents);
  ASSERT_TRUE(WaitForPaint({rowsWindow}));
  EXPECT_GT(list->FormattedCells(), formattedAtOpen);
  EXPECT_LE(list->FormattedCells() - formattedAtOpen, paints * perPaint())
      << paints << " paints of " << perPaint() << " cells";

  const uint64_t before = list->FormattedCells();
  const uint64_t paintsBefore = paints;
  list->EnsureVisible(60000);
  ASSERT_TRUE(WaitForPaint({rowsWindow}));
  EXPECT_GT(list->FormattedCells(), before);
  EXPECT_LE(list->FormattedCells() - before, (paints - paintsBefore) * perPaint())
      << paints - paintsBefore << " paints of " << perPaint() << " cells";
  EXPECT_EQ(list->GetItemText(60000, 0), "60001");
  EXPECT_EQ(list->GetItemText(60000, 1), "08:40:00");
}

// A list that fills in batches shows the wait cursor over its rows until the last
// batch is in, and the usual cursor after.
TEST_F(EventWindows, TheListShowsTheWaitCursorWhileItFills) {
  WriteTodaysEvents(20000);
  CMsgView* view = Open(DayPath(Today()), false);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->m_bFilled, 0);
  EventListCtrl* list = view->List();
  wxWindow* rowsWindow = RowsWindow(*list);
  ASSERT_NE(rowsWindow, nullptr);
  EXPECT_TRUE(rowsWindow->GetCursor().IsOk());
  ASSERT_TRUE(WaitUntil([view] { return view->m_bFilled == 1; }));
  EXPECT_FALSE(rowsWindow->GetCursor().IsOk());
  EXPECT_EQ(list->GetItemCount(), 20000);
}

// The rows a paint brings on screen are made together, in one name round: the names
// they show are read once a paint, and each paint reads them anew.
TEST_F(EventWindows, RowsBroughtOnScreenAreMadeInANameRound) {
  WriteTodaysEvents(3000);
  CMsgView* view = Open(DayPath(Today()));
  ASSERT_NE(view, nullptr);
  EventListCtrl* list = view->List();
  // The day is read in batches after the window opens: row 2000 exists once it is read.
  ASSERT_TRUE(WaitUntil([view] { return view->m_bFilled == 1; }));
  list->EnsureVisible(2000);
  // A paint that comes while the list still has to lay out its rows draws nothing: wait
  // for the paint that draws row 2000.
  EXPECT_TRUE(WaitUntil([view] { return view->Rows().HasTexts(2000); }));
  EXPECT_GT(lookup.doorsInRounds, 0u);
  EXPECT_EQ(lookup.doorsOutside, 0u);
  EXPECT_EQ(lookup.open, 0);
}

// While the program is busy (its thread draws from inside other work), rows brought on
// screen whose texts were never made stay empty rather than read the record store the
// work may be using; they are made and shown once the work has ended.
TEST_F(EventWindows, RowsNeverShownAreMadeOnlyOnceBusyWorkHasEnded) {
  constexpr int kEvents = 5000;
  WriteTodaysEvents(kEvents);
  CMsgView* view = Open(DayPath(Today()));
  ASSERT_NE(view, nullptr);
  EventListCtrl* list = view->List();
  // The finished fill shows the newest rows; a row in the middle of the day has never been
  // on screen.
  ASSERT_TRUE(WaitUntil([view] { return view->m_bFilled == 1; }));
  ASSERT_TRUE(WaitForPaint({list}));
  constexpr long kMiddle = kEvents / 2;
  ASSERT_FALSE(view->Rows().HasTexts(kMiddle));
  {
    widgets::BusyScope busy;
    list->EnsureVisible(kMiddle);
    ASSERT_TRUE(WaitForPaint({list}));
    EXPECT_FALSE(view->Rows().HasTexts(kMiddle));
    SaveScreenshot(CaptureWindow(list), "eventview-rows-made-later-busy");
  }
  ASSERT_TRUE(WaitUntil([&] { return view->Rows().HasTexts(kMiddle); }));
  ASSERT_TRUE(WaitForPaint({list}));
  SaveScreenshot(CaptureWindow(list), "eventview-rows-made-later");
  EXPECT_EQ(list->GetItemText(kMiddle, 0), "2501");
}

// A dialog that waits for the operator inside busy work (the connect command's address
// dialog) is the operator's time: both windows of today's list (the second one opened as
// the Window menu's New window does) show events the server writes meanwhile, with their
// texts, while the dialog is still open.
TEST_F(EventWindows, BothWindowsOfTodaysListShowNewEventsWhileADialogWaitsInsideBusyWork) {
  SimEvents sim(Events(), dir.File("sim.err"));
  ASSERT_TRUE(sim.Connected());
  CMsgView* first = Open(DayPath(Today()));
  ASSERT_NE(first, nullptr);
  auto* second = wxDynamicCast(eventLog->CreateView(first->GetDocument()), CMsgView);
  ASSERT_NE(second, nullptr);
  second->OnUpdate(nullptr, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return second->m_bFilled == 1; }));
  const auto shown = [](CMsgView* view) {
    if (view->List()->GetItemCount() != 3) return false;
    for (long row = 0; row < 3; ++row)
      if (view->List()->GetItemText(row, 1) != wxString::Format("08:00:%02d", int(row + 1))) return false;
    return true;
  };
  bool shownInBoth = false;
  {
    widgets::BusyScope busy;  // the connect command's work, around its address dialog
    wxDialog dialog(nullptr, wxID_ANY, "address", wxPoint(900, 40), wxSize(240, 140));
    wxEvtHandler owner;
    wxTimer timer(&owner);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool injected = false;
    owner.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (!injected) {
        injected = true;
        for (int at = 1; at <= 3; ++at) EXPECT_EQ(sim.Event(Event(16, 0, at)).rfind("OK", 0), 0u);
      }
      shownInBoth = shown(first) && shown(second);
      if (shownInBoth || std::chrono::steady_clock::now() > deadline) {
        first->List()->Update();
        second->List()->Update();
        SaveScreenshot(CaptureWindow(parent), "eventview-live-with-a-dialog-inside-busy-work");
        dialog.EndModal(wxID_OK);
      }
    });
    timer.Start(50);
    dialog.ShowModal();
    timer.Stop();
  }
  EXPECT_TRUE(shownInBoth) << first->List()->GetItemCount() << " and " << second->List()->GetItemCount() << " rows";
}

TEST_F(EventWindows, ColumnWidthsAreStoredPerKindOfViewWhenTheViewCloses) {
  const EventRecord one = Event(16, 0, 1);
  WriteFileBytes(DayPath(Today()), std::string(reinterpret_cast<const char*>(&one), sizeof one));
  CMsgView* view = Open(DayPath(Today()));
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetColumnCount(), 11);
  EXPECT_EQ(view->List()->GetColumnWidth(2), 240) << "default width";
  view->List()->SetColumnWidth(3, 77);
  manager->CloseDocuments(true);
  DispatchPending();
  const wxString stored = AppProfile().GetProfileString("ColumnWidth", "EventLog");
  EXPECT_TRUE(stored.StartsWith("60,120,240,77,")) << stored;
  EXPECT_TRUE(stored.EndsWith(",0,0,")) << stored;

  view = Open(DayPath(Today()));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->List()->GetColumnWidth(3), 77);
  manager->CloseDocuments(true);
  DispatchPending();

  // An empty list stores nothing: the next list of its kind opens with the widths stored
  // before.
  const wxDateTime yesterday = Today() - wxDateSpan::Day();
  WriteFileBytes(DayPath(yesterday), "");
  view = Open(DayPath(yesterday));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->m_nLiveTimer, 1) << "a one-day view of another day still runs its timer";
  view->List()->SetColumnWidth(3, 55);
  manager->CloseDocuments(true);
  DispatchPending();
  EXPECT_EQ(AppProfile().GetProfileString("ColumnWidth", "EventLog"), stored);
  view = Open(DayPath(Today()));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->List()->GetColumnWidth(3), 77);
}

TEST_F(EventWindows, ANewDayClosesTheOtherOneDayListsAndOpensItsOwnOnce) {
  const wxDateTime yesterday = Today() - wxDateSpan::Day();
  WriteFileBytes(DayPath(yesterday), "");
  WriteFileBytes(DayPath(Today()), "");
  ASSERT_NE(Open(DayPath(yesterday)), nullptr);
  reportMode = 3;  // the last report opened was another kind
  int beforeOpen = 0;
  RollEventLogsOver(*eventLog, wxString::FromUTF8(DayPath(Today())), [&] {
    ++beforeOpen;
    reportMode = 0;
  });
  ASSERT_TRUE(WaitUntil([&] { return OpenDocs().size() == 1; }));
  EXPECT_EQ(beforeOpen, 1);
  ASSERT_EQ(OpenDocs().size(), 1u);
  EXPECT_EQ(OpenDocs()[0]->m_nViewType, 0);
  EXPECT_TRUE(OpenDocs()[0]->IsToday());
  // Today's list already open: the walk stops there and nothing more opens.
  RollEventLogsOver(*eventLog, wxString::FromUTF8(DayPath(Today())), [&] { ++beforeOpen; });
  DispatchPending();
  EXPECT_EQ(beforeOpen, 1);
  EXPECT_EQ(OpenDocs().size(), 1u);
}

// Events that arrive together are read in one go; when a live action of one of them waits
// in a dialog (an alarm confirmation), the rows read before it are on the list, the last
// one in view.
TEST_F(EventWindows, ADialogOfALiveActionWaitsWithTheRowsReadBeforeItShown) {
  WriteFileBytes(DayPath(Today()), "");
  CMsgView* view = Open(DayPath(Today()));
  ASSERT_NE(view, nullptr);
  int requests = 0;
  long shownInDialog = -1;
  bool lastInView = false;
  live.SetCaptureRequest([&](const EventRecord&, uint64_t, const wxString&) -> uint8_t {
    if (++requests != 2) return kNoSnapshot;
    wxDialog dialog(nullptr, wxID_ANY, "confirm", wxPoint(900, 40), wxSize(240, 140));
    wxEvtHandler owner;
    wxTimer timer(&owner);
    owner.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      shownInDialog = view->List()->GetItemCount();
      lastInView = shownInDialog > 0 && view->List()->IsVisible(shownInDialog - 1);
      view->List()->Update();
      SaveScreenshot(CaptureWindow(parent), "eventview-rows-shown-while-a-live-dialog-waits");
      dialog.EndModal(wxID_OK);
    });
    timer.StartOnce(1);
    dialog.ShowModal();
    return kNoSnapshot;
  });
  // Events with a snapshot part: each asks the picture window for one.
  std::string bytes;
  for (int second = 1; second <= 3; ++second) {
    const EventRecord r = Event(1, 0, second);
    bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
  }
  WriteFileBytes(DayPath(Today()), bytes);
  ASSERT_TRUE(WaitUntil([&] { return view->List()->GetItemCount() == 3; }));
  ASSERT_EQ(requests, 3);
  EXPECT_GE(shownInDialog, 1) << "the rows read before the dialog were not on the list";
  EXPECT_TRUE(lastInView);
}

// A list's ticks stop while a dialog of its own reading waits (a reading of a burst goes on
// between ticks, so its tick timer may still run): no mouse check, no countdown, and the
// tick timer stays stopped.
TEST_F(EventWindows, AListDoesNotTickWhileADialogOfItsReadingWaits) {
  WriteFileBytes(DayPath(Today()), "");
  CMsgView* view = Open(DayPath(Today()));
  ASSERT_NE(view, nullptr);
  const int hiding = g_autoHiding, ticks = g_autoLogoutTicks;
  g_autoHiding = 1;
  bool waited = false;
  int ticksLeft = -1, timerInDialog = -1;
  live.SetCaptureRequest([&](const EventRecord&, uint64_t, const wxString&) -> uint8_t {
    if (waited) return kNoSnapshot;
    waited = true;
    wxDialog dialog(nullptr, wxID_ANY, "confirm", wxPoint(900, 40), wxSize(240, 140));
    wxEvtHandler owner;
    wxTimer timer(&owner);
    owner.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      g_autoLogoutTicks = 3;
      view->LiveTailTimerProc();  // the list's tick timer fires
      ticksLeft = g_autoLogoutTicks;
      timerInDialog = view->m_nLiveTimer;
      dialog.EndModal(wxID_OK);
    });
    timer.StartOnce(1);
    dialog.ShowModal();
    return kNoSnapshot;
  });
  const EventRecord one = Event(1, 0, 1);
  WriteFileBytes(DayPath(Today()), std::string(reinterpret_cast<const char*>(&one), sizeof one));
  const bool read = WaitUntil([&] { return waited && view->List()->GetItemCount() == 1; });
  g_autoHiding = hiding;
  g_autoLogoutTicks = ticks;
  ASSERT_TRUE(read);
  EXPECT_EQ(ticksLeft, 3) << "the countdown ran while the dialog waited";
  EXPECT_EQ(timerInDialog, 0) << "the tick timer was started again under the reading";
  EXPECT_EQ(view->m_nLiveTimer, 1) << "the tick timer runs again once the reading has ended";
}

// A live action's dialog (an alarm confirmation) can still wait when the day rolls over:
// the list that reads under it is closed once its reading has ended, never under it.
TEST_F(EventWindows, ANewDayClosesAListWhoseLiveActionWaitsOnlyOnceTheWaitEnds) {
  const wxDateTime yesterday = Today() - wxDateSpan::Day();
  WriteFileBytes(DayPath(yesterday), "");
  WriteFileBytes(DayPath(Today()), "");
  CMsgView* view = Open(DayPath(Today()));
  ASSERT_NE(view, nullptr);
  wxDocument* today = view->GetDocument();
  const auto isOpen = [this](wxDocument* doc) {
    const std::vector<CMsgDoc*> docs = OpenDocs();
    return std::find(docs.begin(), docs.end(), doc) != docs.end();
  };
  bool waited = false;
  bool openAfterWait = false;
  live.SetCaptureRequest([&](const EventRecord&, uint64_t, const wxString&) -> uint8_t {
    if (waited) return kNoSnapshot;
    waited = true;
    wxDialog dialog(nullptr, wxID_ANY, "confirm", wxPoint(900, 40), wxSize(240, 140));
    wxEvtHandler owner;
    wxTimer timer(&owner);
    owner.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      // The day rolls over while the dialog waits; its closing calls run at once.
      RollEventLogsOver(*eventLog, wxString::FromUTF8(DayPath(yesterday)), [] {});
      wxTheApp->ProcessPendingEvents();
      dialog.EndModal(wxID_OK);
    });
    timer.StartOnce(1);
    dialog.ShowModal();
    openAfterWait = isOpen(today);
    return kNoSnapshot;
  });
  const EventRecord one = Event(1, 0, 1);  // an event with a snapshot part
  WriteFileBytes(DayPath(Today()), std::string(reinterpret_cast<const char*>(&one), sizeof one));
  ASSERT_TRUE(WaitUntil([&] { return waited; }));
  EXPECT_TRUE(openAfterWait) << "the list was closed under its reading";
  ASSERT_TRUE(WaitUntil([&] { return !isOpen(today); })) << "the list stays open after its reading";
  ASSERT_EQ(OpenDocs().size(), 1u);
  EXPECT_EQ(OpenDocs()[0]->GetFilename(), wxString::FromUTF8(DayPath(yesterday)));
}

// Runs the day's roll-over under the first modal dialog that opens, as the main window's
// clock would run it while the dialog waits, and then ends the dialog with Cancel.
class RollOverUnderDialog : public wxModalDialogHook {
 public:
  explicit RollOverUnderDialog(std::function<void()> rollOver) : m_rollOver(std::move(rollOver)) { Register(); }
  ~RollOverUnderDialog() override { Unregister(); }
  int shown = 0;

 protected:
  int Enter(wxDialog* dialog) override {
    if (++shown > 1) return wxID_NONE;
    dialog->CallAfter([this, dialog] {
      m_rollOver();
      dialog->EndModal(wxID_CANCEL);
    });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  std::function<void()> m_rollOver;
};

// A new day comes while a command of another day's list waits in its dialog: the list, its
// frame and the dialog stay until the command has returned; then the list closes and
// today's opens.
TEST_F(EventWindows, ANewDayUnderACommandsDialogClosesTheListOnlyOnceTheCommandHasReturned) {
  WatchNestedWaits();  // as the program does at its start
  const wxDateTime yesterday = Today() - wxDateSpan::Day();
  const EventRecord row = RecordBuilder()
                              .Code(16)
                              .Time(8, 0, 1)
                              .Byte(7, static_cast<uint8_t>(yesterday.GetDay()))
                              .Byte(8, static_cast<uint8_t>(yesterday.GetMonth() + 1))
                              .Byte(9, static_cast<uint8_t>(yesterday.GetYear() - 2000))
                              .Byte(93, 0xFF)
                              .Build();
  WriteFileBytes(DayPath(yesterday), std::string(reinterpret_cast<const char*>(&row), sizeof row));
  WriteFileBytes(DayPath(Today()), "");
  ASSERT_EQ(0, ::mkdir(dir.File("prints").c_str(), 0755));
  FilePrinting printing(dir.File("prints"));
  const auto isOpen = [this](wxDocument* doc) {
    const std::vector<CMsgDoc*> docs = OpenDocs();
    return std::find(docs.begin(), docs.end(), doc) != docs.end();
  };
  const struct {
    const char* name;
    int command;
  } cases[] = {{"font", 33016},        {"user events", 33096},         {"save list", 33030},
               {"convert to text", 33034}, {"door monitor format", 33061}, {"view options", 33026},
               {"print", 57607}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CMsgView* view = Open(DayPath(yesterday));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Rows().Count(), 1u);
    wxDocument* doc = view->GetDocument();
    bool openUnderDialog = false;
    RollOverUnderDialog hook([&] {
      RollEventLogsOver(*eventLog, wxString::FromUTF8(DayPath(Today())), [] {});
      wxTheApp->ProcessPendingEvents();
      openUnderDialog = isOpen(doc);
    });
    wxCommandEvent command(wxEVT_MENU, c.command);
    view->GetFrame()->GetEventHandler()->ProcessEvent(command);
    ASSERT_GE(hook.shown, 1) << "the command showed no dialog";
    EXPECT_TRUE(openUnderDialog) << "the list was closed under its command's dialog";
    ASSERT_TRUE(WaitUntil([&] { return !isOpen(doc) && OpenDocs().size() == 1; }))
        << "the new day did not come after the dialog";
    EXPECT_TRUE(OpenDocs()[0]->IsToday());
    manager->CloseDocuments(true);
    DispatchPending();
  }
}


TEST_F(EventWindows, TheSearchTextKeepsOnlyItsUsersEventsWithTheirDepartments) {
  AppProfile().WriteProfileInt("Settings", "SimilarCheck", 1);
  AppProfile().WriteProfileString("Settings", "SimilarString", "ALICE");
  StoreU16Field(store.m_depNames[3], wxString("Sales"));
  std::string bytes;
  for (const EventRecord& r : {Event(11, 0, 1, 13), Event(11, 0, 2, 12), Event(16, 0, 3)})
    bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
  WriteFileBytes(DayPath(Today()), bytes);
  CMsgView* view = Open(DayPath(Today()));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Document()->m_state.searchMarks[12], 0x0002);
  ASSERT_EQ(view->Rows().Count(), 1u);
  EXPECT_EQ(view->Rows().Text(0, 1), "08:00:02");
  EXPECT_EQ(view->Rows().Text(0, 4), "Alice");
  EXPECT_EQ(view->Rows().Text(0, 5), "Sales");
}

TEST_F(EventWindows, ListsUseTheFontOfTheDataFolder) {
  WriteFileBytes(DayPath(Today()), "");
  CMsgView* view = Open(DayPath(Today()));
  ASSERT_NE(view, nullptr);
  const wxFont font = view->List()->GetFont();
  EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_ITALIC);
  EXPECT_EQ(font.GetFaceName(), "DejaVu Sans Mono");
  EXPECT_EQ(font.GetFractionalPointSize(), 14.25) << "19 pixels of character height";
}

// The file's height below 0 is the character height (the font's size, in pixels of 96 to
// the inch), above 0 the height of a line; a chosen font is written back as its size.
TEST(ListFontHeights, ANegativeHeightIsTheCharacterHeight) {
  const struct {
    int32_t height;
    double points;
  } cases[] = {{-16, 12}, {-19, 14.25}, {-13, 9.75}, {-32, 24}};
  for (const auto& c : cases) {
    ListFontRecord record{};
    record.lfHeight = c.height;
    StoreU16Field(record.lfFaceName, wxString("DejaVu Sans"));
    const wxFont font = FontFromRecord(record);
    EXPECT_EQ(font.GetFractionalPointSize(), c.points) << c.height;
    EXPECT_EQ(RecordFromFont(font).lfHeight, c.height) << "written back as it was read";
  }
  // A line height of 16 pixels holds a smaller font than a character height of 16.
  ListFontRecord cell{};
  cell.lfHeight = 16;
  StoreU16Field(cell.lfFaceName, wxString("DejaVu Sans"));
  EXPECT_LT(FontFromRecord(cell).GetFractionalPointSize(), 12);
  EXPECT_EQ(RecordFromFont(wxFontInfo(10.5).FaceName("DejaVu Sans")).lfHeight, -14);
}

// Answers each font dialog with `face` through the toolkit's own chooser, as the
// operator's OK does.
class ChooseFont : public wxModalDialogHook {
 public:
  explicit ChooseFont(const char* face) : m_face(face) { Register(); }
  ~ChooseFont() override { Unregister(); }
  int shown = 0;

 protected:
  int Enter(wxDialog* dialog) override {
    if (!wxDynamicCast(dialog, wxFontDialog)) return wxID_NONE;
    ++shown;
    dialog->CallAfter([this, dialog] {
      using SetFontFn = void (*)(void*, const char*);
      using ResponseFn = void (*)(void*, int);
      const auto setFont = reinterpret_cast<SetFontFn>(::dlsym(RTLD_DEFAULT, "gtk_font_chooser_set_font"));
      const auto respond = reinterpret_cast<ResponseFn>(::dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
      if (!setFont || !respond) {
        ADD_FAILURE() << "no toolkit font chooser";
        dialog->EndModal(wxID_CANCEL);
        return;
      }
      setFont(dialog->GetHandle(), m_face);
      constexpr int kResponseOk = -5;
      respond(dialog->GetHandle(), kResponseOk);
    });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  const char* m_face;
};

// The font command: the chosen font goes to the list and into "UserFont.dat" with its
// character height (12 points: -16), which the next start reads back at that size. A
// file that cannot be written is told once, naming it; the list keeps the font.
TEST_F(EventWindows, TheFontCommandWritesTheChosenFontAndTellsAFileItCannotWrite) {
  WriteFileBytes(DayPath(Today()), "");
  CMsgView* view = Open(DayPath(Today()));
  ASSERT_NE(view, nullptr);
  const wxString path = wxString::FromUTF8(dir.File("UserFont.dat"));
  auto chooseFont = [view](const char* face) {
    ChooseFont chooser(face);
    wxCommandEvent command(wxEVT_MENU, 33016);
    view->GetFrame()->GetEventHandler()->ProcessEvent(command);
    return chooser.shown;
  };
  ASSERT_EQ(chooseFont("DejaVu Sans Bold 12"), 1);
  ListFontRecord written{};
  ASSERT_TRUE(ReadListFontFile(path, written));
  EXPECT_EQ(written.lfHeight, -16);
  EXPECT_EQ(written.lfWeight, 700);
  EXPECT_EQ(LoadU16Field(written.lfFaceName), "DejaVu Sans");
  EXPECT_EQ(FontFromRecord(written).GetFractionalPointSize(), 12);
  EXPECT_EQ(view->List()->GetFont().GetFractionalPointSize(), 12);

  MessageRecorder messages;
  ASSERT_EQ(::unlink(dir.File("UserFont.dat").c_str()), 0);
  ASSERT_EQ(::mkdir(dir.File("UserFont.dat").c_str(), 0755), 0);
  ASSERT_EQ(chooseFont("DejaVu Serif 15"), 1);
  EXPECT_EQ(view->List()->GetFont().GetFractionalPointSize(), 15);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].caption, path);
  EXPECT_EQ(messages.Messages()[0].text, SystemErrorText(EISDIR));
}

// An event window carries the main menus with its own commands: close and print in the
// file menu, font and view parameters, and the tools menu of the event view.
TEST_F(EventWindows, TheWindowsMenuBarOffersTheEventViewsCommands) {
  WriteFileBytes(DayPath(Today()), "");
  CMsgView* view = Open(DayPath(Today()));
  ASSERT_NE(view, nullptr);
  wxMenuBar* bar = view->GetFrame() ? dynamic_cast<wxFrame*>(view->GetFrame())->GetMenuBar() : nullptr;
  ASSERT_NE(bar, nullptr);
  for (int command : {57602, 57607, 33016, 33026, 33030, 33034, 33058, 33087, 33096, 33013})
    EXPECT_NE(bar->FindItem(command), nullptr) << command;
  ASSERT_NE(bar->FindItem(33016), nullptr);
  EXPECT_EQ(bar->FindItem(33016)->GetItemLabel(), wxString::FromUTF8("字型[&F]"));
}

TEST_F(EventWindows, TitlesByViewType) {
  Profile& p = AppProfile();
  p.WriteProfileInt("Settings", "CardStart", 12);
  StoreU16Field(store.m_depNames[3], wxString("Sales"));
  WriteFileBytes(dir.File("events/20260307.msg"), "");
  struct Case {
    int mode;
    const char* path;
    const char* title;
    int columns;
  };
  const Case cases[] = {
      {0, "events/20260307.msg", "記錄檔 2026/03/07", 11},
      {4, "x.msg", "記錄檔 2026/03/07 -- 2026/04/30", 11},
      // 15 fixed columns and one for each of the leave types 4 to 13 that the default
      // leave settings show.
      {2, "x.msg", "月報表 2026/03/07 -- 2026/04/30(0012:ALICE E012 SALES)", 25},
      {7, "x.msg", "勞健保統計報表2026/03 -- 2026/04", 13},
      {6, "x.msg", "DOORS  :  x", 6},
  };
  p.WriteProfileInt("Settings", "YearEnd", 2026);
  p.WriteProfileInt("Settings", "MonthEnd", 4);
  p.WriteProfileInt("Settings", "DayEnd", 30);
  p.WriteProfileString("Settings", "TitleString", "Doors");
  for (const Case& c : cases) {
    reportMode = c.mode;
    CMsgView* view = Open(dir.File(c.path));
    ASSERT_NE(view, nullptr) << c.mode;
    EXPECT_EQ(view->Document()->GetTitle(), wxString::FromUTF8(c.title)) << c.mode;
    EXPECT_EQ(view->GetColumnCount(), c.columns) << c.mode;
    EXPECT_EQ(view->m_nLiveTimer != 0, c.mode == 0) << "only a one-day view runs the tail";
    manager->CloseDocuments(true);
    DispatchPending();
    // Closed windows keep their placement under the title's first word; a title without
    // a blank keeps it as the unnamed value of "WindowPos".
    const wxString key = CMsgFrame::PlacementKey(wxString::FromUTF8(c.title));
    EXPECT_EQ(key.empty(), std::string(c.title).find(' ') == std::string::npos) << c.mode;
    WindowPlacement placement;
    EXPECT_TRUE(ReadWindowPlacement(p, placement, key)) << c.mode;
    p.DeleteEntry("WindowPos", key);
  }
}

// A day file named by a day that does not exist is refused: no day is computed for it.
TEST_F(EventWindows, ADayFileNamedByNoDayIsRefusedNamingIt) {
  const std::string path = dir.File("events/20240230.msg");
  WriteFileBytes(path, "");
  for (int mode : {0, 1}) {
    reportMode = mode;
    MessageRecorder messages;
    EXPECT_EQ(Open(path, false), nullptr) << mode;
    ASSERT_EQ(messages.Messages().size(), 1u) << mode;
    EXPECT_EQ(messages.Messages()[0].text, wxString::FromUTF8(path + ": The day 2024-02-30 does not exist."))
        << mode;
    DispatchPending();
  }
  // The start date of the options is not set to it either.
  EXPECT_NE(AppProfile().GetProfileInt("Settings", "DayStr", 0), 30);
}

// The show state of the event windows is written by the program's exit (SaveShowState),
// never by a window's close, and only when it changed since it was read.
TEST_F(EventWindows, ShowStateIsWrittenAtExitOnly) {
  Profile& p = AppProfile();
  WriteFileBytes(DayPath(Today()), "");
  int changed = 0;
  for (int stored : {1, 3}) {
    SCOPED_TRACE(stored);
    ASSERT_TRUE(p.WriteProfileInt("Settings", "ShowMsg", stored));
    CMsgFrame::LoadShowState(p);
    reportMode = 0;
    CMsgView* view = Open(DayPath(Today()));
    ASSERT_NE(view, nullptr);
    // The window's size as the toolkit reports it gives the state (a tab reports one
    // of the two whatever the stored one was).
    wxSizeEvent size(view->GetFrame()->GetSize());
    size.SetEventObject(view->GetFrame());
    view->GetFrame()->ProcessWindowEvent(size);
    manager->CloseDocuments(true);
    DispatchPending();
    EXPECT_EQ(p.GetProfileInt("Settings", "ShowMsg", 0), stored);
    changed += CMsgFrame::ShowState() != stored;
    CMsgFrame::SaveShowState(p);
    EXPECT_EQ(p.GetProfileInt("Settings", "ShowMsg", 0), CMsgFrame::ShowState());
  }
  EXPECT_GT(changed, 0) << "no window changed the show state";
}

TEST(EventList, RowTextColourByTheTopBitsOfTheItemData) {
  const std::pair<uint32_t, wxColour> cases[] = {
      {0, wxNullColour},
      {0x0FFFFFFF, wxNullColour},
      {0x80000000, wxColour(255, 0, 0)},
      {0x40000000, wxColour(170, 20, 0)},
      {0x20000000, wxColour(0, 0, 128)},
      {0x10000000, wxColour(0, 128, 128)},
      {0xC0000000, wxColour(170, 20, 0)},  // a later test wins
      {0xF0000000, wxColour(0, 128, 128)},
      {0xA0000000, wxColour(0, 0, 128)},
  };
  for (const auto& [data, colour] : cases) {
    const wxColour got = RowTextColour(data);
    EXPECT_EQ(got.IsOk(), colour.IsOk()) << std::hex << data;
    if (colour.IsOk()) {
      EXPECT_EQ(got, colour) << std::hex << data;
    }
  }
}

TEST(EventFrame, PlacementKeyIsTheTitleUpToItsFirstBlank) {
  const std::pair<const char*, const char*> cases[] = {
      {"記錄檔 2026/03/07", "記錄檔"}, {"月報表 2026/03/01 -- 2026/03/31(0012:A B C)", "月報表"},
      {"TITLE", ""}, {"", ""}, {" LEADING", ""}};
  for (const auto& [title, key] : cases)
    EXPECT_EQ(CMsgFrame::PlacementKey(wxString::FromUTF8(title)), wxString::FromUTF8(key)) << title;
}

TEST(EventDocument, DayFileTitlesReadAsDates) {
  struct Case {
    const char* title;
    bool ok;
    int y, m, d;
  };
  const Case cases[] = {{"20260307", true, 2026, 3, 7}, {"19991231", true, 1999, 12, 31},
                        {"20261301", false, 0, 0, 0},  {"2026030", false, 0, 0, 0},
                        {"2026-3-7", false, 0, 0, 0},  {"Default", false, 0, 0, 0},
                        {"20240229", true, 2024, 2, 29}, {"20240230", false, 0, 0, 0},
                        {"20230229", false, 0, 0, 0},  {"20260431", false, 0, 0, 0}};
  for (const Case& c : cases) {
    int y = 0, m = 0, d = 0;
    EXPECT_EQ(ParseDayFileTitle(c.title, y, m, d), c.ok) << c.title;
    if (c.ok) {
      EXPECT_EQ(y, c.y);
      EXPECT_EQ(m, c.m);
      EXPECT_EQ(d, c.d);
    }
  }
  // Eight digits that make no day are named; other titles are no day file at all.
  EXPECT_EQ(MissingDayOfTitle("20240230"), "The day 2024-02-30 does not exist");
  EXPECT_EQ(MissingDayOfTitle("20240229"), "");
  EXPECT_EQ(MissingDayOfTitle("Default"), "");
}

}  // namespace
}  // namespace vigil::test
