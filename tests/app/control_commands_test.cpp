// The main window's control and monitoring commands open their windows (Xvfb, stand-in
// server); the guest window stays single.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "eventlog/view/list_font_file.h"
#include "link/area_node_table.h"
#include "link/json_client.h"
#include "link/control/ui/car_stay_dialog.h"
#include "link/control/ui/guest_dialog.h"
#include "link/control/ui/io_control_dialog.h"
#include "link/control/ui/reader_control_dialog.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "shell/client_app.h"
#include "shell/frame/command_ids.h"
#include "app/control_commands.h"
#include "end_every_dialog.h"
#include "gui_test_support.h"
#include "sim_process.h"
#include "test_support.h"

namespace vigil {
namespace {

// The kind of a dialog the commands open.
std::string Kind(wxDialog* dialog) {
  // The casts are tried in turn and the first that fits names the dialog. An unexpected dialog
  // becomes "other", so it shows up in the recorded list and fails the comparison there.
  if (dynamic_cast<CDlgRdrDDC*>(dialog)) return "reader";
  if (dynamic_cast<Dlg435EDDC*>(dialog)) return "io";
  if (dynamic_cast<CDlg_CarStay*>(dialog)) return "parking";
  return "other";
}

// The three dialogs are modal and are ended by a hook. The guests' window is not ended by it, so
// the test looks for it among the top-level windows and closes it itself.
TEST(ControlCommands, EachCommandOpensItsWindow) {
  test::TempDir dir;
  // Node 2 of area 0 has family 9, the value looked for in the table after the reader dialog has
  // opened.
  test::SimProcess sim(
      dir.Path(),
      R"({"areas": [{"area": 0, "nodes": [{"node": 1, "family": 5}, {"node": 2, "family": 9}]}]})");
  ASSERT_TRUE(sim.Running());
  ServerLinkState state;
  state.m_strServerPort = sim.PortText();
  CJsonClient link(state);
  auto table = std::make_unique<AreaNodeTable>();
  Profile profile(wxString::FromUTF8(dir.File("profile.conf")));
  // The link and the context share this one table, so what a dialog loads through the link can be
  // read from it directly.
  link.SetNetworkTable(table.get());
  link.SetProfile(&profile);
  std::vector<int> events;

  DirectControlContext context;
  context.link = [&]() -> CJsonClient& { return link; };
  context.table = [&]() -> AreaNodeTable& { return *table; };
  context.doorName = [](uint8_t, uint8_t) { return wxString("door"); };
  // Codes are collected here so that the test can show that opening and cancelling the dialogs
  // writes no event.
  context.writeEvent = [&](uint8_t code, int, int, int) {
    events.push_back(code);
    return true;
  };
  context.dataFolder = [&] { return wxString::FromUTF8(dir.Path() + "/"); };
  context.userName = [](int address) { return wxString::Format("Guest %d", address); };
  context.profile = [&]() -> Profile& { return profile; };

  auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
  // The returned handle must be kept: releasing it closes an open guests' window, as the end of
  // the test checks.
  std::shared_ptr<void> guestMonitor = BindControlCommands(*frame, context);
  // The hook has to be in place before the first command, since a modal dialog would otherwise
  // hold up ProcessEvent until someone closed it.
  test::EndEveryDialog hook(Kind);
  for (int id : {ID_SET_READER_CONTROL, ID_SET_CONTROLLER_NAMES, ID_SET_PARKING_TIME}) {
    wxCommandEvent command(wxEVT_MENU, id);
    frame->GetEventHandler()->ProcessEvent(command);
  }
  EXPECT_EQ(hook.opened, (std::vector<std::string>{"reader", "io", "parking"}));
  // The reader dialog loaded the network from the server when it opened.
  EXPECT_EQ(table->area[0].NetFamily[2], 9);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(test::ReadFileBytes(dir.File("Ctl00_0001.dat")).size(), 1452u);

  // The guests' window: one, brought back by a second command; closing ends it.
  const auto guestWindows = [] {
    // The toolkit's list also holds hidden windows and closed ones not yet deleted. A hidden
    // guests' window therefore still counts, and after a close the test has to wait for the list
    // to empty.
    std::vector<CDlgGuest*> found;
    for (wxWindow* w : wxTopLevelWindows) {
      if (auto* guest = dynamic_cast<CDlgGuest*>(w)) found.push_back(guest);
    }
    return found;
  };
  wxCommandEvent guests(wxEVT_MENU, ID_VIEW_GUESTS);
  frame->GetEventHandler()->ProcessEvent(guests);
  ASSERT_EQ(guestWindows().size(), 1u);
  CDlgGuest* first = guestWindows()[0];
  EXPECT_EQ(first->GetTitle(), "Inside Area Guest");
  // Hiding keeps the object alive, so the second command must show the same pointer again and not
  // make another window.
  first->Hide();
  frame->GetEventHandler()->ProcessEvent(guests);
  ASSERT_EQ(guestWindows().size(), 1u);
  EXPECT_EQ(guestWindows()[0], first);
  EXPECT_TRUE(first->IsShown());
  first->Close();
  EXPECT_TRUE(widgets::test::WaitUntil([&] { return guestWindows().empty(); }));
  frame->GetEventHandler()->ProcessEvent(guests);
  EXPECT_EQ(guestWindows().size(), 1u) << "a closed window opens anew";
  guestWindows()[0]->Close();
  EXPECT_TRUE(widgets::test::WaitUntil([&] { return guestWindows().empty(); }));
  EXPECT_EQ(test::ReadFileBytes(dir.File("GuestSta.dat")).size(), 4824u);
  // An open window goes with the main window's commands.
  frame->GetEventHandler()->ProcessEvent(guests);
  ASSERT_EQ(guestWindows().size(), 1u);
  // The frame is still alive here, so the window's going is due to the handle and not to the
  // frame's destruction.
  guestMonitor.reset();
  EXPECT_TRUE(widgets::test::WaitUntil([&] { return guestWindows().empty(); }));
  frame->Destroy();
}

// The guests' window opened by its command shows its list in the event lists' font when
// "UserFont.dat" is in the data folder, and in the window's own font without it.
TEST(ControlCommands, TheGuestListTakesTheEventListsFont) {
  // The context's other callbacks stay unset, so no command but the guests' one is sent in this
  // test.
  test::TempDir dir;
  DirectControlContext context;
  context.dataFolder = [&] { return wxString::FromUTF8(dir.Path() + "/"); };
  context.userName = [](int) { return wxString(); };
  auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
  std::shared_ptr<void> guestMonitor = BindControlCommands(*frame, context);
  // Opens the window, takes the list's font and the window's own, and closes it again. Without a
  // window both fonts are invalid, which the IsOk checks catch.
  const auto listFont = [&](const char* screenshot = nullptr) {
    wxCommandEvent guests(wxEVT_MENU, ID_VIEW_GUESTS);
    frame->GetEventHandler()->ProcessEvent(guests);
    CDlgGuest* window = nullptr;
    for (wxWindow* w : wxTopLevelWindows) {
      // A window closed by an earlier call may still be listed while its deletion is pending, so
      // it is passed over.
      if (auto* guest = dynamic_cast<CDlgGuest*>(w); guest && !guest->IsBeingDeleted()) window = guest;
    }
    if (!window) return std::pair<wxFont, wxFont>();
    if (screenshot) {
      window->GuestEnter(7);
      window->GuestEnter(12);
      EXPECT_EQ(window->RowSlots().size(), 2u);
      EXPECT_TRUE(widgets::test::WaitForPaint({window}));
      widgets::test::DispatchFor(std::chrono::milliseconds(300));
      widgets::test::SaveScreenshot(widgets::test::CaptureWindow(window), screenshot);
    }
    // The fonts are copied before the close, as the window may not be used after it.
    const std::pair<wxFont, wxFont> fonts(window->FindWindow(CDlgGuest::IDC_LIST)->GetFont(), window->GetFont());
    window->Close();
    widgets::test::DispatchPending();
    return fonts;
  };

  const auto [plain, windowFont] = listFont();
  ASSERT_TRUE(plain.IsOk());
  EXPECT_EQ(plain, windowFont) << "no font file: the window's font";

  ListFontRecord record{};
  // A negative height means character height in pixels: at 96 dots per inch, 23 * 72 / 96 = 17.25
  // points.
  record.lfHeight = -23;
  record.lfWeight = 700;
  record.lfItalic = 1;
  StoreU16Field(record.lfFaceName, "DejaVu Serif");
  // Written after the first call, which therefore found no font file. The window opened next is a
  // new one and takes the font from it.
  ASSERT_TRUE(WriteListFontFile(wxString::FromUTF8(dir.File("UserFont.dat")), record));
  const wxFont font = listFont("guest_window_event_list_font").first;
  ASSERT_TRUE(font.IsOk());
  EXPECT_EQ(font.GetFractionalPointSize(), 17.25) << "23 pixels of character height";
  EXPECT_EQ(font.GetNumericWeight(), 700);
  EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_ITALIC);
  EXPECT_EQ(font.GetFaceName(), "DejaVu Serif");
  guestMonitor.reset();
  frame->Destroy();
  widgets::test::DispatchPending();
}

}  // namespace
}  // namespace vigil

// The program's application object is not made here.
vigil::CClientApp& wxGetApp() {
  // The linker needs this function, but a call ends the whole test program at once, with the
  // reason on stderr.
  std::fprintf(stderr, "the command reached the application object\n");
  std::abort();
}
