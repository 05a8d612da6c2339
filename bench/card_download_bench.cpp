// The card download of 50,000 users to one family 22 controller of the stand-in (8 users
// a command), in file mode and in SQL mode, all users of door group 0, then every other
// user with his own door-group set (whose doors and zones the records carry), beside the
// rate of the same command frames sent and answered without reading any user: reading
// the store must not be what limits the download.
//
// Run by hand:
//   scripts/mariadb start; eval "$(scripts/mariadb env)"
//   ./build/bench/card_download_bench
// Without the data-source variables only the file mode is measured.
#include "card_download_setup.h"
#include "bench_folder.h"
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "datastore/client_record_store.h"
#include "link/download/card_download.h"
#include "link/download/download_progress.h"
#include "platform/message_box.h"

namespace vigil {
namespace {

using bench::BenchStore;
using bench::kDownloadFamily;
using bench::kDownloadNode;
using bench::kDownloadUsers;

bench::CardDownloadSetup* g_setup = nullptr;
SilentDownloadProgress g_progress;

void Download(benchmark::State& state, BenchStore& store) {
  for (auto _ : state) {
    DownloadContext context{*g_setup->link, store, *g_setup->table, g_progress, {}, {}};
    CardDownload download(context, 0, kDownloadNode, kDownloadFamily, kDownloadUsers, 0, kDownloadUsers - 1);
    if (download.Run() != CardDownload::kDone) state.SkipWithError("the download did not go through");
  }
  state.counters["users/s"] = benchmark::Counter(double(state.iterations()) * kDownloadUsers, benchmark::Counter::kIsRate);
}

void DownloadWith(benchmark::State& state, BenchStore& store, bool ownSets) {
  if (!bench::SetOwnSetUsers(store, ownSets)) {
    state.SkipWithError("the users' door groups could not be set");
    return;
  }
  Download(state, store);
}

// The download's command frames, built once, sent and answered one by one on a warm link.
void BM_LinkOnly(benchmark::State& state) {
  std::vector<std::vector<uint8_t>> bodies;
  for (uint32_t u = 0; u < kDownloadUsers; u += 8) {
    std::vector<uint8_t> body{kDownloadNode, 0x83, 8};
    for (uint32_t j = 0; j < 8; ++j) {
      body.push_back(static_cast<uint8_t>((u + j) >> 8));
      body.push_back(static_cast<uint8_t>(u + j));
      body.resize(body.size() + 24, 0x11);
    }
    bodies.push_back(std::move(body));
  }
  uint8_t reply[256];
  const auto sendAll = [&bodies, &reply] {
    for (const auto& body : bodies)
      if (g_setup->link->SendControllerCommand(0, static_cast<uint8_t>(body.size()), body.data(), reply,
                                               sizeof reply) != 1)
        return false;
    return true;
  };
  // The link and the stand-in are warmed by one untimed pass: the timed one measures the
  // frames alone, not the link's first connection and the stand-in's start.
  if (!sendAll()) {
    state.SkipWithError("a frame got no reply");
    return;
  }
  for (auto _ : state) {
    if (!sendAll()) {
      state.SkipWithError("a frame got no reply");
      break;
    }
  }
  state.counters["users/s"] = benchmark::Counter(double(state.iterations()) * kDownloadUsers, benchmark::Counter::kIsRate);
}

}  // namespace
}  // namespace vigil

int main(int argc, char** argv) {
  using namespace vigil;
  benchmark::Initialize(&argc, argv);
  bench::PrintMessageBoxes(false, true);
  bench::CardDownloadSetup setup;
  g_setup = &setup;
  if (!setup.Start("card_download_bench", VIGIL_SIM_PROGRAM) || !setup.Fill()) return 1;
  benchmark::RegisterBenchmark("link only/6,250 frames of 8 users", BM_LinkOnly)
      ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
  for (bool ownSets : {false, true}) {
    const std::string users = ownSets ? "every other user with an own set" : "door group 0";
    benchmark::RegisterBenchmark(("card download/file/" + users).c_str(), [ownSets](benchmark::State& state) {
      DownloadWith(state, g_setup->files, ownSets);
    })->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    if (!setup.haveSql) continue;
    benchmark::RegisterBenchmark(("card download/sql/" + users).c_str(), [ownSets](benchmark::State& state) {
      DownloadWith(state, g_setup->sql, ownSets);
    })->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  setup.Clean();
  return 0;
}
