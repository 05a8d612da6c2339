// The per-user floor editor on a private X display, over a file-mode record store and
// the stand-in: floors by group, the lift slots in the profile, downloads and
// read-backs, the ".floor" file and the "FloorAccess" form.
#include "access/lift/ui/user_floor_dialog.h"
#include "beep_recorder.h"
#include "busy_watch.h"
#include "download_fixture.h"
#include "gui_test_support.h"
#include "lift_dialog_controls.h"
#include "held_reply.h"
#include "link/link_wait.h"
#include "resources/string_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/odcombo.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::CountColours;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

class UserFloorDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = dir.File("data") + "/";
    ASSERT_EQ(0, ::mkdir(data.c_str(), 0755));
    OpenAppProfile(wxString::FromUTF8(dir.File("profile.conf")));
    AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(data));
    AppProfile().WriteProfileString("Files", "UserCards", wxString::FromUTF8(data + "Default.usr"));
    store.m_nMaxUsers = 50000;
    ASSERT_TRUE(store.InitUserFile());
    UserRecord rec;
    FillBlankUserRecord(rec);
    StoreU16Field(rec.name, wxString::FromUTF8("林美華"));
    rec.tag1 = 12;
    rec.tag0 = 3456;
    ASSERT_TRUE(store.WriteUserRecord(store.m_odbc, 3, rec));
    sim = std::make_unique<SimProcess>(dir.Path(), R"({"name": "Site", "users": 50000, "areas": [{"area": 0,
        "name": "Tower", "nodes": [{"node": 5, "family": 5}, {"node": 6, "family": 6}, {"node": 9, "family": 9},
        {"node": 21, "family": 21}, {"node": 22, "family": 22}]}]})");
    ASSERT_TRUE(sim->Running());
    state.m_strServerPort = sim->PortText();
    link = std::make_unique<CJsonClient>(state);
    link->SetNetworkTable(table.get());
    table->area[0].AreaFlag = kAreaActive;
    for (int node : {5, 6, 9, 21, 22}) {
      table->area[0].NetFamily[node] = uint8_t(node);
      table->area[0].PollNode[node] = 1;
    }
    // Lift slots 1 to 3: the controllers at nodes 6, 5 and 9.
    AppProfile().WriteProfileInt("Settings", "LIFT_SEL_1", 6);
    AppProfile().WriteProfileInt("Settings", "LIFT_SEL_2", 5);
    AppProfile().WriteProfileInt("Settings", "LIFT_SEL_3", 9);
  }
  void TearDown() override {
    if (link) link->Disconnect();
    if (sim) sim->Stop();
  }
  UserFloorContext Context() {
    UserFloorContext context;
    context.store = &store;
    context.link = link.get();
    context.table = table.get();
    context.profile = &AppProfile();
    context.maxUsers = [this] { return users; };
    context.dataFolder = wxString::FromUTF8(data);
    for (size_t a = 0; a < context.areaNames.size(); ++a) context.areaNames[a] = wxString::Format("Area%zu", a);
    context.chooseFile = [this](wxWindow*, const FileChoice& choice) {
      choices.push_back(choice);
      const wxString path = paths.empty() ? wxString() : paths.front();
      if (!paths.empty()) paths.pop_front();
      return path;
    };
    return context;
  }
  void Run(std::function<void(CDlgUserFloor&)> steps) {
    CDlgUserFloor dialog(nullptr, Context());
    dialog.CallAfter([&dialog, steps] {
      steps(dialog);
      Click(dialog, CDlgUserFloor::IDC_EXIT);
    });
    dialog.ShowModal();
  }
  static void SelectUser(wxWindow& dialog, int user) {
    auto& list = Get<wxOwnerDrawnComboBox>(dialog, CDlgUserFloor::IDC_USER);
    list.SetSelection(user);
    wxCommandEvent event(wxEVT_COMBOBOX, CDlgUserFloor::IDC_USER);
    event.SetInt(user);
    event.SetEventObject(&list);
    list.GetEventHandler()->ProcessEvent(event);
  }
  static void ChooseGroup(wxWindow& dialog, int group) {
    auto& button = Get<wxToggleButton>(dialog, CDlgUserFloor::IDC_FIRST_GROUP + group);
    button.SetValue(true);
    wxCommandEvent event(wxEVT_TOGGLEBUTTON, button.GetId());
    event.SetInt(1);
    event.SetEventObject(&button);
    button.GetEventHandler()->ProcessEvent(event);
  }
  static wxCheckBox& Box(wxWindow& dialog, int k) {
    return Get<wxCheckBox>(dialog, CDlgUserFloor::IDC_FIRST_FLOOR + k);
  }

  TempDir dir;
  std::string data;
  DownloadStore store;
  std::unique_ptr<SimProcess> sim;
  ServerLinkState state;
  std::unique_ptr<CJsonClient> link;
  std::unique_ptr<AreaNodeTable> table = std::make_unique<AreaNodeTable>();
  PromptRecorder prompts;
  std::deque<wxString> paths;
  std::vector<FileChoice> choices;
  uint32_t users = 50000;  // what the installation reports at each moment
};

TEST_F(UserFloorDialogTest, FloorsByGroupNamesAndUserWithScreenshot) {
  Run([](CDlgUserFloor& dialog) {
    // The user list: every address of the 20,000 of the floor table, as five digits.
    auto& users = Get<wxOwnerDrawnComboBox>(dialog, CDlgUserFloor::IDC_USER);
    ASSERT_EQ(20000u, users.GetCount());
    EXPECT_EQ("00000", users.GetString(0));
    EXPECT_EQ("12345", users.GetString(12345));
    EXPECT_EQ("00000", users.GetValue());
    // The groups at the window's opening: the first one pressed.
    for (int g = 0; g < 4; ++g) {
      const auto& group = Get<wxToggleButton>(dialog, CDlgUserFloor::IDC_FIRST_GROUP + g);
      EXPECT_EQ(wxString::Format("%02d~%02d", 16 * g + 1, 16 * g + 16), group.GetLabel());
      EXPECT_EQ(g == 0, group.GetValue());
    }
    SelectUser(dialog, 3);
    EXPECT_EQ("00003", users.GetValue());
    EXPECT_EQ("林美華", Get<wxStaticText>(dialog, CDlgUserFloor::IDC_USER_NAME).GetLabel().ToStdString(wxConvUTF8));
    EXPECT_EQ("   12: 3456", Get<wxStaticText>(dialog, CDlgUserFloor::IDC_CARD).GetLabel());
    EXPECT_EQ("006:Lift06", Get<wxChoice>(dialog, CDlgUserFloor::LiftSlotId(0)).GetStringSelection());
    ChooseGroup(dialog, 1);
    // A group chosen: the texts with blanks about the tilde, the chosen one pressed.
    for (int g = 0; g < 4; ++g) {
      const auto& group = Get<wxToggleButton>(dialog, CDlgUserFloor::IDC_FIRST_GROUP + g);
      EXPECT_EQ(wxString::Format("%02d ~ %02d", 16 * g + 1, 16 * g + 16), group.GetLabel());
      EXPECT_EQ(g == 1, group.GetValue());
    }
    EXPECT_EQ("17", Box(dialog, 0).GetLabel());
    EXPECT_EQ("Floor17", Get<wxStaticText>(dialog, CDlgUserFloor::IDC_FIRST_FLOOR_NAME).GetLabel());
    Box(dialog, 0).SetValue(true);
    SelectUser(dialog, 4);
    EXPECT_EQ(0x01, dialog.Table().Bytes()[26]) << "floor 17 of user 3";
    SelectUser(dialog, 3);
    Box(dialog, 15).SetValue(true);  // floor 32
    EXPECT_TRUE(WaitForPaint({&dialog}));
    const wxBitmap picture = CaptureWindow(&dialog);
    SaveScreenshot(picture, "access-lift-floors-per-user");
    EXPECT_GT(CountColours(picture), 4u);
  });
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
  // The default name list of the first controller: "Lift  1".."Lift  36", "Floor01".."Floor64".
  EXPECT_EQ(9u * 9 + 27u * 10 + 64u * 9, ReadFileBytes(data + "FloorDir001.txt").size());
}

TEST_F(UserFloorDialogTest, DownloadsToEverySlotAndReadsBackFromTheFirst) {
  BeepRecorder beeps;
  Run([](CDlgUserFloor& dialog) {
    SelectUser(dialog, 3);
    Box(dialog, 0).SetValue(true);
    Box(dialog, 9).SetValue(true);
    Click(dialog, CDlgUserFloor::IDC_SINGLE_DOWNLOAD);
    Box(dialog, 0).SetValue(false);
    Box(dialog, 9).SetValue(false);
    Click(dialog, CDlgUserFloor::IDC_SINGLE_READ_BACK);
    EXPECT_TRUE(Box(dialog, 0).GetValue());
    EXPECT_TRUE(Box(dialog, 9).GetValue());
    Get<wxTextCtrl>(dialog, CDlgUserFloor::IDC_RANGE_FIRST).SetValue("0");
    Get<wxTextCtrl>(dialog, CDlgUserFloor::IDC_RANGE_LAST).SetValue("9999");
    Click(dialog, CDlgUserFloor::IDC_RANGE_DOWNLOAD);
    EXPECT_EQ("629", Get<wxTextCtrl>(dialog, CDlgUserFloor::IDC_RANGE_LAST).GetValue()) << "family 9 keeps 630";
  });
  // User 3 went to each slot in its own frame: by user address to nodes 6 and 5, into
  // family 9's memory at 0x1600 + 4 x 3.
  size_t single = 0;
  for (const std::string& frame : sim->LogLines("FRAME "))
    for (const char* body : {"064700030801020000", "0547000304010200", "0920160C0401020000"})
      if (frame.find(body) == 4) ++single;
  EXPECT_EQ(3u, single);
  EXPECT_EQ(629, AppProfile().GetProfileInt("Settings", "CARD_LOOP_END", 0));
  EXPECT_EQ(beeps.Sounds(), std::vector<std::string>(3, "Beep(3000, 200)")) << "the end of each transfer";
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
}

// The range download keeps the window drawn while the stand-in holds the first lift's
// reply (released once the watch has seen enough); a click on the single download button
// meanwhile reaches nothing, not even once the download has ended.
TEST_F(UserFloorDialogTest, ARangeDownloadKeepsTheWindowDrawnAndTakesNoInput) {
  // A held reply is the stand-in's to end.
  CJsonClient::Timings timings;
  timings.receiveTimeoutMs = 60000;
  link = std::make_unique<CJsonClient>(state, timings);
  link->SetNetworkTable(table.get());
  BeepRecorder beeps;
  Run([this](CDlgUserFloor& dialog) {
    Get<wxTextCtrl>(dialog, CDlgUserFloor::IDC_RANGE_FIRST).SetValue("0");
    Get<wxTextCtrl>(dialog, CDlgUserFloor::IDC_RANGE_LAST).SetValue("99");
    wxWindow* single = dialog.FindWindow(CDlgUserFloor::IDC_SINGLE_DOWNLOAD);
    int singles = 0;
    single->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++singles; });
    ASSERT_TRUE(WaitForPaint({&dialog}));
    const wxRect singleArea = single->GetScreenRect();
    const wxRect area(dialog.GetScreenPosition() + wxPoint(10, 10), wxSize(240, 140));
    widgets::test::BusyWatch watch(area, singleArea.GetPosition() + singleArea.GetSize() / 2, &dialog);
    ASSERT_TRUE(watch.Cover());
    std::atomic<bool> watched = false;
    {
      HeldReply held(*sim, [&] { return watched.load(); });
      const LinkWaitHook previous = SetLinkWaitHook([&] {
        watch();
        watched = watch.seen;
      });
      Click(dialog, CDlgUserFloor::IDC_RANGE_DOWNLOAD);
      SetLinkWaitHook(previous);
    }
    EXPECT_TRUE(watch.idleLook);
    EXPECT_TRUE(watch.drawn);
    EXPECT_TRUE(watch.clicked);
    SaveScreenshot(wxBitmap(watch.picture, 24), "access-lift-floors-per-user-busy");
    EXPECT_TRUE(dialog.IsEnabled());
    widgets::test::DispatchFor(std::chrono::milliseconds(500));
    EXPECT_EQ(singles, 0);
  });
  EXPECT_EQ(99, AppProfile().GetProfileInt("Settings", "CARD_LOOP_END", 0));
  EXPECT_EQ(beeps.Sounds(), std::vector<std::string>{"Beep(3000, 200)"});
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
}

// A range download of 200 users to one lift behind a family-22 forwarder (node 32), with
// the installation's capacity: the bar over 200 / 16 = 12 steps, stepped once a frame of
// 14 users, starts over where the 15 frames pass its end, instead of standing full for
// the last ones. The bar is read at every wait of the link.
TEST_F(UserFloorDialogTest, TheBarStartsOverWhereTheFramesPassItsEnd) {
  link->Disconnect();
  sim->Stop();
  sim = std::make_unique<SimProcess>(dir.Path(), R"({"name": "Site", "users": 50000, "areas": [{"area": 0,
      "name": "Tower", "nodes": [{"node": 32, "family": 22}]}]})");
  ASSERT_TRUE(sim->Running());
  state.m_strServerPort = sim->PortText();
  link = std::make_unique<CJsonClient>(state);
  link->SetNetworkTable(table.get());
  table->area[0].NetFamily[32] = 22;
  table->area[0].PollNode[32] = 1;
  AppProfile().WriteProfileInt("Settings", "LIFT_SEL_1", 9);
  AppProfile().WriteProfileInt("Settings", "LIFT_SEL_2", 0);
  AppProfile().WriteProfileInt("Settings", "LIFT_SEL_3", 0);
  std::vector<int> seen;
  int range = 0;
  Run([&](CDlgUserFloor& dialog) {
    Get<wxRadioButton>(dialog, CDlgUserFloor::IDC_FORWARDED).SetValue(true);
    Get<wxChoice>(dialog, CDlgUserFloor::IDC_NODE).SetSelection(31);  // node 32
    Get<wxChoice>(dialog, CDlgUserFloor::IDC_CAPACITY).SetSelection(3);
    Get<wxTextCtrl>(dialog, CDlgUserFloor::IDC_RANGE_FIRST).SetValue("0");
    Get<wxTextCtrl>(dialog, CDlgUserFloor::IDC_RANGE_LAST).SetValue("199");
    auto& bar = Get<wxGauge>(dialog, CDlgUserFloor::IDC_PROGRESS);
    const LinkWaitHook previous = SetLinkWaitHook([&] {
      seen.push_back(bar.GetValue());
      range = bar.GetRange();
    });
    Click(dialog, CDlgUserFloor::IDC_RANGE_DOWNLOAD);
    SetLinkWaitHook(previous);
  });
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
  EXPECT_EQ(sim->LogLines("FRAME ").size(), 15u);
  EXPECT_EQ(range, 12);
  ASSERT_FALSE(seen.empty());
  EXPECT_NE(std::adjacent_find(seen.begin(), seen.end(), [](int before, int after) { return after < before; }),
            seen.end())
      << "the bar never started over";
  EXPECT_LT(seen.back(), 12) << "the last frames moved the bar on from its start";
}

// A read back that the first lift refuses, and a transfer whose frame the operator
// cancelled, end there: no tone, and the range stays out of the profile. The range
// shown is the one the lift looked up cut.
TEST_F(UserFloorDialogTest, RefusedAndCancelledTransfersEndTheCommand) {
  const std::string cancelled = LoadResString(10018).utf8_string() + " Direct to 06\n";
  const struct {
    const char* what;
    int firstLift;  // the selection of lift slot 1
    const char* misbehave;
    int command;
    std::vector<std::string> prompts;
    const char* typedLast;  // the range's end as typed, and as shown after the command
    const char* shownLast;
  } cases[] = {
      {"no first lift", 0, nullptr, CDlgUserFloor::IDC_RANGE_READ_BACK, {kFirstLiftMissing}, "40", "40"},
      {"a first lift without floors", 21, nullptr, CDlgUserFloor::IDC_RANGE_READ_BACK, {kFirstLiftNotSupported},
       "40", "40"},
      {"a read cancelled", 6, "MISBEHAVE status 1", CDlgUserFloor::IDC_RANGE_READ_BACK, {cancelled}, "40", "40"},
      {"a download cancelled", 6, "MISBEHAVE status 2", CDlgUserFloor::IDC_RANGE_DOWNLOAD, {cancelled}, "40", "40"},
      // The lift looked up cut the range to the 5000 users it keeps before the cancel.
      {"a download cancelled past the lift's users", 6, "MISBEHAVE status 2", CDlgUserFloor::IDC_RANGE_DOWNLOAD,
       {cancelled}, "99999", "4999"},
      {"a read cancelled past the lift's users", 6, "MISBEHAVE status 1", CDlgUserFloor::IDC_RANGE_READ_BACK,
       {cancelled}, "99999", "4999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    prompts.texts.clear();
    BeepRecorder beeps;
    wxString shownLast;
    Run([&](CDlgUserFloor& dialog) {
      Choose(dialog, CDlgUserFloor::LiftSlotId(0), c.firstLift);
      Get<wxTextCtrl>(dialog, CDlgUserFloor::IDC_RANGE_FIRST).SetValue("0");
      Get<wxTextCtrl>(dialog, CDlgUserFloor::IDC_RANGE_LAST).SetValue(c.typedLast);
      if (c.misbehave) {
        ASSERT_EQ("OK", sim->Control(c.misbehave).substr(0, 2));
      }
      Click(dialog, c.command);
      shownLast = Get<wxTextCtrl>(dialog, CDlgUserFloor::IDC_RANGE_LAST).GetValue();
    });
    EXPECT_EQ(c.prompts, prompts.texts);
    EXPECT_EQ(c.shownLast, shownLast.utf8_string());
    EXPECT_TRUE(beeps.Sounds().empty()) << beeps.Sounds().front();
    EXPECT_EQ(100, AppProfile().GetProfileInt("Settings", "CARD_LOOP_START", 100));
    EXPECT_EQ(200, AppProfile().GetProfileInt("Settings", "CARD_LOOP_END", 200));
  }
}

// The mode kept at exit is the one a command last took from the radio pair: a radio
// changed after it is not kept.
TEST_F(UserFloorDialogTest, ExitKeepsTheModeAsACommandLastTookIt) {
  Run([](CDlgUserFloor& dialog) { Get<wxRadioButton>(dialog, CDlgUserFloor::IDC_FORWARDED).SetValue(true); });
  EXPECT_EQ(0, AppProfile().GetProfileInt("Settings", "LIFT_DIRECT_BYPASS", -1));
  Run([](CDlgUserFloor& dialog) {
    Get<wxRadioButton>(dialog, CDlgUserFloor::IDC_FORWARDED).SetValue(true);
    Click(dialog, CDlgUserFloor::IDC_SAVE);  // the file dialog is cancelled
    Get<wxRadioButton>(dialog, CDlgUserFloor::IDC_DIRECT).SetValue(true);
  });
  EXPECT_EQ(1, AppProfile().GetProfileInt("Settings", "LIFT_DIRECT_BYPASS", -1));
  Run([](CDlgUserFloor& dialog) {
    EXPECT_TRUE(Get<wxRadioButton>(dialog, CDlgUserFloor::IDC_FORWARDED).GetValue());
  });
}

// A user beyond the first lift's controller is told, and user 1 is read instead and
// shown; the user's entry is cleared before it is read.
TEST_F(UserFloorDialogTest, SingleReadBackBeyondTheFirstLiftReadsAndShowsUser1) {
  BeepRecorder beeps;
  Run([this](CDlgUserFloor& dialog) {
    Choose(dialog, CDlgUserFloor::LiftSlotId(0), 9);  // family 9: 630 users
    Get<wxTextCtrl>(dialog, CDlgUserFloor::IDC_RANGE_LAST).SetValue("9999");
    SelectUser(dialog, 1);
    Box(dialog, 0).SetValue(true);
    SelectUser(dialog, 700);
    const size_t before = sim->LogLines("FRAME ").size();
    Click(dialog, CDlgUserFloor::IDC_SINGLE_READ_BACK);
    EXPECT_EQ(before + 1, sim->LogLines("FRAME ").size());
    EXPECT_EQ(1, dialog.CurrentUser());
    EXPECT_EQ("00001", Get<wxOwnerDrawnComboBox>(dialog, CDlgUserFloor::IDC_USER).GetValue());
    EXPECT_FALSE(Box(dialog, 0).GetValue()) << "the lift keeps no floors of user 1";
    EXPECT_EQ("629", Get<wxTextCtrl>(dialog, CDlgUserFloor::IDC_RANGE_LAST).GetValue()) << "cut by the look-up";
  });
  EXPECT_EQ(std::vector<std::string>{kUserOverRange}, prompts.texts);
  EXPECT_EQ(beeps.Sounds(), std::vector<std::string>{"Beep(3000, 200)"});
  EXPECT_EQ(200, AppProfile().GetProfileInt("Settings", "CARD_LOOP_END", 200)) << "a single command keeps no range";
}

TEST_F(UserFloorDialogTest, FloorFileAndFloorAccessFormKeepTheTable) {
  const wxString floorPath = wxString::FromUTF8(dir.File("site.floor"));
  const wxString textPath = wxString::FromUTF8(dir.File("FloorAccess.txt"));
  paths = {floorPath, textPath, floorPath, textPath};
  BeepRecorder beeps;
  Run([&beeps](CDlgUserFloor& dialog) {
    SelectUser(dialog, 3);
    Box(dialog, 2).SetValue(true);
    Click(dialog, CDlgUserFloor::IDC_SAVE);
    Click(dialog, CDlgUserFloor::IDC_EXPORT);
    Box(dialog, 2).SetValue(false);
    EXPECT_EQ(beeps.Sounds(), std::vector<std::string>{"Beep(3000, 50)"}) << "the export's end";
    SelectUser(dialog, 4);
    Click(dialog, CDlgUserFloor::IDC_LOAD);
    SelectUser(dialog, 3);
    EXPECT_TRUE(Box(dialog, 2).GetValue());
    Box(dialog, 2).SetValue(false);
    SelectUser(dialog, 4);
    Click(dialog, CDlgUserFloor::IDC_IMPORT);
    SelectUser(dialog, 3);
    EXPECT_TRUE(Box(dialog, 2).GetValue());
  });
  // Save, export, load, import: the file dialogs' names and filters.
  ASSERT_EQ(4u, choices.size());
  EXPECT_EQ("*.floor", choices[0].defaultName);
  EXPECT_EQ("User Floor Data(*.floor)|*.floor", choices[2].wildcard);
  EXPECT_EQ("FloorAccess", choices[1].defaultName);
  EXPECT_EQ("Private Floor Access(*.txt)|*.txt|Excel File(*.csv)|*.csv", choices[1].wildcard);
  EXPECT_EQ("Text File(*.txt)|*.txt|Excel File(*.csv)|*.csv", choices[3].wildcard);
  EXPECT_EQ(144u, ReadFileBytes(dir.File("site.FlSel")).size());
  // The first lift (family 6) keeps 5000 users: one line each after the header.
  const std::string text = ReadFileBytes(dir.File("FloorAccess.txt"));
  EXPECT_EQ(5001, std::count(text.begin(), text.end(), '\n'));
  EXPECT_NE(std::string::npos, text.find("\r\n0003:..Y. ...."));
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
}

}  // namespace
}  // namespace vigil::test

namespace vigil::test {
namespace {

// The installation's users are read at each command: a count reported while the window
// waits (the scheduled jobs' network load) decides a family-22 lift's floors, the
// installation's capacity choice names it, and the user list offers its users when it
// opens again.
TEST_F(UserFloorDialogTest, CommandsTakeTheInstallationsUsersOfTheirMoment) {
  users = 10000;
  Run([this](CDlgUserFloor& dialog) {
    auto& list = Get<wxOwnerDrawnComboBox>(dialog, CDlgUserFloor::IDC_USER);
    EXPECT_EQ(10000u, list.GetCount());
    auto& capacity = Get<wxChoice>(dialog, CDlgUserFloor::IDC_CAPACITY);
    EXPECT_EQ("10000 (EV5)", capacity.GetString(3));
    users = 40000;
    Choose(dialog, CDlgUserFloor::LiftSlotId(0), 22);
    Choose(dialog, CDlgUserFloor::LiftSlotId(1), 0);
    Choose(dialog, CDlgUserFloor::LiftSlotId(2), 0);
    SelectUser(dialog, 3);
    Box(dialog, 0).SetValue(true);
    Click(dialog, CDlgUserFloor::IDC_SINGLE_DOWNLOAD);
    EXPECT_EQ("40000 (EV5)", capacity.GetString(3));
    wxCommandEvent opened(wxEVT_COMBOBOX_DROPDOWN, CDlgUserFloor::IDC_USER);
    opened.SetEventObject(&list);
    list.GetEventHandler()->ProcessEvent(opened);
    EXPECT_EQ(20000u, list.GetCount()) << "every user of the floor table";
    EXPECT_EQ("00003", list.GetValue());
  });
  // 16 floors: user 3's 2 bytes at 0x50000 + 2 x 3.
  size_t sent = 0;
  for (const std::string& frame : sim->LogLines("FRAME ")) sent += frame.find("16A50005000600020100") == 4 ? 1 : 0;
  EXPECT_EQ(1u, sent);
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
}

}  // namespace
}  // namespace vigil::test
