// Opens a day of 1,000,000 events in the event list as the program does: the event-log
// template's document, frame and virtual list in an MDI frame, the fill in batches
// between turns of the event loop, every row kept. Needs a display:
//   xvfb-run -a build/bench/event_list_open_bench
// Prints the seconds until the list is filled, its rows, the resident memory of the idle
// program beside that with the list open, and the bytes a row between the two. The
// users come from memory (the bench installation), not from the user file.
#include "bench_sql_store.h"
#include "bench_toolkit.h"
#include "event_bench_day.h"
#include "eventlog/ui/event_log_template.h"
#include "eventlog/ui/event_view_context.h"
#include "eventlog/ui/msg_view.h"
#include "process_memory.h"

#include <wx/app.h>
#include <wx/docmdi.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using namespace vigil;
using namespace vigil::bench;

constexpr int kRecords = 1000000;

void DispatchFor(wxEventLoopBase& loop, int rounds) {
  for (int i = 0; i < rounds; ++i) {
    loop.DispatchTimeout(10);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
  }
}

int Run() {
  wxEventLoop loop;
  wxEventLoopBase::SetActive(&loop);
  const BenchDayFile day(kRecords);
  BenchDecoding decoding;
  BenchStore store;
  store.m_nMaxUsers = decoding.settings.maxUsers();
  wxDocMDIParentFrame* parent = nullptr;
  EventViewContext context;
  context.store = &store;
  context.lookup = &decoding.lookup;
  context.reportMode = [] { return 0; };
  context.parentFrame = [&parent] { return static_cast<wxMDIParentFrame*>(parent); };
  SetEventViewContext(std::move(context));
  auto manager = std::make_unique<wxDocManager>();
  wxDocTemplate* eventLog = CreateEventLogTemplate(*manager);
  parent = new wxDocMDIParentFrame(manager.get(), nullptr, wxID_ANY, "Event list", wxPoint(0, 0),
                                   wxSize(1200, 700));
  parent->Show();
  DispatchFor(loop, 20);

  const size_t idle = ResidentBytes();
  const auto start = std::chrono::steady_clock::now();
  wxDocument* doc = eventLog->CreateDocument(wxString::FromUTF8(day.path), wxDOC_SILENT);
  auto* view = doc ? wxDynamicCast(doc->GetFirstView(), CMsgView) : nullptr;
  if (!view) {
    std::fprintf(stderr, "the day did not open\n");
    return 1;
  }
  while (view->m_bFilled != 1) {
    loop.DispatchTimeout(0);
    wxTheApp->ProcessPendingEvents();
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  DispatchFor(loop, 5);
  const size_t open = ResidentBytes();
  const size_t rows = view->Rows().Count();
  std::printf("rows                  %zu\n", rows);
  std::printf("seconds to fill       %.2f\n", seconds);
  std::printf("idle program          %.1f MB\n", double(idle) / 1e6);
  std::printf("with the list open    %.1f MB\n", double(open) / 1e6);
  std::printf("bytes a row           %.0f\n", double(open - idle) / double(rows ? rows : 1));
  std::printf("peak                  %.1f MB\n", double(PeakResidentBytes()) / 1e6);

  manager->CloseDocuments(true);
  parent->Destroy();
  DispatchFor(loop, 5);
  manager.reset();
  SetEventViewContext(EventViewContext());
  wxEventLoopBase::SetActive(nullptr);
  return rows > 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (!vigil::bench::StartBenchToolkit(argc, argv)) return 1;
  const int rc = Run();
  wxEntryCleanup();
  return rc;
}
