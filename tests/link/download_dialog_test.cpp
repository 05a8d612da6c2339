// The download window in a real display (Xvfb) against the stand-in: the area combo,
// the node pages, "All On-line", a card download through its button with the progress
// shown, the range check, the selection and range kept on exit, Enter and its check of
// the range edits, the repaint on taking the focus, the window drawn and taking no
// input while a download waits for a controller's reply; and the download command's
// polling pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "../widgets/gui_test_support.h"
#include "../widgets/icon_check.h"
#include "../widgets/own_display.h"
#include "beep_recorder.h"
#include "download_fixture.h"
#include "link/download/node_selection_map.h"
#include "link/download/server_polling_pause.h"
#include "link/download/ui/download_command.h"
#include "link/download/ui/download_dialog.h"
#include "link/link_wait.h"
#include "resources/string_table.h"
#include "widgets/keep_drawn.h"
#include "widgets/progress_bar.h"

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::DispatchPending;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;
using widgets::test::WaitUntil;

class DownloadDialogTest : public DownloadFixture {
 protected:
  void SetUp() override {
    DownloadFixture::SetUp();
    if (HasFatalFailure()) return;
    WriteUsers(8);
    dialog = new CDownload(nullptr, *link, store, *table, AppProfile(), [](int) {});
    dialog->Show();
    DispatchPending();
  }
  void TearDown() override {
    if (dialog) dialog->Destroy();
    DispatchPending();
    DownloadFixture::TearDown();
  }
  void Click(int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog->FindWindow(id));
    dialog->GetEventHandler()->ProcessEvent(click);
  }
  wxCheckBox* Check(int i) { return wxDynamicCast(dialog->FindWindow(CDownload::IDC_FIRST_NODE_CHECK + i), wxCheckBox); }
  wxTextCtrl* Edit(int id) { return wxDynamicCast(dialog->FindWindow(id), wxTextCtrl); }
  wxString Label(int id) { return dialog->FindWindow(id)->GetLabel(); }
  // A real Enter key press on the keyboard, with the focus on `target`.
  void PressEnter(wxWindow* target) {
    wxUIActionSimulator keyboard;
    keyboard.MouseMove(dialog->GetScreenRect().GetPosition() + wxPoint(4, 4));
    target->SetFocus();
    ASSERT_TRUE(WaitUntil([&] { return wxWindow::FindFocus() == target; }));
    keyboard.Char(WXK_RETURN);
    DispatchPending();
  }

  CDownload* dialog = nullptr;
};

TEST_F(DownloadDialogTest, AllOnlineSelectsThePolledNodesAndTheCardButtonDownloadsThem) {
  auto* areas = wxDynamicCast(dialog->FindWindow(CDownload::IDC_AREA), wxChoice);
  ASSERT_NE(nullptr, areas);
  EXPECT_EQ(16u, areas->GetCount());
  EXPECT_EQ("00:Lobby", areas->GetString(0));

  Click(CDownload::IDC_ALL_ONLINE);
  EXPECT_FALSE(Check(8)->GetValue());  // node 9 is not configured
  EXPECT_TRUE(Check(9)->GetValue());   // node 10
  EXPECT_EQ("010", Check(9)->GetLabel());
  Click(CDownload::IDC_FIRST_PAGE_BUTTON + 3);  // nodes 97 to 128
  EXPECT_EQ(3, dialog->ShownPage());
  EXPECT_EQ("100", Check(3)->GetLabel());
  EXPECT_TRUE(Check(3)->GetValue());
  EXPECT_FALSE(Check(10)->GetValue());

  // Keep only nodes 10 and 20 of page 0.
  Click(CDownload::IDC_DESELECT_ALL);
  Click(CDownload::IDC_FIRST_PAGE_BUTTON);
  Check(9)->SetValue(true);
  Check(19)->SetValue(true);
  Edit(CDownload::IDC_FIRST_USER)->SetValue("1");
  Edit(CDownload::IDC_LAST_USER)->SetValue("5");
  BeepRecorder beeps;
  Click(CDownload::IDC_DOWNLOAD_CARDS);
  EXPECT_TRUE(dialog->StepFinished());
  EXPECT_EQ(beeps.Sounds(), std::vector<std::string>{"MessageBeep"}) << "the end of the sweep";
  EXPECT_EQ("100%", Label(CDownload::IDC_TARGET));
  EXPECT_EQ("----  100%  ----", Label(CDownload::IDC_PHASE));
  EXPECT_EQ(5u, Dump(10).users.size());
  EXPECT_EQ(5u, Dump(20).users.size());
  EXPECT_TRUE(Dump(11).users.empty());
  EXPECT_TRUE(prompts.texts.empty());

  ASSERT_TRUE(WaitForPaint({dialog}));
  SaveScreenshot(CaptureWindow(dialog), "download-dialog");
}

// The eight buttons of the downloads and the exit, each with the icon of its command.
TEST_F(DownloadDialogTest, TheButtonsCarryTheirIcons) {
  const struct {
    int id;
    const char* icon;
  } buttons[] = {{CDownload::IDC_AUTO_DOWNLOAD, "1070"},       {wxID_CANCEL, "1050"},
                 {CDownload::IDC_DOWNLOAD_HOLIDAYS, "1048"},   {CDownload::IDC_DOWNLOAD_CARDS, "1072"},
                 {CDownload::IDC_DOWNLOAD_DOOR_GROUPS, "1074"}, {CDownload::IDC_DOWNLOAD_TIME_ZONES, "1071"},
                 {CDownload::IDC_DOWNLOAD_TIME, "1071"},       {CDownload::IDC_DOWNLOAD_ALIASES, "1057"}};
  for (const auto& b : buttons) {
    EXPECT_TRUE(widgets::test::ShowsIcon(dynamic_cast<widgets::COXBitmapButton*>(dialog->FindWindow(b.id)), b.icon))
        << b.id;
  }
}

// A card download of more users than the card phase's step bar holds (600 from its
// mark of 40 over 0 to 500): stepped once per user, the bar starts over where the users
// pass its end and moves on while they go out, instead of standing full for the rest
// of the phase. The bar is read at every wait of the link during the card records.
TEST_F(DownloadDialogTest, TheStepBarStartsOverWhereTheUsersPassItsEnd) {
  WriteUsers(600);
  Check(12)->SetValue(true);  // node 13, family 3: 12 users a command
  Edit(CDownload::IDC_FIRST_USER)->SetValue("0");
  Edit(CDownload::IDC_LAST_USER)->SetValue("599");
  auto* bar = dynamic_cast<widgets::ProgressBar*>(dialog->FindWindow(CDownload::IDC_STEP_PROGRESS));
  ASSERT_NE(nullptr, bar);
  wxWindow* phase = dialog->FindWindow(CDownload::IDC_PHASE);
  const wxString cardPhase = LoadResString(10023) + "  ";  // not the door maps' "DoorMap"
  std::vector<int> seen;
  int range = 0;
  const LinkWaitHook previous = SetLinkWaitHook([&] {
    if (!phase->GetLabel().StartsWith(cardPhase)) return;
    seen.push_back(bar->GetValue());
    range = bar->GetRange();
  });
  Click(CDownload::IDC_DOWNLOAD_CARDS);
  SetLinkWaitHook(previous);
  EXPECT_EQ(600u, Dump(13).users.size());
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
  EXPECT_EQ(500, range);
  ASSERT_FALSE(seen.empty());
  EXPECT_GT(*std::max_element(seen.begin(), seen.end()), 480) << "the bar came near its end";
  EXPECT_NE(std::adjacent_find(seen.begin(), seen.end(), [](int before, int after) { return after < before; }),
            seen.end())
      << "the bar never started over";
  EXPECT_LT(seen.back(), 200) << "the last users moved the bar on from its start";
}

// Before anything is sent the captions read as the window starts and both bars are
// empty: the step bar over 0 to 100, the node bar over 0 to 256.
TEST_F(DownloadDialogTest, BeforeAnythingIsSentBothBarsAreEmptyAndSavesScreenshot) {
  const struct {
    int id;
    int range;
  } bars[] = {{CDownload::IDC_STEP_PROGRESS, 100}, {CDownload::IDC_NODE_PROGRESS, 256}};
  ASSERT_TRUE(WaitForPaint({dialog}));
  const wxImage shown = CaptureWindow(dialog).ConvertToImage();
  SaveScreenshot(wxBitmap(shown), "download-dialog-before-sending");
  const wxColour filled = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
  for (const auto& b : bars) {
    SCOPED_TRACE(b.id);
    auto* bar = dynamic_cast<widgets::ProgressBar*>(dialog->FindWindow(b.id));
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(b.range, bar->GetRange());
    EXPECT_EQ(0, bar->GetValue());
    // No pixel of the bar's inside has the fill colour.
    const wxRect inside =
        wxRect(bar->GetScreenPosition() - dialog->GetScreenPosition(), bar->GetSize()).Deflate(2);
    int filledPixels = 0;
    for (int y = inside.y; y < inside.GetBottom(); ++y)
      for (int x = inside.x; x < inside.GetRight(); ++x)
        filledPixels += shown.GetRed(x, y) == filled.Red() && shown.GetGreen(x, y) == filled.Green() &&
                        shown.GetBlue(x, y) == filled.Blue();
    EXPECT_EQ(0, filledPixels);
  }
  EXPECT_EQ(wxString::FromUTF8("目前進度 "), Label(CDownload::IDC_PHASE));
  EXPECT_EQ("0%", Label(CDownload::IDC_TARGET));
  EXPECT_TRUE(sim->LogLines("FRAME ").empty());
}

TEST_F(DownloadDialogTest, AReversedRangeIsRefusedAndNothingIsSent) {
  Check(9)->SetValue(true);
  Edit(CDownload::IDC_FIRST_USER)->SetValue("5");
  Edit(CDownload::IDC_LAST_USER)->SetValue("3");
  const size_t frames = sim->LogLines("FRAME ").size();
  BeepRecorder beeps;
  Click(CDownload::IDC_DOWNLOAD_CARDS);
  ASSERT_EQ(1u, prompts.texts.size());
  EXPECT_EQ("輸入資料超出範圍或不可為空白", prompts.texts[0]);
  EXPECT_FALSE(dialog->StepFinished());
  EXPECT_TRUE(beeps.Sounds().empty());
  EXPECT_EQ(frames, sim->LogLines("FRAME ").size());
}

// A user address with a sign or beyond 32 bits is refused with the range's message:
// "-1" is never the address 4294967295, "4294967297" never 1.
TEST_F(DownloadDialogTest, AnAddressWithASignOrBeyond32BitsIsRefusedAndNothingIsSent) {
  Check(9)->SetValue(true);
  const std::pair<const char*, const char*> ranges[] = {{"0", "-1"}, {"1", "4294967297"}, {"+1", "5"}};
  const size_t frames = sim->LogLines("FRAME ").size();
  BeepRecorder beeps;
  for (const auto& [first, last] : ranges) {
    Edit(CDownload::IDC_FIRST_USER)->SetValue(first);
    Edit(CDownload::IDC_LAST_USER)->SetValue(last);
    Click(CDownload::IDC_DOWNLOAD_CARDS);
  }
  EXPECT_EQ(std::vector<std::string>(3, "輸入資料超出範圍或不可為空白"), prompts.texts);
  EXPECT_FALSE(dialog->StepFinished());
  EXPECT_TRUE(beeps.Sounds().empty());
  EXPECT_EQ(frames, sim->LogLines("FRAME ").size());
}

TEST_F(DownloadDialogTest, ExitKeepsTheSelectionPerAreaAndTheRange) {
  Check(9)->SetValue(true);
  // Another area keeps its own checks; the page number stays.
  auto* areas = wxDynamicCast(dialog->FindWindow(CDownload::IDC_AREA), wxChoice);
  areas->SetSelection(2);
  wxCommandEvent choose(wxEVT_CHOICE, CDownload::IDC_AREA);
  dialog->GetEventHandler()->ProcessEvent(choose);
  EXPECT_EQ(2, dialog->ShownArea());
  EXPECT_FALSE(Check(9)->GetValue());
  Check(4)->SetValue(true);
  Edit(CDownload::IDC_FIRST_USER)->SetValue("7");
  Edit(CDownload::IDC_LAST_USER)->SetValue("9");
  Click(CDownload::IDC_DOWNLOAD_CARDS);  // takes the range (area 2 is not active: no download)
  Click(wxID_CANCEL);

  const std::string map = ReadFileBytes(data + "Download.Map");
  ASSERT_EQ(NodeSelectionMap::kFileSize, map.size());
  EXPECT_EQ(1, map[0 * 260 + 10]);
  EXPECT_EQ(1, map[2 * 260 + 5]);
  EXPECT_EQ(1, map[0 * 260 + 259]);
  EXPECT_EQ(0, map[2 * 260 + 259]);
  EXPECT_EQ(7, AppProfile().GetProfileInt("Settings", "DownloadUserSrart", 0));
  EXPECT_EQ(9, AppProfile().GetProfileInt("Settings", "DownloadUserEnd", 0));
}

// The automatic sequence: time, holidays, time zones, door groups, cards.
TEST_F(DownloadDialogTest, TheAutomaticSequenceStopsAtARefusedRangeWithTheWindowOpen) {
  dialog->Hide();
  Check(14)->SetValue(true);  // node 15, family 5
  Edit(CDownload::IDC_FIRST_USER)->SetValue("5");
  Edit(CDownload::IDC_LAST_USER)->SetValue("3");
  BeepRecorder beeps;
  bool stillOpen = false;
  dialog->CallAfter([&] {
    Click(CDownload::IDC_AUTO_DOWNLOAD);
    stillOpen = dialog->IsModal();
    dialog->EndModal(wxID_CANCEL);
  });
  EXPECT_EQ(wxID_CANCEL, dialog->ShowModal());
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(1u, prompts.texts.size());
  EXPECT_EQ("輸入資料超出範圍或不可為空白", prompts.texts[0]);
  EXPECT_EQ(1u, Bodies(15, 0x28).size());   // time
  EXPECT_EQ(8u, Bodies(15, 0x2C).size());   // holidays
  EXPECT_EQ(64u, Bodies(15, 0x2A).size());  // time zones
  EXPECT_EQ(1u, Bodies(15, 0x32).size());   // door groups
  EXPECT_TRUE(Bodies(15, 0x29).empty());    // no cards
  EXPECT_EQ(beeps.Sounds(), std::vector<std::string>(4, "MessageBeep")) << "one per step that ran";
}

TEST_F(DownloadDialogTest, TheAutomaticSequenceEndsTheWindowWithoutSavingTheSelection) {
  dialog->Hide();
  Check(14)->SetValue(true);
  Edit(CDownload::IDC_FIRST_USER)->SetValue("1");
  Edit(CDownload::IDC_LAST_USER)->SetValue("3");
  BeepRecorder beeps;
  dialog->CallAfter([&] { Click(CDownload::IDC_AUTO_DOWNLOAD); });
  EXPECT_EQ(wxID_OK, dialog->ShowModal());
  std::vector<std::string> expected(5, "MessageBeep");
  expected.push_back("Beep(2500, 500)");
  EXPECT_EQ(beeps.Sounds(), expected) << "a beep per step, then the closing tone";
  EXPECT_EQ(3u, Dump(15).users.size());
  EXPECT_TRUE(prompts.texts.empty());
  EXPECT_EQ(0u, ReadFileBytes(data + "Download.Map").size());  // created empty, never written
}

// Enter takes the range edits as user addresses from 0 to 31999: anything else is
// refused with the focus on the edit and the window open; a good range closes the window
// with OK, leaving "Download.Map" and the settings as they were.
TEST_F(DownloadDialogTest, EnterChecksTheRangeEditsAndClosesWithoutSaving) {
  struct Case {
    const char* first;
    const char* last;
    const char* message;  // null: accepted
    int refusedEdit;
  };
  const Case cases[] = {
      {"0", "31999", nullptr, 0},
      {" 12 ", "7", nullptr, 0},  // a reversed range is the card button's concern
      {"32000", "5", "Please enter an integer between 0 and 31999.", CDownload::IDC_FIRST_USER},
      {"1", "32000", "Please enter an integer between 0 and 31999.", CDownload::IDC_LAST_USER},
      {"", "5", "Please enter a positive integer.", CDownload::IDC_FIRST_USER},
      {"1", "-1", "Please enter a positive integer.", CDownload::IDC_LAST_USER},
      {"1", "4x", "Please enter a positive integer.", CDownload::IDC_LAST_USER},
  };
  dialog->Hide();
  Check(9)->SetValue(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " to " + c.last);
    prompts.texts.clear();
    Edit(CDownload::IDC_FIRST_USER)->SetValue(c.first);
    Edit(CDownload::IDC_LAST_USER)->SetValue(c.last);
    bool stillOpen = false;
    wxWindow* focused = nullptr;
    dialog->CallAfter([&] {
      PressEnter(dialog->FindWindow(CDownload::IDC_DATA_VERIFY));
      stillOpen = dialog->IsModal();
      focused = wxWindow::FindFocus();
      if (stillOpen) dialog->EndModal(wxID_CANCEL);
    });
    const int result = dialog->ShowModal();
    if (c.message) {
      EXPECT_EQ(wxID_CANCEL, result);
      EXPECT_TRUE(stillOpen);
      ASSERT_EQ(1u, prompts.texts.size());
      EXPECT_EQ(c.message, prompts.texts[0]);
      EXPECT_EQ(dialog->FindWindow(c.refusedEdit), focused);
    } else {
      EXPECT_EQ(wxID_OK, result);
      EXPECT_TRUE(prompts.texts.empty());
      EXPECT_EQ(std::stoul(c.first), dialog->FirstUser());
      EXPECT_EQ(std::stoul(c.last), dialog->LastUser());
    }
  }
  EXPECT_EQ(0u, ReadFileBytes(data + "Download.Map").size());  // created empty, never written
  EXPECT_EQ(-1, AppProfile().GetProfileInt("Settings", "DownloadUserEnd", -1));
}

// A node map of another length is kept aside and named, then written at its length with
// no node selected: a selection saved then is read at the next opening, which keeps no
// second copy. A missing map is made empty, in silence.
TEST(NodeSelectionMapFile, MapOfAnotherLengthIsKeptAsideAndResetOnce) {
  TempDir dir;
  MessageRecorder messages;
  const std::string path = dir.File("Download.Map");
  const wxString name = wxString::FromUTF8(path);
  NodeSelectionMap map;
  wxString error;
  ASSERT_TRUE(map.Load(name, error)) << error;
  EXPECT_EQ(0u, ReadFileBytes(path).size());
  EXPECT_TRUE(messages.Texts().empty());

  const std::string old(NodeSelectionMap::kFileSize + 3, '\x01');
  WriteFileBytes(path, old);
  ASSERT_TRUE(map.Load(name, error)) << error;
  EXPECT_FALSE(map.Selected(0, 10));
  EXPECT_TRUE(ReadFileBytes(path + ".bad") == old);
  EXPECT_EQ(std::string(NodeSelectionMap::kFileSize, '\0'), ReadFileBytes(path));
  ASSERT_EQ(1u, messages.Texts().size());
  EXPECT_EQ(path + ": 4163 bytes is no length this file can have. It is kept aside as " + path +
                ".bad; no controller is selected.",
            messages.Texts()[0]);

  messages.Clear();
  map.Select(0, 10, true);
  ASSERT_TRUE(map.Save(name, error)) << error;
  NodeSelectionMap again;
  ASSERT_TRUE(again.Load(name, error)) << error;
  EXPECT_TRUE(again.Selected(0, 10));
  EXPECT_TRUE(messages.Texts().empty());
  EXPECT_FALSE(wxFileExists(wxString::FromUTF8(path + ".bad2")));
}

// Enter on a focused button is that button's click: on the exit button the window
// closes the way the exit button closes it, saving the selection.
TEST_F(DownloadDialogTest, EnterOnTheExitButtonLeavesThroughTheExit) {
  dialog->Hide();
  Check(9)->SetValue(true);
  dialog->CallAfter([&] { PressEnter(dialog->FindWindow(wxID_CANCEL)); });
  EXPECT_EQ(wxID_CANCEL, dialog->ShowModal());
  EXPECT_EQ(NodeSelectionMap::kFileSize, ReadFileBytes(data + "Download.Map").size());
}

// Escape leaves as the exit button does: the selection saved, the window ended with
// Cancel.
TEST_F(DownloadDialogTest, EscapeLeavesThroughTheExit) {
  dialog->Hide();
  Check(9)->SetValue(true);
  dialog->CallAfter([&] {
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(dialog);
    dialog->GetEventHandler()->ProcessEvent(escape);
    if (dialog->IsModal()) dialog->EndModal(-1);
  });
  EXPECT_EQ(wxID_CANCEL, dialog->ShowModal());
  EXPECT_EQ(NodeSelectionMap::kFileSize, ReadFileBytes(data + "Download.Map").size());
}

// Taking the focus repaints the whole window, without anything else asking for it.
TEST_F(DownloadDialogTest, TakingTheFocusRepaintsTheWholeWindow) {
  ASSERT_TRUE(WaitForPaint({dialog}));
  wxFocusEvent focus(wxEVT_SET_FOCUS, dialog->GetId());
  focus.SetEventObject(dialog);
  dialog->GetEventHandler()->ProcessEvent(focus);
  EXPECT_TRUE(WaitForPaint({dialog}, false));
}

TEST_F(DownloadDialogTest, TheDownloadCommandPausesPollingAndRestoresTheStateItHad) {
  for (const char* before : {"Y", "N"}) {
    SCOPED_TRACE(before);
    // Set the server's state through the link, then pause and end the pause.
    link->SetServerPolling("", 0, 15, std::string(before) == "Y");
    ServerPollingPause pause(*link, "");
    EXPECT_TRUE(pause.Paused());
    EXPECT_NE(std::string::npos, sim->Control("STATS").find("polling=N"));
    EXPECT_TRUE(pause.Restore());
    EXPECT_NE(std::string::npos, sim->Control("STATS").find(std::string("polling=") + before));
    EXPECT_EQ(std::string(before) == "Y" ? 1 : 0, state.m_bServerPolling);
  }
}

// A restore that the server does not answer may have left its polling off: the pause
// says so, for the command to tell. Polling that was off before is as it was.
TEST_F(DownloadDialogTest, APollingRestoreTheServerDoesNotTakeIsAFailure) {
  for (const char* before : {"Y", "N"}) {
    SCOPED_TRACE(before);
    ASSERT_EQ(link->SetServerPolling("", 0, 15, std::string(before) == "Y"), 1);
    ServerPollingPause pause(*link, "");
    ASSERT_TRUE(pause.Paused());
    ASSERT_EQ(sim->Control("MISBEHAVE empty"), "OK");
    EXPECT_EQ(pause.Restore(), std::string(before) == "N");
  }
}

TEST_F(DownloadDialogTest, TheMainWindowCommandShowsTheWindowWithPollingOff) {
  ASSERT_NE(std::string::npos, sim->Control("STATS").find("polling=Y"));
  std::string during;
  wxTheApp->CallAfter([&] {
    during = sim->Control("STATS");
    for (wxWindow* window : wxTopLevelWindows) {
      auto* shown = dynamic_cast<CDownload*>(window);
      if (shown && shown->IsModal()) shown->EndModal(wxID_CANCEL);
    }
  });
  RunDownloadCommand(nullptr, *link, store, *table, AppProfile());
  EXPECT_NE(std::string::npos, during.find("polling=N"));
  EXPECT_NE(std::string::npos, sim->Control("STATS").find("polling=Y"));
}

// A card download whose first frame the stand-in holds, with the link's waits keeping
// the windows drawn as the program wires them: the window is drawn again once a window
// over it has gone, and a click on its exit button reaches nothing, during the download
// or after it. The link's wait hook watches the window through a display connection of
// its own and releases the reply once it has seen it drawn and clicked.
TEST_F(DownloadDialogTest, ADownloadKeepsTheWindowDrawnAndTakesNoInput) {
  // The window on a link that waits for the reply as long as the stand-in holds it.
  dialog->Destroy();
  DispatchPending();
  CJsonClient::Timings timings;
  timings.receiveTimeoutMs = 60000;
  link = std::make_unique<CJsonClient>(state, timings);
  link->SetNetworkTable(table.get());
  dialog = new CDownload(nullptr, *link, store, *table, AppProfile(), [](int) {});
  dialog->Show();
  Check(9)->SetValue(true);  // node 10
  Edit(CDownload::IDC_FIRST_USER)->SetValue("1");
  Edit(CDownload::IDC_LAST_USER)->SetValue("5");
  ASSERT_TRUE(WaitForPaint({dialog}));
  const wxColour cyan(0, 250, 250);
  const wxRect area = dialog->GetScreenRect();
  auto* cover = new wxFrame(nullptr, wxID_ANY, "over", area.GetPosition() + wxPoint(20, 20),
                            wxSize(area.width / 2, area.height / 2), wxBORDER_NONE);
  cover->SetBackgroundColour(cyan);
  cover->Show();
  ASSERT_TRUE(WaitForPaint({cover}));
  const wxRect exit = dialog->FindWindow(wxID_CANCEL)->GetScreenRect();
  const wxPoint exitCentre(exit.x + exit.width / 2, exit.y + exit.height / 2);

  wxWindow* phase = dialog->FindWindow(CDownload::IDC_PHASE);
  const wxRect phaseArea = phase->GetScreenRect();
  widgets::test::OwnDisplay own;
  int calls = 0;
  bool drawn = false, clicked = false, released = false;
  wxImage picture, phasePicture;
  wxString phaseText;
  const LinkWaitHook program = SetLinkWaitHook([&] {
    widgets::KeepDrawn();
    if (released) return;
    if (++calls == 1) cover->Hide();
    picture = own.Picture(area);
    phasePicture = own.Picture(phaseArea);
    phaseText = phase->GetLabel();
    drawn = drawn || widgets::test::CountPixels(picture, cyan) == 0;
    if (drawn && !clicked) clicked = own.Click(exitCentre);
    // Enough seen, or a bound against a hang.
    if ((drawn && clicked && calls >= 20) || calls == 400) released = sim->Control("RELEASE") == "OK";
  });
  ASSERT_EQ(sim->Control("MISBEHAVE hold"), "OK");
  Click(CDownload::IDC_DOWNLOAD_CARDS);
  SetLinkWaitHook(program);
  cover->Destroy();

  EXPECT_TRUE(released);
  EXPECT_TRUE(drawn);
  EXPECT_TRUE(clicked);
  SaveScreenshot(wxBitmap(picture, 24), "download-dialog-while-waiting");
  EXPECT_TRUE(dialog->StepFinished());
  EXPECT_EQ(5u, Dump(10).users.size());
  EXPECT_TRUE(dialog->IsShown());
  widgets::test::DispatchFor(std::chrono::milliseconds(500));
  EXPECT_TRUE(dialog->IsShown());

  // The phase caption as it was drawn while the reply was held is the caption drawn
  // with the same text when idle: not greyed.
  phase->SetLabel(phaseText);
  widgets::test::DispatchFor(std::chrono::milliseconds(300));
  const wxImage idlePhase = own.Picture(phaseArea);
  SaveScreenshot(wxBitmap(phasePicture, 24), "download-dialog-phase-while-waiting");
  SaveScreenshot(wxBitmap(idlePhase, 24), "download-dialog-phase-idle");
  ASSERT_EQ(idlePhase.GetSize(), phasePicture.GetSize());
  EXPECT_FALSE(phaseText.empty());
  EXPECT_EQ(0, memcmp(idlePhase.GetData(), phasePicture.GetData(), size_t(idlePhase.GetWidth()) * idlePhase.GetHeight() * 3))
      << "the caption \"" << phaseText << "\" was drawn otherwise while busy";
}

}  // namespace
}  // namespace vigil::test
