// Runs the reports as the operator does, through the real windows: the event-log
// template's documents, frames and lists in an MDI frame, the toolkit's own event loop
// running while each report fills. Twelve days of 100,000 events of 50,000 users (file
// mode: the day files of the report benchmarks' month), also sorted by card, by time and
// by both as the report options sort them; the monthly workbook of 1,000 users. Needs a
// display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/report_window_bench
// For each report it prints the seconds until it is complete, its rows, and the longest
// hold of the event loop: the largest gap between two ticks of a 10-ms timer, less the
// 10 ms. A window whose loop is held does not draw, its clock stands and clicks wait.
#include "bench_month.h"
#include "bench_sql_store.h"
#include "bench_toolkit.h"
#include "event_bench_day.h"
#include "eventlog/report/report_fill.h"
#include "eventlog/report/ui/month_workbook_run.h"
#include "eventlog/report/ui/report_commands.h"
#include "eventlog/ui/event_log_template.h"
#include "eventlog/ui/event_view_context.h"
#include "eventlog/ui/msg_view.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/workbook.h"
#include "shell/frame/command_ids.h"

#include <wx/app.h>
#include <wx/docmdi.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using namespace vigil;
using namespace vigil::bench;
using Clock = std::chrono::steady_clock;

constexpr int kDays = 12;
constexpr int kWorkbookUsers = 1000;
constexpr int kProbeMs = 10;

// Ticks every 10 ms while the loop runs, keeping the largest gap between two ticks,
// and ends the loop once `done` holds.
class HoldProbe : public wxTimer {
 public:
  // The first gap counts from now.
  HoldProbe(wxEventLoopBase& loop, std::function<bool()> done)
      : m_loop(loop), m_done(std::move(done)), m_last(Clock::now()) {}
  void Notify() override {
    const Clock::time_point now = Clock::now();
    m_longest = std::max(m_longest, now - m_last);
    m_last = now;
    if (m_done()) m_loop.Exit();
  }
  double LongestHoldMs() const {
    return std::max(0.0, std::chrono::duration<double, std::milli>(m_longest).count() - kProbeMs);
  }

 private:
  wxEventLoopBase& m_loop;
  std::function<bool()> m_done;
  Clock::time_point m_last;
  Clock::duration m_longest{};
};

// Starts a report with `start` and runs the event loop until `done`; prints the figures.
void Measure(wxEventLoopBase& loop, const char* name, const std::function<void()>& start,
             const std::function<bool()>& done, const std::function<size_t()>& rows) {
  bool started = false;
  HoldProbe probe(loop, [&started, &done] { return started && done(); });
  const Clock::time_point begin = Clock::now();
  probe.Start(kProbeMs);
  // The command runs from the loop, as a menu command does.
  wxTheApp->CallAfter([&started, &start] {
    start();
    started = true;
  });
  loop.Run();
  probe.Stop();
  const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  std::printf("%-22s %8.2f s  %9zu rows  longest hold %7.1f ms\n", name, seconds, rows(), probe.LongestHoldMs());
  std::fflush(stdout);
}

int Run() {
  wxEventLoop loop;
  wxEventLoopBase::SetActive(&loop);
  const MonthFolder month(kDays);
  BenchDecoding decoding;
  BenchStore store;
  store.m_nMaxUsers = decoding.settings.maxUsers();
  wxDocMDIParentFrame* parent = nullptr;
  int mode = 0;
  EventViewContext context;
  context.store = &store;
  context.lookup = &decoding.lookup;
  context.reportMode = [&mode] { return mode; };
  context.setReportMode = [&mode](int m) { mode = m; };
  context.parentFrame = [&parent] { return static_cast<wxMDIParentFrame*>(parent); };
  SetEventViewContext(std::move(context));
  SetMessageSink([](const MessageRequest& request) {
    std::fprintf(stderr, "message: %s\n", request.text.utf8_str().data());
    return FirstButtonAnswer(request.style);
  });
  Profile& p = AppProfile();
  const auto put = [&p](const char* key, int value) { p.WriteProfileInt("Settings", key, value); };
  put("YearStr", 2026);
  put("MonthStr", 3);
  put("DayStr", 1);
  put("YearEnd", 2026);
  put("MonthEnd", 3);
  put("DayEnd", kDays);
  put("SearchAntiErr", 1);
  put("dwSumRep", 0x1E);

  auto manager = std::make_unique<wxDocManager>();
  wxDocTemplate* eventLog = CreateEventLogTemplate(*manager);
  parent = new wxDocMDIParentFrame(manager.get(), nullptr, wxID_ANY, "Reports", wxPoint(0, 0), wxSize(1200, 800));
  parent->Show();

  const wxString folder = p.GetProfileString("Files", "Server");
  struct Report {
    const char* name;
    int viewType;
    wxString path;
    int lastUser;
    // The report options that sort the rows as they are read.
    int cardSort = 0;
    int timeSort = 0;
  } reports[] = {
      {"several days", kViewSeveralDays, folder, kMonthUsers - 1},
      {"search", kViewSearch, folder, kMonthUsers - 1},
      {"supervision", kViewSupervision, folder + "20260301.msg", 1999},
      {"statistics", kViewStatistics, folder, kMonthUsers - 1},
      // Again, once the program's first windows have been made.
      {"several days again", kViewSeveralDays, folder, kMonthUsers - 1},
      // Each row placed among those above as it is read: the users of a day come in
      // rising runs, the times in order.
      {"several days by card", kViewSeveralDays, folder, kMonthUsers - 1, 1, 0},
      {"several days by time", kViewSeveralDays, folder, kMonthUsers - 1, 0, 1},
      {"several days by both", kViewSeveralDays, folder, kMonthUsers - 1, 1, 1},
  };
  for (const Report& r : reports) {
    put("CardStart", 0);
    put("CardEnd", r.lastUser);
    put("CardOnly", r.cardSort);
    put("CardSort", r.cardSort);
    put("TimeSort", r.timeSort);
    CMsgView* view = nullptr;
    Measure(
        loop, r.name,
        [&] {
          mode = r.viewType;
          wxDocument* doc = eventLog->CreateDocument(r.path, wxDOC_SILENT);
          view = doc ? wxDynamicCast(doc->GetFirstView(), CMsgView) : nullptr;
          if (!view) std::fprintf(stderr, "%s did not open\n", r.name);
        },
        [&view] { return !view || view->m_bFilled == 1; }, [&view] { return view ? view->Rows().Count() : 0; });
    manager->CloseDocuments(true);
    loop.DispatchTimeout(10);
  }

  put("CardStart", 0);
  put("CardEnd", kWorkbookUsers - 1);
  put("CardOnly", 0);
  put("CardSort", 0);
  put("TimeSort", 0);
  const wxString book = wxString::FromUTF8(month.folder + "/MonRep.xlsx");
  ReportCommandContext commands;
  commands.eventLog = eventLog;
  commands.setReportMode = [&mode](int m) { mode = m; };
  commands.profile = &p;
  commands.chooseFile = [&book](wxWindow*, const ReportFileChoice&) { return book; };
  Measure(
      loop, "monthly workbook", [&] { RunReportCommand(commands, ID_FILE_MONTHLY_REPORT); },
      [] { return !MonthWorkbookUnderWay(); },
      [&book] {
        Workbook written;
        return written.Load(book) == Workbook::LoadResult::Loaded ? size_t(written.SheetCount()) : size_t(0);
      });
  std::printf("(the monthly workbook's rows are its sheets)\n");

  manager->CloseDocuments(true);
  parent->Destroy();
  loop.DispatchTimeout(10);
  manager.reset();
  SetMessageSink(MessageSink());
  SetEventViewContext(EventViewContext());
  wxEventLoopBase::SetActive(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!vigil::bench::StartBenchToolkit(argc, argv)) return 1;
  const int rc = Run();
  wxEntryCleanup();
  return rc;
}
