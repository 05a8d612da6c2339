// End to end: punches injected into the server stand-in reach today's event list through
// the live tail, which exports each at once into the time-clock export file (a punch the
// server is still writing only once it is complete); converting the same day by hand
// gives the same lines.
#include "../../widgets/gui_test_support.h"
#include "attendance/export/punch_export_drivers.h"
#include "datastore/client_record_store.h"
#include "event_test_data.h"
#include "eventlog/ui/event_log_template.h"
#include "eventlog/ui/event_view_context.h"
#include "eventlog/ui/msg_view.h"
#include "capture_live_actions.h"
#include "platform/named_semaphore.h"
#include "platform/profile.h"
#include "punch_test_support.h"
#include "sim_control.h"
#include "bare_record_store.h"

#include <wx/app.h>
#include <wx/datetime.h>
#include <wx/docmdi.h>
#include <wx/evtloop.h>
#include <wx/weakref.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>

namespace vigil::test {
namespace {

using PlainStore = test::BareRecordStore;

// Dispatches events until `done` holds or `deadline` has passed; whether it holds.
bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds deadline = std::chrono::seconds(60)) {
  // The steady clock keeps the deadline right even if the system time is changed during the wait.
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    // Waits at most 20 ms for an event, so `done` is asked again soon even when nothing happens.
    // Without an active loop, just the pending events are processed.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->DispatchTimeout(20);
    wxTheApp->ProcessPendingEvents();
  }
  // Asked once more, as the last round of events may have fulfilled the condition right at the
  // deadline.
  return done();
}

TEST(LivePunchExport, InjectedPunchesAreExportedAtOnceAndMatchTheManualConversion) {
  TempDir dir;
  UseTestProfile(dir);
  // Read once, so that the event stamps, the day file and the export file name agree on the date.
  const wxDateTime today = wxDateTime::Now();
  // wxDateTime counts months from 0, hence the + 1.
  const PunchDay day{today.GetYear(), today.GetMonth() + 1, today.GetDay()};
  const std::string events = dir.File("events/");
  // The process id keeps test runs going on at the same time from sharing a semaphore. The live
  // and the manual export below use this same name.
  const wxString semaphoreName = wxString::Format("VigilLivePunchTest.%d", int(::getpid()));
  NamedSemaphore semaphore;
  ASSERT_TRUE(semaphore.Create(semaphoreName, 1)) << semaphore.LastError();

  AttendanceSettings settings;
  LoadAttendanceSettings(AppProfile(), settings);
  settings.itemSpace = 1;
  settings.hhmm = 3;
  FakePunchLookup punchLookup;
  punchLookup.users[12] = MakeUser("E012");
  punchLookup.users[13] = MakeUser("E013");

  TableLookup lookup;
  EventDocumentState unusedState;
  FillInstallation(lookup, unusedState);
  PlainStore store;
  store.m_nMaxUsers = lookup.maxUsers;
  CaptureOnlyLiveActions live;
  std::vector<LiveExportResult> exported;
  EventViewContext context;
  context.store = &store;
  context.lookup = &lookup;
  context.live = &live;
  context.reportMode = [] { return 0; };
  wxDocMDIParentFrame* parent = nullptr;
  // Captures the pointer by reference: it is still null here, and the frame made further down is
  // what later calls return.
  context.parentFrame = [&parent] { return static_cast<wxMDIParentFrame*>(parent); };
  context.liveRecord = [&](const EventRecord& record, int year, int month, int dayOfMonth) {
    wxString error;
    // Keeps one result for each record handed over, filtered ones included, so the size of
    // `exported` counts records seen and not lines written.
    exported.push_back(
        ExportLivePunch(semaphoreName, settings, punchLookup, record, {year, month, dayOfMonth}, error));
    EXPECT_TRUE(error.empty()) << error;
  };
  // The stored callbacks refer to local variables of this test, which is why the context is
  // replaced again before the test ends.
  SetEventViewContext(std::move(context));
  auto manager = std::make_unique<wxDocManager>();
  wxDocTemplate* eventLog = CreateEventLogTemplate(*manager);
  parent = new wxDocMDIParentFrame(manager.get(), nullptr, wxID_ANY, "Punch export", wxPoint(0, 0),
                                   wxSize(1000, 600));
  parent->Show();

  SimEvents sim(events, dir.File("sim.err"));
  ASSERT_TRUE(sim.Connected());
  const std::string dayFile = events + today.Format("%Y%m%d.msg").utf8_string();
  wxDocument* doc = eventLog->CreateDocument(wxString::FromUTF8(dayFile), wxDOC_SILENT);
  ASSERT_NE(doc, nullptr);
  auto* view = wxDynamicCast(doc->GetFirstView(), CMsgView);
  ASSERT_NE(view, nullptr);
  // Injecting starts after the first fill, so the new records have to come in through the live
  // tail and not with the initial reading of the file.
  ASSERT_TRUE(WaitUntil([view] { return view->m_bFilled == 1; }));

  // Swipes of users 12 and 13 (code 11, punches) and an alarm (code 2, not a punch).
  auto event = [&today](uint8_t code, int second, uint16_t user) {
    return RecordBuilder()
        .Code(code)
        .User(user)
        .Time(8, 15, second)
        .Byte(7, static_cast<uint8_t>(today.GetDay()))
        .Byte(8, static_cast<uint8_t>(today.GetMonth() + 1))
        .Byte(9, static_cast<uint8_t>(today.GetYear() - 2000))
        .Byte(19, 2)
        .Byte(21, 0x30)
        .Byte(22, static_cast<uint8_t>(second))
        .Byte(98, 1)
        .Build();
  };
  const std::vector<EventRecord> injected = {event(11, 1, 12), event(2, 2, 0), event(11, 3, 13),
                                             event(11, 4, 12)};
  // rfind with position 0 tests whether the reply begins with "OK".
  for (const EventRecord& r : injected) ASSERT_EQ(sim.Event(r).rfind("OK", 0), 0u);
  ASSERT_TRUE(WaitUntil([&] { return exported.size() == injected.size(); })) << exported.size();
  EXPECT_EQ(exported, (std::vector<LiveExportResult>{LiveExportResult::Written, LiveExportResult::Filtered,
                                                     LiveExportResult::Written, LiveExportResult::Written}));

  // A punch the server has written only 60 bytes of is never exported half; once
  // complete it is exported once.
  ASSERT_EQ(sim.EventBegin(event(11, 5, 13), 60).rfind("OK", 0), 0u);
  // Calling the timer procedure directly gives the tail ten chances to take the unfinished record,
  // without waiting for real timer ticks.
  for (int tick = 0; tick < 10; ++tick) view->LiveTailTimerProc();
  EXPECT_EQ(exported.size(), injected.size());
  ASSERT_EQ(sim.EventEnd().rfind("OK", 0), 0u);
  ASSERT_TRUE(WaitUntil([&] { return exported.size() == injected.size() + 1; })) << exported.size();
  EXPECT_EQ(exported.back(), LiveExportResult::Written);

  const std::string exportFile = dir.File("data/" + today.Format("%Y%m%d.txt").utf8_string());
  const std::vector<std::string> liveLines = FileLines(exportFile);
  const std::string date = today.Format("%y%m%d").utf8_string();
  // Four lines for five events: the alarm at 08:15:02 was filtered and leaves no line.
  EXPECT_EQ(liveLines, (std::vector<std::string>{date + ",08:15:01,1,2,0000012289,E012",
                                                 date + ",08:15:03,1,2,0000012291,E013",
                                                 date + ",08:15:04,1,2,0000012292,E012",
                                                 date + ",08:15:05,1,2,0000012293,E013"}));

  const PunchConversionResult manual =
      ConvertPunchRange(semaphoreName, settings, punchLookup, PunchEventSource{}, day, day);
  ASSERT_EQ(manual.status, PunchConversionResult::Done);
  EXPECT_EQ(manual.written, 4u);
  // The manual run writes its four lines in place of the live ones; appending would have left
  // eight.
  EXPECT_EQ(FileLines(exportFile), liveLines);

  // A second window of the day (the window menu's new window) lists the same events,
  // and the next punch is exported once: the live actions are the first window's.
  auto* second = wxDynamicCast(eventLog->CreateView(doc), CMsgView);
  ASSERT_NE(second, nullptr);
  second->OnInitialUpdate();
  ASSERT_TRUE(WaitUntil([second] { return second->m_bFilled == 1; }));
  ASSERT_EQ(sim.Event(event(11, 6, 12)).rfind("OK", 0), 0u);
  // Waits with >= so that a double export ends the wait too and is then reported by the exact
  // count below, instead of running into the deadline.
  ASSERT_TRUE(WaitUntil([&] {
    return exported.size() >= injected.size() + 2 && second->Rows().Count() == view->Rows().Count();
  }));
  // Ticks both windows' tails, so that a second export of the punch by either view would show in
  // the count.
  for (int tick = 0; tick < 10; ++tick) {
    view->LiveTailTimerProc();
    second->LiveTailTimerProc();
  }
  // Four injected records, the one completed later and this last punch make six.
  EXPECT_EQ(exported.size(), injected.size() + 2);
  EXPECT_EQ(second->Rows().Count(), view->Rows().Count());
  const std::string secondWindowLine = date + ",08:15:06,1,2,0000012294,E012";
  EXPECT_EQ(FileLines(exportFile).back(), secondWindowLine);

  manager->CloseDocuments(true);
  // The weak reference turns null once the frame is really gone; a plain pointer could not tell.
  wxWeakRef<wxWindow> frame(parent);
  parent->Destroy();
  EXPECT_TRUE(WaitUntil([&frame] {
    // Destroy only schedules a top-level window for deletion, which happens in idle processing, so
    // idle time has to be given here.
    wxTheApp->ProcessIdle();
    return !frame;
  }));
  // Goes after the frame, which was created with a pointer to this manager.
  manager.reset();
  // Drops the callbacks before the local variables they refer to go out of scope.
  SetEventViewContext(EventViewContext());
  NamedSemaphore::Remove(semaphoreName);
}

}  // namespace
}  // namespace vigil::test
