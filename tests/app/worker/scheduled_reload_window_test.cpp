// The scheduled jobs on the worker thread, with the program's main window shown: at the
// minute of a card export the network table is reloaded from the stand-in, which holds
// its reply; meanwhile the main window takes a click on its tool bar and looks as it did
// before (nothing greyed). Once the reply goes, the reloaded table is put in place on the
// main thread and shown, and the export writes the file the export writes on the main
// thread.
#include "access/cardtext/card_text_export.h"
#include "app/punch_export_commands.h"
#include "app/server_link.h"
#include "app/worker/program_worker.h"
#include "held_reply.h"
#include "shell/frame/command_ids.h"
#include "link/area_node_table.h"
#include "platform/named_semaphore.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "shell/client_app.h"
#include "widgets/keep_drawn.h"
#include "wired_main_window.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vigil::test {
namespace {

constexpr int kAddress = 7;
constexpr int kExportMinute = 10 * 60;

// The screen's pixels of `rect`, read on the toolkit's own connection after what it drew.
wxImage Screen(const wxRect& rect) {
  Display* display = static_cast<Display*>(wxGetX11Display());
  XSync(display, False);
  XImage* shot = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, unsigned(rect.width),
                           unsigned(rect.height), AllPlanes, ZPixmap);
  wxImage image(rect.width, rect.height);
  if (!shot) return image;
  for (int y = 0; y < rect.height; ++y)
    for (int x = 0; x < rect.width; ++x) {
      const unsigned long pixel = XGetPixel(shot, x, y);
      image.SetRGB(x, y, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }
  XDestroyImage(shot);
  return image;
}

int DifferingPixels(const wxImage& a, const wxImage& b) {
  if (a.GetSize() != b.GetSize()) return a.GetWidth() * a.GetHeight();
  int differ = 0;
  for (int i = 0; i < a.GetWidth() * a.GetHeight(); ++i)
    differ += std::memcmp(a.GetData() + 3 * i, b.GetData() + 3 * i, 3) != 0;
  return differ;
}

void SaveShot(const wxImage& image, const std::string& name) {
  const char* binary = std::getenv("VIGIL_BINARY_DIR");
  const wxString folder = wxString::FromUTF8(binary ? binary : ".") + "/screenshots";
  wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
  wxInitAllImageHandlers();
  image.SaveFile(folder + "/" + wxString::FromUTF8(name) + ".png", wxBITMAP_TYPE_PNG);
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ScheduledReloadWindow : public WiredMainWindow {};

TEST_F(ScheduledReloadWindow, AHeldReloadLeavesTheMainWindowTakingInputAndUndimmed) {
  CreateMainWindow(0xFF);
  CClientApp& app = theApp();
  Profile& profile = AppProfile();
  const std::string data = m_dir.File("data") + "/";
  profile.WriteProfileInt("Settings", "CARD_CHK_AUTOEXPORT", 1);
  profile.WriteProfileInt("Settings", "CARD_TIME_AUTOEXPORT1", kExportMinute);
  profile.WriteProfileString("Settings", "CARD_TEXT_PathName", wxString::FromUTF8(data));
  profile.WriteProfileString("Settings", "CARD_TEXT_FileName", "UserCard.TXT");
  profile.WriteProfileInt("Settings", "CARD_IMPORT_START", kAddress);  // the export's range too
  profile.WriteProfileInt("Settings", "CARD_IMPORT_END", kAddress + 1);
  app.m_nMaxUsers = 200;
  ASSERT_TRUE(app.InitUserFile());
  ASSERT_TRUE(app.InitDoorMap(app.m_odbc));
  ASSERT_TRUE(app.InitDepartments());
  ASSERT_TRUE(app.InitDutyNames());
  UserRecord rec{};
  FillBlankUserRecord(rec);
  rec.tag0 = 4321;
  rec.accMode = 0x40;
  StoreU16Field(rec.name, "Scheduled Export");
  ASSERT_TRUE(app.WriteUserRecord(app.m_odbc, kAddress, rec));
  // The held reply is waited for as long as the test needs.
  CJsonClient::Timings timings;
  timings.receiveTimeoutMs = 60000;
  theServerLink().m_jsonClient.SetTimings(timings);

  NamedSemaphore semaphore;
  NamedSemaphore::Remove(ProgramPunchExportSemaphore());
  ASSERT_TRUE(semaphore.Create(ProgramPunchExportSemaphore(), 1)) << semaphore.LastError();

  m_frame->SetSize(0, 0, 900, 500);
  m_frame->Show();
  wxToolBar* bar = m_frame->GetToolBar();
  ASSERT_NE(bar, nullptr);
  bar->UpdateWindowUI();
  // The bar as drawn once it has settled: two looks a tenth of a second apart agree.
  const wxRect barRect = bar->GetScreenRect();
  wxImage before;
  ASSERT_TRUE(DispatchUntil([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    DispatchWaiting();
    const wxImage now = Screen(barRect);
    const bool settled = before.IsOk() && DifferingPixels(before, now) == 0;
    before = now;
    return settled;
  }));
  SaveShot(before, "app-scheduled-reload-idle-toolbar");
  std::atomic<int> clicks = 0;
  bar->Bind(wxEVT_TOOL, [&clicks](wxCommandEvent&) { ++clicks; });

  std::atomic<bool> clickedWhileHeld = false;
  std::atomic<int> shown = 0;
  std::shared_ptr<void> worker;
  {
    HeldReply held(m_sim, [&] { return clickedWhileHeld.load(); });
    worker = StartProgramWorker([] { return wxDateTime(10, wxDateTime::May, 2024, 10, 0, 0); },
                                [&shown] { ++shown; });
    // The reload's first request has reached the stand-in, which keeps its reply.
    ASSERT_TRUE(DispatchUntil([&] { return held.Arrived(); }));
    DispatchWaiting();
    EXPECT_FALSE(widgets::IsBusy());
    EXPECT_TRUE(m_frame->IsEnabled());
    EXPECT_TRUE(bar->IsEnabled());
    const wxImage during = Screen(barRect);
    SaveShot(during, "app-scheduled-reload-held-toolbar");
    EXPECT_EQ(DifferingPixels(before, during), 0) << "the tool bar looks otherwise during the reload";
    // The mouse goes along the bar to the log-in-again tool (the toolkit tells which
    // tool it entered), and its click is taken.
    int entered = wxID_NONE;
    const auto onEnter = [&entered](wxCommandEvent& event) {
      entered = event.GetSelection();
      event.Skip();
    };
    bar->Bind(wxEVT_TOOL_ENTER, onEnter);
    wxUIActionSimulator mouse;
    const wxSize size = bar->GetClientSize();
    for (int x = 2; x < size.x && entered != ID_HELP_LOGIN_AGAIN; x += 6) {
      mouse.MouseMove(bar->ClientToScreen(wxPoint(x, size.y / 2)));
      DispatchWaiting();
    }
    bar->Unbind(wxEVT_TOOL_ENTER, onEnter);
    ASSERT_EQ(entered, ID_HELP_LOGIN_AGAIN);
    mouse.MouseClick();
    EXPECT_TRUE(DispatchUntil([&] { return clicks.load() > 0; })) << "the click on the tool bar was not taken";
    EXPECT_EQ(shown.load(), 0) << "the reload was not held while the click was taken";
    EXPECT_EQ(m_table->area[0].NetFamily[1], 0);
    clickedWhileHeld = shown.load() == 0 && clicks.load() > 0;
  }
  // Released: the reloaded table is put in place on the main thread and shown.
  ASSERT_TRUE(DispatchUntil([&] { return shown.load() == 1; }));
  EXPECT_EQ(m_table->area[0].NetFamily[1], 5);
  EXPECT_EQ(m_table->area[0].PollNode[1], 1);
  const std::string exported = data + "UserCard.TXT";
  ASSERT_TRUE(DispatchUntil([&] { return wxFileExists(wxString::FromUTF8(exported)); }));
  worker.reset();  // the pass has ended: the file is whole
  // The worker's export writes what the export on the main thread writes.
  DepartmentNames departments = {}, second = {};
  DutyNames duties = {};
  ASSERT_TRUE(app.ReadDepartments(departments) && app.ReadSecondDepartments(second) && app.ReadDutyNames(duties));
  wxString error;
  const std::string direct = data + "direct.TXT";
  ASSERT_TRUE(ExportUserText(app, app.m_odbc, LoadCardTextLayout(profile), {departments, second, duties},
                             wxString::FromUTF8(direct), -1, error))
      << error;
  EXPECT_EQ(FileText(exported), FileText(direct));
  EXPECT_NE(FileText(exported).find("Scheduled Export"), std::string::npos);
  EXPECT_EQ(m_messages.Texts(), std::vector<std::string>());
  theServerLink().m_jsonClient.SetTimings(CJsonClient::Timings{});
  NamedSemaphore::Remove(ProgramPunchExportSemaphore());
}

}  // namespace
}  // namespace vigil::test
