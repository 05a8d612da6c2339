// The card download of 50,000 users to one family 22 controller of the stand-in (every
// other user with his own door-group set), through the download window as the operator
// runs it (node 1 ticked, the range 0 to 49,999, the card button) beside the same
// download without a window, in file mode and in SQL mode, each pair in the same run.
// The window must not be what limits the download: the ratio of the two is printed at
// the end.
//
// Run by hand (the window needs a display):
//   scripts/mariadb start; eval "$(scripts/mariadb env)"
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./build/bench/download_window_bench
// Without the data-source variables only the file mode is measured.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "bench_folder.h"
#include "card_download_setup.h"
#include "link/download/card_download.h"
#include "link/download/download_progress.h"
#include "link/download/ui/download_dialog.h"
#include "platform/profile.h"

namespace vigil {
namespace {

using bench::BenchStore;
using bench::kDownloadFamily;
using bench::kDownloadNode;
using bench::kDownloadUsers;
using Seconds = std::chrono::duration<double>;

bench::CardDownloadSetup* g_setup = nullptr;

// Seconds taken, summed over the runs, by mode ("file", "sql") and side.
struct Taken {
  double windowless = 0, window = 0;
  int windowlessRuns = 0, windowRuns = 0;
};
std::map<std::string, Taken> g_taken;

void DispatchPending() {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  for (int round = 0; round < 50 && loop; ++round) {
    while (loop->Pending()) loop->Dispatch();
    if (!wxTheApp->ProcessIdle()) break;
  }
}

// The download without a window, with no progress shown.
bool DownloadWithoutAWindow(BenchStore& store) {
  SilentDownloadProgress progress;
  DownloadContext context{*g_setup->link, store, *g_setup->table, progress, {}, {}};
  CardDownload download(context, 0, kDownloadNode, kDownloadFamily, kDownloadUsers, 0, kDownloadUsers - 1);
  return download.Run() == CardDownload::kDone;
}

void Windowless(benchmark::State& state, BenchStore& store, const std::string& mode) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!DownloadWithoutAWindow(store)) state.SkipWithError("the download did not go through");
    g_taken[mode].windowless += Seconds(std::chrono::steady_clock::now() - start).count();
    ++g_taken[mode].windowlessRuns;
  }
  state.counters["users/s"] = benchmark::Counter(double(state.iterations()) * kDownloadUsers, benchmark::Counter::kIsRate);
}

// The window opened (its start reloads the network from the stand-in), node 1 of area 0
// ticked and the range set as an operator does; then the card button, timed.
void ThroughTheWindow(benchmark::State& state, BenchStore& store, const std::string& mode) {
  auto* dialog = new CDownload(nullptr, *g_setup->link, store, *g_setup->table, AppProfile());
  dialog->Show();
  DispatchPending();
  wxDynamicCast(dialog->FindWindow(CDownload::IDC_FIRST_NODE_CHECK + kDownloadNode - 1), wxCheckBox)->SetValue(true);
  wxDynamicCast(dialog->FindWindow(CDownload::IDC_FIRST_USER), wxTextCtrl)->SetValue("0");
  wxDynamicCast(dialog->FindWindow(CDownload::IDC_LAST_USER), wxTextCtrl)->SetValue(
      wxString::Format("%u", kDownloadUsers - 1));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    wxCommandEvent click(wxEVT_BUTTON, CDownload::IDC_DOWNLOAD_CARDS);
    click.SetEventObject(dialog->FindWindow(CDownload::IDC_DOWNLOAD_CARDS));
    dialog->GetEventHandler()->ProcessEvent(click);
    g_taken[mode].window += Seconds(std::chrono::steady_clock::now() - start).count();
    ++g_taken[mode].windowRuns;
    if (!dialog->StepFinished() || dialog->FindWindow(CDownload::IDC_PHASE)->GetLabel() != "----  100%  ----")
      state.SkipWithError("the download did not go through");
  }
  state.counters["users/s"] = benchmark::Counter(double(state.iterations()) * kDownloadUsers, benchmark::Counter::kIsRate);
  dialog->Destroy();
  DispatchPending();
}

// One download before the timed ones, untimed: the first download after the users are
// written finds the store and the stand-in cold, which would weigh on whichever side of
// the ratio runs first.
void Register(BenchStore& store, const std::string& mode) {
  benchmark::RegisterBenchmark(("card download/" + mode + "/warm-up (untimed)").c_str(),
                               [&store](benchmark::State& state) {
                                 for (auto _ : state)
                                   if (!DownloadWithoutAWindow(store)) state.SkipWithError("the download did not go through");
                               })
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
  benchmark::RegisterBenchmark(("card download/" + mode + "/without a window").c_str(),
                               [&store, mode](benchmark::State& state) { Windowless(state, store, mode); })
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
  benchmark::RegisterBenchmark(("card download/" + mode + "/through the window").c_str(),
                               [&store, mode](benchmark::State& state) { ThroughTheWindow(state, store, mode); })
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

}  // namespace
}  // namespace vigil

int main(int argc, char** argv) {
  using namespace vigil;
  benchmark::Initialize(&argc, argv);
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "cannot start the window toolkit (no display? run under xvfb-run)\n");
    return 1;
  }
  wxTheApp->CallOnInit();
  auto* loop = new wxEventLoop;
  wxEventLoopBase::SetActive(loop);
  bench::PrintMessageBoxes(false, true);

  bench::CardDownloadSetup setup;
  g_setup = &setup;
  int rc = 1;
  if (setup.Start("download_window_bench", VIGIL_SIM_PROGRAM) && setup.Fill()) {
    Register(setup.files, "file");
    if (setup.haveSql) Register(setup.sql, "sql");
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [mode, taken] : g_taken) {
      if (taken.windowlessRuns == 0 || taken.windowRuns == 0) continue;
      const double windowless = taken.windowless / taken.windowlessRuns, window = taken.window / taken.windowRuns;
      std::printf("%s mode: without a window %.3f s, through the window %.3f s, ratio %.2f\n", mode.c_str(),
                  windowless, window, window / windowless);
    }
    rc = 0;
  }
  benchmark::Shutdown();
  setup.Clean();
  wxEventLoopBase::SetActive(nullptr);
  delete loop;
  wxEntryCleanup();
  return rc;
}
