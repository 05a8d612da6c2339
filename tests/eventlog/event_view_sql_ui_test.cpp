// Today's list in SQL mode in real windows (a private Xvfb) on "Eventlog" rows of the
// private MariaDB server: its own messages wait for the operator while it reads on, a
// read that fails is told once and the list says when it reads again, and a burst of
// several blocks is shown whole, each step of it drawn with its newest rows' texts.
#include "../widgets/gui_test_support.h"
#include "bare_record_store.h"
#include "capture_live_actions.h"
#include "event_test_data.h"
#include "eventlog/ui/event_list_ctrl.h"
#include "eventlog/ui/event_log_template.h"
#include "eventlog/ui/event_view_context.h"
#include "eventlog/ui/msg_doc.h"
#include "eventlog/ui/msg_view.h"
#include "eventlog_table.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "test_support.h"

#include <wx/app.h>
#include <wx/datetime.h>
#include <wx/docmdi.h>
#include <wx/evtloop.h>
#include <wx/weakref.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::DispatchPending;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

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

class SqlEventWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, ::mkdir(dir.File("events").c_str(), 0755));
    OpenTestProfile(dir.Path());
    AppProfile().WriteProfileString("Files", "Server", wxString::FromUTF8(Events()));
    CreateEventlogTable(db, ByteColumns::Binary);
    FillInstallation(lookup, unusedState);
    store.m_nMaxUsers = lookup.maxUsers;
    store.m_bDbMode = 1;
    ASSERT_TRUE(ConnectTo(store.m_odbc, db.Name())) << store.m_odbc.m_strLastError;
    EventViewContext context;
    context.store = &store;
    context.lookup = &lookup;
    context.live = &live;
    context.parentFrame = [this] { return static_cast<wxMDIParentFrame*>(parent); };
    SetEventViewContext(std::move(context));
    manager = std::make_unique<wxDocManager>();
    eventLog = CreateEventLogTemplate(*manager);
    parent = new wxDocMDIParentFrame(manager.get(), nullptr, wxID_ANY, "Event windows", wxPoint(0, 0),
                                     wxSize(1200, 700));
    parent->Show();
    previousSink = SetMessageSink([this](const MessageRequest& m) { return OnMessage(m); });
  }
  void TearDown() override {
    SetMessageSink(previousSink);
    manager->CloseDocuments(true);
    DispatchPending();
    wxWeakRef<wxWindow> frame(parent);
    parent->Destroy();
    ASSERT_TRUE(WaitUntil([&frame] {
      wxTheApp->ProcessIdle();
      return !frame;
    }));
    manager.reset();
    SetEventViewContext(EventViewContext());
  }

  // What the operator does while a box waits: `whileOpen` runs inside the box.
  int OnMessage(const MessageRequest& m) {
    shown.push_back(m.text.utf8_string());
    timerRanWhileShown.push_back(view && view->m_nLiveTimer != 0);
    if (whileOpen) {
      auto act = std::move(whileOpen);
      whileOpen = nullptr;
      act();
    }
    return FirstButtonAnswer(m.style);
  }

  std::string Events() const { return dir.Path() + "/events/"; }
  // A controller event of today at 08:mm:ss with code `code`.
  static EventRecord Event(uint8_t code, int minute, int second) {
    const wxDateTime now = wxDateTime::Now();
    return RecordBuilder()
        .Code(code)
        .Time(8, minute, second)
        .Byte(7, static_cast<uint8_t>(now.GetDay()))
        .Byte(8, static_cast<uint8_t>(now.GetMonth() + 1))
        .Byte(9, static_cast<uint8_t>(now.GetYear() - 2000))
        .Byte(93, 0xFF)
        .Build();
  }
  void Insert(uint64_t index, uint8_t code) {
    InsertEventlogRow(db, ByteColumns::Binary, Event(code, int(index / 60 % 60), int(index % 60)), index,
                      wxDateTime::Now().Format("%Y-%m-%d %H:%M:%S"));
  }
  CMsgView* OpenToday() {
    const std::string path = Events() + wxDateTime::Now().Format("%Y%m%d.msg").utf8_string();
    WriteFileBytes(path, std::string());
    wxDocument* doc = eventLog->CreateDocument(wxString::FromUTF8(path), wxDOC_SILENT);
    view = doc ? wxDynamicCast(doc->GetFirstView(), CMsgView) : nullptr;
    if (view) {
      EXPECT_TRUE(WaitUntil([this] { return view->m_bFilled == 1; }));
    }
    return view;
  }

  TempDir dir;
  ScratchDatabase db;
  TableLookup lookup;
  EventDocumentState unusedState;
  BareRecordStore store;
  CaptureOnlyLiveActions live;
  std::unique_ptr<wxDocManager> manager;
  wxDocTemplate* eventLog = nullptr;
  wxDocMDIParentFrame* parent = nullptr;
  MessageSink previousSink;
  CMsgView* view = nullptr;
  std::vector<std::string> shown;
  std::vector<bool> timerRanWhileShown;
  std::function<void()> whileOpen;
};

// A picture mark that cannot be written back: the connection's box waits for the
// operator while the list's timer runs and new events are shown; the same failure again
// while the box is open stacks no second box.
TEST_F(SqlEventWindows, TheListsOwnMessageWaitsWhileTheListReadsOn) {
  Insert(1, 16);
  ASSERT_NE(OpenToday(), nullptr);
  ASSERT_EQ(view->Rows().Count(), 1u);
  db.Exec("CREATE TRIGGER refuse_mark BEFORE UPDATE ON Eventlog FOR EACH ROW "
          "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'marks refused';");
  live.SetCaptureRequest([](const EventRecord&, uint64_t, const wxString&) { return uint8_t(0xA1); });
  size_t rowsWhileOpen = 0;
  whileOpen = [&] {
    Insert(3, 2);  // another snapshot whose mark fails the same way
    Insert(4, 16);
    EXPECT_TRUE(WaitUntil([&] { return view->Rows().Count() == 4; })) << view->Rows().Count();
    rowsWhileOpen = view->Rows().Count();
  };
  Insert(2, 2);  // code 2: a snapshot is taken and its mark written back
  ASSERT_TRUE(WaitUntil([&] { return !shown.empty() && !whileOpen; }));
  EXPECT_EQ(rowsWhileOpen, 4u) << "the list read on while the box waited";
  ASSERT_EQ(shown.size(), 1u) << "one box for one fact while it is open";
  EXPECT_NE(shown[0].find("marks refused"), std::string::npos) << shown[0];
  EXPECT_TRUE(timerRanWhileShown[0]) << "the box was shown outside the tick";
  ASSERT_TRUE(WaitForPaint({view->List()}));
  SaveScreenshot(CaptureWindow(parent), "eventview-sql-live-message");
}

// "Eventlog" renamed: the operator is told once while the list keeps its timer, and
// once the name is back the list says so and shows what arrived.
TEST_F(SqlEventWindows, AListThatCannotReadSaysSoAndWhenItReadsAgain) {
  Insert(1, 16);
  ASSERT_NE(OpenToday(), nullptr);
  size_t rowsWhileOpen = 0;
  whileOpen = [&] {
    db.Exec("RENAME TABLE Eventlog_away TO Eventlog;");
    Insert(2, 16);
    EXPECT_TRUE(WaitUntil([&] { return view->Rows().Count() == 2; })) << view->Rows().Count();
    rowsWhileOpen = view->Rows().Count();
  };
  db.Exec("RENAME TABLE Eventlog TO Eventlog_away;");
  ASSERT_TRUE(WaitUntil([&] { return shown.size() >= 2; })) << shown.size();
  EXPECT_NE(shown[0].find("could not all be read"), std::string::npos) << shown[0];
  EXPECT_TRUE(timerRanWhileShown[0]);
  EXPECT_EQ(rowsWhileOpen, 2u);
  EXPECT_NE(shown[1].find("read from the database again"), std::string::npos) << shown[1];
  for (int round = 0; round < 20; ++round) DispatchPending();
  EXPECT_EQ(shown.size(), 2u);
}

// A burst of two and a half blocks of rows is shown whole, in order, with the texts
// the decoder gives them.
TEST_F(SqlEventWindows, ABurstOfSeveralBlocksIsShownWhole) {
  ASSERT_NE(OpenToday(), nullptr);
  constexpr uint64_t kBurst = 12500;
  std::vector<TimedRow> rows;
  for (uint64_t i = 1; i <= kBurst; ++i) rows.push_back({i, 8 * 3600 + int(i % 3600)});
  const wxDateTime now = wxDateTime::Now();
  InsertTimedRows(db, ByteColumns::Binary, rows);
  db.Exec(now.Format("UPDATE Eventlog SET TM_EVENT = CONCAT('%Y-%m-%d ', TIME(TM_EVENT));"));
  ASSERT_TRUE(WaitUntil([&] { return view->Rows().Count() == kBurst; })) << view->Rows().Count();
  EXPECT_EQ(view->List()->GetItemCount(), int(kBurst));
  for (size_t row : {size_t(0), size_t(4999), size_t(5000), size_t(kBurst - 1)}) {
    EXPECT_EQ(view->Rows().Text(row, 0), wxString::Format("%04d", int(row + 1))) << row;
    const int second = int((row + 1) % 3600);
    EXPECT_EQ(view->Rows().Text(row, 1), wxString::Format("08:%02d:%02d", second / 60, second % 60)) << row;
  }
  EXPECT_EQ(view->m_eventCursor, kBurst);
  EXPECT_TRUE(shown.empty());
  ASSERT_TRUE(WaitForPaint({view->List()}));
  SaveScreenshot(CaptureWindow(parent), "eventview-sql-live-burst");
}

// Each step of a burst ends with the list scrolled to its newest rows, and the paint
// that follows draws those rows with their texts, before the event loop has been idle:
// no paint shows the rows' place empty.
TEST_F(SqlEventWindows, EachStepOfABurstDrawsItsNewestRowsWithTheirTexts) {
  ASSERT_NE(OpenToday(), nullptr);
  ASSERT_TRUE(WaitForPaint({view->List()}));
  constexpr uint64_t kBurst = 12500;
  std::vector<TimedRow> rows;
  for (uint64_t i = 1; i <= kBurst; ++i) rows.push_back({i, 8 * 3600 + int(i % 3600)});
  InsertTimedRows(db, ByteColumns::Binary, rows);
  db.Exec(wxDateTime::Now().Format("UPDATE Eventlog SET TM_EVENT = CONCAT('%Y-%m-%d ', TIME(TM_EVENT));"));
  EventListCtrl* list = view->List();
  const long columns = list->GetColumnCount();
  // The steps are run here, one after another, each followed by the list's paint alone,
  // with no idle time of the event loop between.
  for (int step = 0; step < 1000 && view->Rows().Count() < kBurst; ++step) {
    const long shownBefore = list->GetItemCount();
    view->LiveTailTimerProc();
    const uint64_t formattedBefore = list->FormattedCells();
    for (wxWindow* part : list->GetChildren()) {
      part->Refresh();
      part->Update();
    }
    const long count = list->GetItemCount();
    ASSERT_EQ(size_t(count), view->Rows().Count()) << "step " << step;
    if (count == shownBefore) continue;
    const long page = list->GetCountPerPage();
    ASSERT_GT(page, 0);
    EXPECT_GE(list->GetTopItem() + page, count) << "step " << step << ": the newest row is in sight";
    // Every cell of every row in sight was drawn.
    EXPECT_GE(list->FormattedCells() - formattedBefore, uint64_t(std::min(count, page) * columns))
        << "step " << step << " drew " << list->FormattedCells() - formattedBefore << " cells of " << count
        << " rows";
  }
  ASSERT_EQ(view->Rows().Count(), kBurst);
  const int second = int(kBurst % 3600);
  EXPECT_EQ(view->Rows().Text(kBurst - 1, 1), wxString::Format("08:%02d:%02d", second / 60, second % 60));
  ASSERT_TRUE(WaitForPaint({list}));
  SaveScreenshot(CaptureWindow(parent), "eventview-sql-live-burst-steps");
}

// The day rolls over while the box of a list's failed first read waits: the list is
// closed once its fill has returned from that read, never under it.
TEST_F(SqlEventWindows, ANewDayClosesAListWhoseFillWaitsInABoxOnlyOnceTheBoxEnds) {
  const std::string yesterday =
      Events() + (wxDateTime::Now() - wxDateSpan::Day()).Format("%Y%m%d.msg").utf8_string();
  WriteFileBytes(yesterday, std::string());
  const std::string today = Events() + wxDateTime::Now().Format("%Y%m%d.msg").utf8_string();
  WriteFileBytes(today, std::string());
  const auto isOpen = [this](const wxString& path) {
    for (wxDocument* doc : manager->GetDocumentsVector())
      if (doc->GetFilename() == path) return true;
    return false;
  };
  bool openAfterBox = false;
  whileOpen = [&] {
    RollEventLogsOver(*eventLog, wxString::FromUTF8(yesterday), [] {});
    wxTheApp->ProcessPendingEvents();
    openAfterBox = isOpen(wxString::FromUTF8(today));
  };
  db.Exec("RENAME TABLE Eventlog TO Eventlog_away;");
  ASSERT_NE(eventLog->CreateDocument(wxString::FromUTF8(today), wxDOC_SILENT), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return !shown.empty() && !whileOpen; }));
  db.Exec("RENAME TABLE Eventlog_away TO Eventlog;");
  EXPECT_TRUE(openAfterBox) << "the list was closed under its fill";
  ASSERT_TRUE(WaitUntil([&] { return !isOpen(wxString::FromUTF8(today)); })) << "the list stays open";
  EXPECT_TRUE(isOpen(wxString::FromUTF8(yesterday)));
}
}  // namespace
}  // namespace vigil::test
