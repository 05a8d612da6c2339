// Imports messages of 10,000 and 100,000 headers (half of them "Received", half of
// distinct names) and prints the median CPU time of each and their ratio: an import
// that grows linearly with the headers gives about 10.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "mail/mime/mimepack.h"

namespace {

std::string MessageWithHeaders(int count) {
  std::string text = "From: Operator <op@example.com>\r\n";
  for (int i = 0; i < count; ++i) {
    if (i % 2)
      text += "Received: from relay" + std::to_string(i) + ".example.com by gate.example.com\r\n";
    else
      text += "X-Field-" + std::to_string(i) + ": value " + std::to_string(i) + "\r\n";
  }
  text += "\r\nBody.\r\n";
  return text;
}

void BM_ImportHeaders(benchmark::State& state) {
  MimeInitializeA(nullptr, nullptr);
  const std::string text = MessageWithHeaders(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const int32_t h = MimeCreateMessageExA(MIME_IMPORT_MEMORY, 0, text.data(), static_cast<uint32_t>(text.size()));
    if (h < 0) state.SkipWithError("import failed");
    MimeDeleteMessage(h);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ImportHeaders)->Arg(10000)->Arg(100000)->Repetitions(5)->Unit(benchmark::kMillisecond);

// The console report, then the ratio of the median CPU times of the two imports.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        m_times[run.run_name.args] = run.GetAdjustedCPUTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto small = m_times.find("10000");
    const auto large = m_times.find("100000");
    if (small == m_times.end() || large == m_times.end() || small->second <= 0) return;
    std::printf("median CPU time of an import of 10,000 headers: %.2f ms; of 100,000 headers: %.2f ms; ratio %.1f (linear: 10)\n",
                small->second, large->second, large->second / small->second);
  }

 private:
  std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
