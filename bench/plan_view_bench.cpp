// A floor plan of 500 door symbols with their labels over a full-HD picture, in a real
// window: one tick of the plan's timer (every object refreshed from the cached words,
// every label and symbol asked to be drawn again) and the drawing it asks for, against
// the timer's period of 500 ms. The plan must leave the window's thread free for the
// operator: the share of the period the tick takes is printed at the end.
//
// Run by hand (the window needs a display):
//   xvfb-run -a -s "-screen 0 1920x1080x24" ./build/bench/plan_view_bench
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/docmdi.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench_folder.h"
#include "bench_toolkit.h"
#include "link/area_node_table.h"
#include "link/floorplan/plan_file.h"
#include "link/floorplan/ui/client_doc.h"
#include "link/floorplan/ui/client_view.h"
#include "link/floorplan/ui/plan_commands.h"
#include "link/floorplan/ui/plan_view_context.h"
#include "widgets/dib_format.h"

namespace vigil {
namespace {

constexpr int kObjects = 500;
constexpr int kSymbolSize = 24;
constexpr double kPeriodSeconds = CClientView::kElapseMs / 1000.0;

using Seconds = std::chrono::duration<double>;

double g_tickSeconds = 0;
int g_ticks = 0;

void DispatchPending() {
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  for (int round = 0; round < 50 && loop; ++round) {
    while (loop->Pending()) loop->Dispatch();
    if (!wxTheApp->ProcessIdle()) break;
  }
}

// A 24-bit symbol picture in one colour with a black (see-through) frame.
std::string SymbolFile(uint32_t colour) {
  const uint32_t row = (kSymbolSize * 3 + 3) / 4 * 4;
  std::string pixels;
  for (int y = 0; y < kSymbolSize; ++y) {
    std::string line;
    for (int x = 0; x < kSymbolSize; ++x) {
      const bool frame = x < 2 || y < 2 || x >= kSymbolSize - 2 || y >= kSymbolSize - 2;
      const uint32_t c = frame ? 0 : colour;
      line += char(c & 0xFF);
      line += char((c >> 8) & 0xFF);
      line += char((c >> 16) & 0xFF);
    }
    line.resize(row, '\0');
    pixels += line;
  }
  std::string file(54, '\0');
  auto* p = reinterpret_cast<uint8_t*>(file.data());
  widgets::StoreLe16(p, widgets::kBitmapFileType);
  widgets::StoreLe32(p + 2, uint32_t(54 + pixels.size()));
  widgets::StoreLe32(p + 10, 54);
  widgets::StoreLe32(p + 14, 40);
  widgets::StoreLe32(p + 18, kSymbolSize);
  widgets::StoreLe32(p + 22, kSymbolSize);
  widgets::StoreLe16(p + 26, 1);
  widgets::StoreLe16(p + 28, 24);
  return file + pixels;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

// The plan's folder: the background, four symbol pictures and the plan file of 500 door
// objects of node 1, every other door open (blinking).
bool MakePlan(const std::string& folder) {
  wxImage back(1920, 1080);
  for (int y = 0; y < 1080; ++y)
    for (int x = 0; x < 1920; ++x) back.SetRGB(x, y, uint8_t(x / 8), uint8_t(y / 5), 120);
  if (!back.SaveFile(wxString::FromUTF8(folder + "back.png"), wxBITMAP_TYPE_PNG)) return false;
  const uint32_t colours[] = {0x808080, 0xE02020, 0xF0D000, 0x20C040};
  for (int i = 0; i < 4; ++i) {
    if (!WriteFile(folder + "Door_A_M" + std::to_string(i) + ".bmp", SymbolFile(colours[i]))) return false;
  }
  PlanContent plan;
  plan.picture = "back.png";
  for (int i = 0; i < kObjects; ++i) {
    auto door = std::make_unique<CPopIORec>();
    door->m_nNode = 1;
    door->m_nKind = kPlanReader;
    door->m_nPoint = uint32_t(1 + i % 16);
    door->m_strName = "Door_A_M";
    door->m_strLabel = wxString::Format("Door %d", i);
    door->m_color = {255, 255, 255, 0};
    const uint16_t x = uint16_t(20 + i % 25 * 75), y = uint16_t(20 + i / 25 * 52);
    door->m_pos = {x, y, x, uint16_t(y + 26), x, y};
    plan.objects.push_back(std::move(door));
  }
  return WritePlanFile(wxString::FromUTF8(folder + "Bench.pic"), plan) == 0;
}

void TickAndDraw(benchmark::State& state, CClientView& view) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    view.OnTick();
    view.Canvas()->Update();
    g_tickSeconds += Seconds(std::chrono::steady_clock::now() - start).count();
    ++g_ticks;
  }
  state.counters["ticks/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace
}  // namespace vigil

int main(int argc, char** argv) {
  using namespace vigil;
  benchmark::Initialize(&argc, argv);
  if (!bench::StartBenchToolkit(argc, argv)) return 1;
  wxInitAllImageHandlers();
  auto* loop = new wxEventLoop;
  wxEventLoopBase::SetActive(loop);
  bench::PrintMessageBoxes();
  int rc = 1;
  const std::string folder = bench::MakeBenchFolder("plan_view_bench");
  if (!folder.empty() && MakePlan(folder)) {
    // Node 1 of area 0: a door controller whose doors 1 to 16 are open and shut in turn.
    auto table = std::make_unique<AreaNodeTable>();
    for (int w = 0; w < 64; ++w) table->area[0].IOSta[1][w] = w % 2 ? 0x04 : 0;
    PlanLink link;
    link.table = table.get();
    link.askServer = [](int, int, int, int) { return true; };  // the words are there
    auto* manager = new wxDocManager;
    auto* frame = new wxDocMDIParentFrame(manager, nullptr, wxID_ANY, "Plans", wxPoint(0, 0), wxSize(1600, 1000));
    frame->Show();
    auto* plans = new wxDocTemplate(manager, "Floor plane layout", "*.pic", "", "pic", "CClientDoc", "CClientView",
                                    CLASSINFO(CClientDoc), CLASSINFO(CClientView));
    PlanViewContext context;
    context.link = &link;
    const wxString data = wxString::FromUTF8(folder);
    context.dataFolder = [data] { return data; };
    context.pictureFolder = [data] { return data; };
    context.parentFrame = [frame] { return frame; };
    SetPlanViewContext(std::move(context));
    wxDocument* doc = OpenFloorPlan(*plans, data + "Bench.pic");
    auto* view = doc ? wxDynamicCast(doc->GetFirstView(), CClientView) : nullptr;
    if (view) {
      view->Activate(true);
      DispatchPending();
      view->OnTick();  // the first tick lays the plan out and starts live mode
      view->Canvas()->Update();
      benchmark::RegisterBenchmark("plan of 500 objects/tick and drawing",
                                   [view](benchmark::State& state) { TickAndDraw(state, *view); })
          ->Unit(benchmark::kMillisecond)->UseRealTime();
      benchmark::RunSpecifiedBenchmarks();
      if (g_ticks > 0) {
        const double tick = g_tickSeconds / g_ticks;
        std::printf("%d objects: a tick with its drawing %.2f ms, the timer's period %.0f ms, share %.3f\n", kObjects,
                    tick * 1000, kPeriodSeconds * 1000, tick / kPeriodSeconds);
        rc = 0;
      }
    } else {
      std::fprintf(stderr, "the plan did not open\n");
    }
    if (doc) doc->Modify(false);
    manager->CloseDocuments(true);
    frame->Destroy();
    DispatchPending();
    delete manager;
    SetPlanViewContext({});
  }
  benchmark::Shutdown();
  wxEventLoopBase::SetActive(nullptr);
  delete loop;
  wxEntryCleanup();
  return rc;
}
