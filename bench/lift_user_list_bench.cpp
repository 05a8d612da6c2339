// The per-user lift-floor window with its list of every user address: the 20,000 of the
// floor table (an installation of 50,000 users) beside the same window with one user,
// and beside a native choice control, which the list is not, filled with 2,000 of the
// addresses (the native control's fill grows with the square of the items: 20,000 take
// over a minute). Needs a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/lift_user_list_bench
// It prints the milliseconds until the window is built, until it is drawn, and until its
// list is open and drawn.
#include "access/lift/ui/user_floor_dialog.h"
#include "bench_folder.h"
#include "bench_sql_store.h"
#include "bench_toolkit.h"
#include "link/json_client.h"
#include "platform/profile.h"

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/init.h>
#include <wx/odcombo.h>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

using namespace vigil;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Lets the toolkit draw what is pending.
void Draw(wxWindow& window) {
  window.Update();
  wxTheApp->Yield(true);
}

void MeasureWindow(UserFloorContext context, uint32_t users) {
  context.maxUsers = users;
  Clock::time_point start = Clock::now();
  CDlgUserFloor dialog(nullptr, context);
  const double built = MsSince(start);
  start = Clock::now();
  dialog.Show();
  Draw(dialog);
  const double drawn = MsSince(start);
  auto* list = wxDynamicCast(dialog.FindWindow(CDlgUserFloor::IDC_USER), wxOwnerDrawnComboBox);
  start = Clock::now();
  list->Popup();
  Draw(dialog);
  const double opened = MsSince(start);
  list->Dismiss();
  std::printf("window, %u users (%u listed): built %.1f ms, drawn %.1f ms, list open %.1f ms\n", users,
              unsigned(list->GetCount()), built, drawn, opened);
  dialog.Hide();
}

void MeasureNativeChoice(int items) {
  wxArrayString addresses;
  for (int u = 0; u < items; ++u) addresses.push_back(wxString::Format("%05d", u));
  wxDialog host(nullptr, wxID_ANY, "choice");
  const Clock::time_point start = Clock::now();
  auto* choice = new wxChoice(&host, wxID_ANY);
  choice->Append(addresses);
  std::printf("native choice, %d items: filled %.1f ms\n", items, MsSince(start));
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::StartBenchToolkit(argc, argv)) return 1;
  bench::PrintMessageBoxes();
  const std::string folder = bench::MakeBenchFolder("lift_user_list");
  if (folder.empty()) return 1;
  AppProfile().WriteProfileString("Files", "UserCards", wxString::FromUTF8(folder + "Default.usr"));
  bench::BenchStore store;
  store.m_nMaxUsers = 50000;
  ServerLinkState state;
  CJsonClient link(state);
  AreaNodeTable table;
  if (!store.InitUserFile()) return 1;
  UserFloorContext context;
  context.store = &store;
  context.link = &link;
  context.table = &table;
  context.profile = &AppProfile();
  context.dataFolder = wxString::FromUTF8(folder);
  // The first window pays for the toolkit's first drawing: it is not counted.
  MeasureWindow(context, 1);
  MeasureWindow(context, 1);
  MeasureWindow(context, 50000);
  MeasureNativeChoice(2000);
  wxEntryCleanup();
  return 0;
}
