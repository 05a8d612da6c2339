// The per-lift floor editor on a private X display, over a file-mode record store and
// the stand-in: what it shows and stores, its write to the lift controller and read
// back, the "LiftFloor" export and import, and user addresses beyond the installation.
#include "access/lift/ui/user_floor_area_dialog.h"
#include "access/lift/floor_access_text.h"
#include "beep_recorder.h"
#include "download_fixture.h"
#include "gui_test_support.h"
#include "lift_dialog_controls.h"
#include "no_permission_override.h"
#include "platform/system_error.h"
#include "resources/string_table.h"
#include "widgets/bitmap_button.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include <deque>
#include <functional>

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::CountColours;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

class UserFloorAreaDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data = dir.File("data") + "/";
    ASSERT_EQ(0, ::mkdir(data.c_str(), 0755));
    OpenAppProfile(wxString::FromUTF8(dir.File("profile.conf")));
    AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(data));
    AppProfile().WriteProfileString("Files", "UserCards", wxString::FromUTF8(data + "Default.usr"));
    store.m_nMaxUsers = 20000;
    ASSERT_TRUE(store.InitUserFile());
    UserRecord rec;
    FillBlankUserRecord(rec);
    StoreU16Field(rec.name, wxString::FromUTF8("王小明"));
    ASSERT_TRUE(store.WriteUserRecord(store.m_odbc, 1, rec));
    sim = std::make_unique<SimProcess>(dir.Path(), R"({"name": "Site", "users": 20000, "areas": [{"area": 2,
        "name": "Tower", "nodes": [{"node": 5, "family": 5}, {"node": 13, "family": 13},
        {"node": 22, "family": 22}]}]})");
    ASSERT_TRUE(sim->Running());
    state.m_strServerPort = sim->PortText();
    link = std::make_unique<CJsonClient>(state);
    link->SetNetworkTable(table.get());
    table->area[2].AreaFlag = kAreaActive;
    for (auto [node, family] : {std::pair{5, 5}, {13, 13}, {22, 22}}) {
      table->area[2].NetFamily[node] = uint8_t(family);
      table->area[2].PollNode[node] = 1;
    }
  }
  void TearDown() override {
    if (link) link->Disconnect();
    if (sim) sim->Stop();
  }
  UserFloorAreaContext Context() {
    UserFloorAreaContext context;
    context.store = &store;
    context.link = link.get();
    context.table = table.get();
    context.userCount = [this] { return users; };
    context.user = 1;
    context.chooseFile = [this](wxWindow*, const FileChoice& choice) {
      choices.push_back(choice);
      const wxString path = paths.empty() ? wxString() : paths.front();
      if (!paths.empty()) paths.pop_front();
      return path;
    };
    context.loadNetwork = [this] { ++networkLoads; };
    return context;
  }
  // Shows the dialog modally and runs `steps` inside its loop, then closes it.
  void Run(std::function<void(CDlgUserFloorArea&)> steps) {
    CDlgUserFloorArea dialog(nullptr, Context());
    dialog.CallAfter([&dialog, steps] {
      steps(dialog);
      dialog.EndModal(wxID_CANCEL);
    });
    dialog.ShowModal();
  }
  static wxCheckBox& Floor(wxWindow& dialog, int floor) {
    return Get<wxCheckBox>(dialog, CDlgUserFloorArea::IDC_FIRST_FLOOR + floor - 1);
  }
  // Lift 1 at node 5 of area 2, enabled, named and labelled; user 1 with floors 1, 2, 64.
  static void SetUpLift(CDlgUserFloorArea& dialog) {
    Choose(dialog, CDlgUserFloorArea::IDC_AREA, 2);
    Choose(dialog, CDlgUserFloorArea::IDC_NODE, 4);
    Get<wxCheckBox>(dialog, CDlgUserFloorArea::IDC_ENABLED).SetValue(true);
    Get<wxTextCtrl>(dialog, CDlgUserFloorArea::IDC_NAME).SetValue(wxString::FromUTF8("東棟電梯"));
    Get<wxTextCtrl>(dialog, CDlgUserFloorArea::IDC_FIRST_LABEL).SetValue(wxString::FromUTF8("大廳"));
    Get<wxTextCtrl>(dialog, CDlgUserFloorArea::IDC_FIRST_LABEL + 11).SetValue("");
    for (int f : {1, 2, 64}) Floor(dialog, f).SetValue(true);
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
  int networkLoads = 0;
  uint32_t users = 20000;  // what the installation reports at each moment
};

TEST_F(UserFloorAreaDialogTest, SavesTheLiftAndItsFloorsAndShowsThemWithScreenshot) {
  Run([this](CDlgUserFloorArea& dialog) {
    EXPECT_EQ(LoadResString(CDlgUserFloorArea::kTitle), dialog.GetTitle());
    EXPECT_EQ("LIFT1", Get<wxTextCtrl>(dialog, CDlgUserFloorArea::IDC_NAME).GetValue());
    EXPECT_EQ("FL64", Get<wxTextCtrl>(dialog, CDlgUserFloorArea::IDC_FIRST_LABEL + 63).GetValue());
    EXPECT_EQ(0, networkLoads) << "the opening loads the lift only";
    // Save, import, export, copy, paste and exit carry pictures, save and exit a tip;
    // write and read back are plain buttons.
    const struct {
      int id;
      uint32_t tip;
    } pictured[] = {{CDlgUserFloorArea::IDC_SAVE, 10310}, {CDlgUserFloorArea::IDC_IMPORT, 0},
                    {CDlgUserFloorArea::IDC_EXPORT, 0},   {CDlgUserFloorArea::IDC_COPY, 0},
                    {CDlgUserFloorArea::IDC_PASTE, 0},    {CDlgUserFloorArea::IDC_EXIT, 10382}};
    for (const auto& p : pictured) {
      SCOPED_TRACE(p.id);
      const auto* button = dynamic_cast<widgets::COXBitmapButton*>(dialog.FindWindow(p.id));
      ASSERT_NE(nullptr, button);
      ASSERT_EQ(3u, button->GetImageList().size()) << "a picture and its grey and disabled looks";
      const wxToolTip* tip = button->GetToolTip();
      EXPECT_EQ(p.tip != 0, tip != nullptr);
      if (tip) {
        EXPECT_EQ(LoadResString(p.tip), tip->GetTip());
      }
    }
    for (int id : {CDlgUserFloorArea::IDC_WRITE, CDlgUserFloorArea::IDC_READ_BACK})
      EXPECT_NE(nullptr, wxDynamicCast(dialog.FindWindow(id), wxButton));
    SetUpLift(dialog);
    EXPECT_EQ(1, networkLoads) << "loaded once, at the first sub-node check";
    Click(dialog, CDlgUserFloorArea::IDC_SAVE);
    EXPECT_EQ("", Get<wxTextCtrl>(dialog, CDlgUserFloorArea::IDC_FIRST_LABEL + 11).GetValue())
        << "the edit stays as typed; the label is stored as 12F";
    EXPECT_FALSE(Get<wxChoice>(dialog, CDlgUserFloorArea::IDC_SUBNODE).IsEnabled()) << "family 5 has no sub-nodes";
    EXPECT_TRUE(WaitForPaint({&dialog}));
    const wxBitmap picture = CaptureWindow(&dialog);
    SaveScreenshot(picture, "access-lift-floors-per-lift");
    EXPECT_GT(CountColours(picture), 4u);
  });
  LiftRecord rec;
  ASSERT_TRUE(store.ReadLiftRecord(store.m_odbc, 0, rec));
  EXPECT_EQ("東棟電梯", LoadU16Field(rec.name).ToStdString(wxConvUTF8));
  EXPECT_EQ(2, rec.area);
  EXPECT_EQ(5, rec.node);
  EXPECT_EQ(1, rec.flags & 1);
  EXPECT_EQ("12F", LoadU16Field(rec.labels[11]));
  FloorTable floors(kLiftFloorArrayUsers);
  ASSERT_TRUE(store.ReadLiftFloorArray(store.m_odbc, 0, floors.Bytes().data()));
  EXPECT_TRUE(floors.Allowed(1, 1) && floors.Allowed(1, 2) && floors.Allowed(1, 64));
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
}

TEST_F(UserFloorAreaDialogTest, WritesEnabledLiftsAndReadsTheControllerBack) {
  BeepRecorder beeps;
  Run([this](CDlgUserFloorArea& dialog) {
    SetUpLift(dialog);
    Click(dialog, CDlgUserFloorArea::IDC_WRITE);
    EXPECT_EQ("Total 1 Lifts Downloaded !", Get<wxButton>(dialog, CDlgUserFloorArea::IDC_STATUS).GetLabel());
    for (int f : {1, 2, 64}) Floor(dialog, f).SetValue(false);
    Get<wxTextCtrl>(dialog, CDlgUserFloorArea::IDC_RANGE_LAST).SetValue("99999");
    Click(dialog, CDlgUserFloorArea::IDC_READ_BACK);
    EXPECT_EQ("4999", Get<wxTextCtrl>(dialog, CDlgUserFloorArea::IDC_RANGE_LAST).GetValue());
    EXPECT_TRUE(Floor(dialog, 1).GetValue());
    EXPECT_TRUE(Floor(dialog, 2).GetValue());
    // Family 5 keeps 32 floors: floor 64 stays as the saved array has it.
    EXPECT_TRUE(Floor(dialog, 64).GetValue());
  });
  EXPECT_EQ(beeps.Sounds(), std::vector<std::string>(2, "Beep(2000, 200)")) << "the ends of the write and the read";
  EXPECT_FALSE(sim->LogLines("FRAME ").empty());
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
}

// A range that is not two unsigned numbers is refused after the save the write makes
// first: "-1" is never the user 4294967295.
TEST_F(UserFloorAreaDialogTest, ARangeThatIsNotTwoUserNumbersIsRefusedAfterTheSave) {
  const std::pair<const char*, const char*> ranges[] = {{"abc", "10"}, {"1", "-1"}, {"-1", "100"}, {"+1", "10"}};
  Run([&](CDlgUserFloorArea& dialog) {
    SetUpLift(dialog);
    for (const auto& [first, last] : ranges) {
      SCOPED_TRACE(std::string(first) + ".." + last);
      Get<wxTextCtrl>(dialog, CDlgUserFloorArea::IDC_RANGE_FIRST).SetValue(first);
      Get<wxTextCtrl>(dialog, CDlgUserFloorArea::IDC_RANGE_LAST).SetValue(last);
      Click(dialog, CDlgUserFloorArea::IDC_WRITE);
    }
  });
  EXPECT_EQ(std::vector<std::string>(4, "The user range must be two numbers."), prompts.texts);
  EXPECT_TRUE(sim->LogLines("FRAME ").empty());
  LiftRecord rec;
  ASSERT_TRUE(store.ReadLiftRecord(store.m_odbc, 0, rec));
  EXPECT_EQ(5, rec.node) << "the lift was saved before the range was read";
  EXPECT_EQ(1, rec.flags & 1);
}

// While a frame is on its way, and while its Retry/Cancel box is open, the status line
// names the users of that frame.
TEST_F(UserFloorAreaDialogTest, TheStatusLineNamesTheFrameOnItsWay) {
  std::vector<std::string> shown;
  Run([&](CDlgUserFloorArea& dialog) {
    SetUpLift(dialog);
    Click(dialog, CDlgUserFloorArea::IDC_SAVE);
    Get<wxTextCtrl>(dialog, CDlgUserFloorArea::IDC_RANGE_LAST).SetValue("40");
    const wxButton& status = Get<wxButton>(dialog, CDlgUserFloorArea::IDC_STATUS);
    prompts.beforeAnswer = [&](size_t) { shown.emplace_back(status.GetLabel().utf8_str()); };
    prompts.answers = {IDRETRY, IDCANCEL};
    ASSERT_EQ("OK", sim->Control("MISBEHAVE status 2").substr(0, 2));
    Click(dialog, CDlgUserFloorArea::IDC_WRITE);
    EXPECT_EQ("Total 1 Lifts Downloaded !", status.GetLabel());
    ASSERT_EQ("OK", sim->Control("MISBEHAVE status 1").substr(0, 2));
    Click(dialog, CDlgUserFloorArea::IDC_READ_BACK);
  });
  EXPECT_EQ((std::vector<std::string>{"--  Area:2: Node:5   User:1~16", "--  Area:2: Node:5   User:1~16"}), shown);
  EXPECT_EQ(std::vector<std::string>(2, LoadResString(10018).utf8_string()), prompts.texts);
}

// A save that the record store cannot make is told once, by the store with the file's
// name, and the write that saves first sends nothing.
TEST_F(UserFloorAreaDialogTest, AFailedSaveIsToldOnceAndTheWriteSendsNothing) {
  BeepRecorder beeps;
  Run([this](CDlgUserFloorArea& dialog) {
    SetUpLift(dialog);
    Click(dialog, CDlgUserFloorArea::IDC_SAVE);
    ASSERT_TRUE(prompts.texts.empty()) << prompts.texts.front();
    ASSERT_EQ(0, ::chmod((data + "AreaLift00.dat").c_str(), 0444));
    NoPermissionOverride readOnly;
    Click(dialog, CDlgUserFloorArea::IDC_WRITE);
  });
  ASSERT_EQ(1u, prompts.texts.size());
  EXPECT_EQ(SystemErrorText(EACCES).utf8_string(), prompts.texts[0]);
  EXPECT_TRUE(sim->LogLines("FRAME ").empty());
  EXPECT_TRUE(beeps.Sounds().empty());
}

// A lift file of another length is kept aside and named when the editor opens, before
// anything is written; the lift then shows as the reset file holds it, and can be saved.
TEST_F(UserFloorAreaDialogTest, ALiftFileOfAnotherLengthIsKeptAsideAndNamedAtTheOpening) {
  const std::string path = data + "AreaLift00.dat";
  const std::string old(kLiftFileSize + 1, '\x07');
  WriteFileBytes(path, old);
  prompts.beforeAnswer = [&](size_t) { EXPECT_TRUE(ReadFileBytes(path) == old) << "written before it was told"; };
  Run([](CDlgUserFloorArea& dialog) {
    EXPECT_EQ("LIFT1", Get<wxTextCtrl>(dialog, CDlgUserFloorArea::IDC_NAME).GetValue());
    EXPECT_TRUE(dialog.FindWindow(CDlgUserFloorArea::IDC_SAVE)->IsEnabled());
  });
  ASSERT_EQ(1u, prompts.texts.size());
  EXPECT_EQ(path + ": 526373 bytes is no length this file can have. It is kept aside as " + path +
                ".bad; the lift starts again with its default record and no floor rights.",
            prompts.texts[0]);
  EXPECT_TRUE(ReadFileBytes(path + ".bad") == old);
  EXPECT_EQ(kLiftFileSize, ReadFileBytes(path).size());
}

// A lift whose stored file cannot be read is told, and neither Save nor Write can store
// the default lift shown over it: its floors stay as they were.
TEST_F(UserFloorAreaDialogTest, ALiftThatCannotBeReadIsNotSavedOverWithScreenshot) {
  const std::string path = data + "AreaLift00.dat";
  const std::string stored(kLiftFileSize, '\x03');
  WriteFileBytes(path, stored);
  ASSERT_EQ(0, ::chmod(path.c_str(), 0));
  {
    NoPermissionOverride unreadable;
    Run([](CDlgUserFloorArea& dialog) {
      EXPECT_FALSE(dialog.FindWindow(CDlgUserFloorArea::IDC_SAVE)->IsEnabled());
      EXPECT_FALSE(dialog.FindWindow(CDlgUserFloorArea::IDC_WRITE)->IsEnabled());
      EXPECT_TRUE(WaitForPaint({&dialog}));
      SaveScreenshot(CaptureWindow(&dialog), "access-lift-floors-unreadable");
      // Another lift, never saved, can be saved.
      Choose(dialog, CDlgUserFloorArea::IDC_LIFT, 1);
      EXPECT_TRUE(dialog.FindWindow(CDlgUserFloorArea::IDC_SAVE)->IsEnabled());
    });
  }
  ASSERT_EQ(1u, prompts.texts.size());
  EXPECT_EQ(SystemErrorText(EACCES).utf8_string(), prompts.texts[0]);
  ASSERT_EQ(0, ::chmod(path.c_str(), 0644));
  EXPECT_TRUE(ReadFileBytes(path) == stored);
  EXPECT_FALSE(wxFileExists(wxString::FromUTF8(path + ".bad")));
}

TEST_F(UserFloorAreaDialogTest, ExportsAndImportsTheLiftFloorForm) {
  const wxString path = wxString::FromUTF8(dir.File("LiftFloor01.txt"));
  paths = {path, path};
  Run([this](CDlgUserFloorArea& dialog) {
    SetUpLift(dialog);
    Click(dialog, CDlgUserFloorArea::IDC_SAVE);
    // A box ticked after the save is not stored by the export: the file holds the lift
    // as it is in memory.
    Floor(dialog, 5).SetValue(true);
    Click(dialog, CDlgUserFloorArea::IDC_EXPORT);
    EXPECT_TRUE(Floor(dialog, 5).GetValue());
    Choose(dialog, CDlgUserFloorArea::IDC_LIFT, 5);
    EXPECT_EQ("LIFT6", Get<wxTextCtrl>(dialog, CDlgUserFloorArea::IDC_NAME).GetValue());
    EXPECT_FALSE(Floor(dialog, 1).GetValue());
    Click(dialog, CDlgUserFloorArea::IDC_IMPORT);
    EXPECT_EQ(0, dialog.CurrentLift()) << "the file names lift 1";
    EXPECT_EQ("東棟電梯", Get<wxTextCtrl>(dialog, CDlgUserFloorArea::IDC_NAME).GetValue().ToStdString(wxConvUTF8));
    EXPECT_EQ("大廳", Get<wxTextCtrl>(dialog, CDlgUserFloorArea::IDC_FIRST_LABEL).GetValue().ToStdString(wxConvUTF8));
    EXPECT_TRUE(Floor(dialog, 64).GetValue());
    EXPECT_FALSE(Floor(dialog, 5).GetValue());
  });
  ASSERT_EQ(2u, choices.size());
  EXPECT_EQ("LiftFloor01", choices[0].defaultName);
  EXPECT_TRUE(choices[0].save);
  EXPECT_EQ(wxFD_OPEN, FileDialogStyle(choices[0])) << "an open-style dialog; the question is asked all the same";
  EXPECT_FALSE(choices[1].save);
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
}

// A save dialog of several file types adds the chosen type's extension to a name typed
// without one (the export's form follows it); one without a default extension adds none.
TEST(AccessSaveDialog, EachFileTypeAddsItsOwnExtension) {
  const FileChoice texts{true, "DoorGroup", "txt", "Door Group Text File(*.txt)|*.txt|Excel File(*.csv)|*.csv"};
  EXPECT_EQ(SaveExtensions(texts), (std::vector<wxString>{"txt", "csv"}));
  EXPECT_EQ(widgets::PathToWrite("/d/groups", SaveExtensions(texts), 1), "/d/groups.csv");
  const FileChoice plates{true, "UserCard Info", "txt", "User TextFile or whitelist(*.txt)|*.txt|Plate MX625V02(*.json)|*.json"};
  EXPECT_EQ(widgets::PathToWrite("/d/plates", SaveExtensions(plates), 1), "/d/plates.json");
  const FileChoice names{true, "AreaDoorName", "", "Area Door Name(*.txt)|*.txt|Excel File(*.csv)|*.csv"};
  EXPECT_EQ(widgets::PathToWrite("/d/AreaDoorName", SaveExtensions(names), 1), "/d/AreaDoorName");
}

// The sub-node list follows the controller's family only when the operator chooses a
// lift, an area or a node: neither the opening nor an import checks it (nor loads the
// network table for it), so an imported sub-node is saved as the file gives it.
TEST_F(UserFloorAreaDialogTest, OnlyAChosenControllerChecksTheSubNode) {
  const wxString path = wxString::FromUTF8(dir.File("LiftFloor02.txt"));
  WriteFileBytes(dir.File("LiftFloor02.txt"), "EANF,02,West,2,5,3,1,\r\n");
  paths = {path};
  Run([this](CDlgUserFloorArea& dialog) {
    const wxChoice& subNode = Get<wxChoice>(dialog, CDlgUserFloorArea::IDC_SUBNODE);
    EXPECT_EQ(0, networkLoads);
    EXPECT_TRUE(subNode.IsEnabled());
    Choose(dialog, CDlgUserFloorArea::IDC_AREA, 2);
    Choose(dialog, CDlgUserFloorArea::IDC_NODE, 12);
    EXPECT_EQ(1, networkLoads);
    EXPECT_TRUE(subNode.IsEnabled()) << "family 13 has sub-nodes";
    Click(dialog, CDlgUserFloorArea::IDC_IMPORT);
    EXPECT_EQ(1, dialog.CurrentLift());
    EXPECT_EQ(4, Get<wxChoice>(dialog, CDlgUserFloorArea::IDC_NODE).GetSelection());
    EXPECT_EQ(3, subNode.GetSelection());
    EXPECT_TRUE(subNode.IsEnabled());
    Click(dialog, CDlgUserFloorArea::IDC_SAVE);
    Choose(dialog, CDlgUserFloorArea::IDC_LIFT, 1);
    EXPECT_FALSE(subNode.IsEnabled()) << "choosing the lift checks its family 5";
    EXPECT_EQ(1, networkLoads);
  });
  LiftRecord rec;
  ASSERT_TRUE(store.ReadLiftRecord(store.m_odbc, 1, rec));
  EXPECT_EQ(5, rec.node);
  EXPECT_EQ(3, rec.subNode);
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
}

// The "FloorAccess" form brings the users' floors only: the name and labels the
// operator typed stay.
TEST_F(UserFloorAreaDialogTest, AFloorAccessImportKeepsTheTypedNameAndLabels) {
  FloorTable table(kUserFloorTableUsers);
  table.Set(1, 7, true);
  TextFormError error;
  const wxString path = wxString::FromUTF8(dir.File("FloorAccess.txt"));
  ASSERT_TRUE(WriteFloorAccessText(path, table, 20000, error)) << error.Describe();
  paths = {path};
  Run([](CDlgUserFloorArea& dialog) {
    Get<wxTextCtrl>(dialog, CDlgUserFloorArea::IDC_NAME).SetValue("Typed");
    Get<wxTextCtrl>(dialog, CDlgUserFloorArea::IDC_FIRST_LABEL + 2).SetValue("Roof");
    Floor(dialog, 1).SetValue(true);
    Click(dialog, CDlgUserFloorArea::IDC_IMPORT);
    EXPECT_EQ("Typed", Get<wxTextCtrl>(dialog, CDlgUserFloorArea::IDC_NAME).GetValue());
    EXPECT_EQ("Roof", Get<wxTextCtrl>(dialog, CDlgUserFloorArea::IDC_FIRST_LABEL + 2).GetValue());
    EXPECT_TRUE(Floor(dialog, 7).GetValue());
    EXPECT_FALSE(Floor(dialog, 1).GetValue());
  });
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
}

TEST_F(UserFloorAreaDialogTest, AddressBeyondTheInstallationKeepsTheUserShown) {
  Run([](CDlgUserFloorArea& dialog) {
    Floor(dialog, 5).SetValue(true);
    Get<wxTextCtrl>(dialog, CDlgUserFloorArea::IDC_USER).SetValue("70000");
    EXPECT_EQ(1, dialog.CurrentUser());
    EXPECT_TRUE(Floor(dialog, 5).GetValue());
    Get<wxTextCtrl>(dialog, CDlgUserFloorArea::IDC_USER).SetValue("2");
    EXPECT_EQ(2, dialog.CurrentUser());
    EXPECT_FALSE(Floor(dialog, 5).GetValue());
    EXPECT_TRUE(dialog.Lift().floors.Allowed(1, 5)) << "user 1's boxes were kept when the user changed";
  });
}

}  // namespace
}  // namespace vigil::test

namespace vigil::test {
namespace {

// The installation's users are read at each command, not when the window opened: a
// window opened while the server reported none (not reached at start-up) writes a
// family-22 lift and reads it back with the count reported since, and shows the users
// that count brings. A write while the count is 0 sends nothing and counts no lift.
TEST_F(UserFloorAreaDialogTest, CommandsTakeTheInstallationsUsersOfTheirMoment) {
  users = 0;
  Run([this](CDlgUserFloorArea& dialog) {
    Choose(dialog, CDlgUserFloorArea::IDC_AREA, 2);
    Choose(dialog, CDlgUserFloorArea::IDC_NODE, 21);
    Get<wxCheckBox>(dialog, CDlgUserFloorArea::IDC_ENABLED).SetValue(true);
    Floor(dialog, 3).SetValue(true);
    Click(dialog, CDlgUserFloorArea::IDC_WRITE);
    const wxButton& status = Get<wxButton>(dialog, CDlgUserFloorArea::IDC_STATUS);
    EXPECT_EQ("Total 0 Lifts Downloaded !", status.GetLabel());
    EXPECT_TRUE(sim->LogLines("FRAME ").empty());

    users = 40000;
    Click(dialog, CDlgUserFloorArea::IDC_WRITE);
    EXPECT_EQ("Total 1 Lifts Downloaded !", status.GetLabel());
    const std::vector<std::string> frames = sim->LogLines("FRAME ");
    ASSERT_FALSE(frames.empty());
    // 16 floors of 2 bytes a user: user 1 at 0x50002, 16 users in 32 bytes.
    EXPECT_EQ("16A5000500020020", frames.front().substr(4, 16)) << frames.front();
    Get<wxTextCtrl>(dialog, CDlgUserFloorArea::IDC_RANGE_LAST).SetValue("99999");
    Click(dialog, CDlgUserFloorArea::IDC_READ_BACK);
    EXPECT_EQ("39999", Get<wxTextCtrl>(dialog, CDlgUserFloorArea::IDC_RANGE_LAST).GetValue());

    Get<wxTextCtrl>(dialog, CDlgUserFloorArea::IDC_USER).SetValue("25000");
    EXPECT_EQ(25000, dialog.CurrentUser());
  });
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
}

// The network table is loaded at the first controller look-up or sub-node check, once:
// a write with no enabled lift looks up no controller and loads nothing.
TEST_F(UserFloorAreaDialogTest, TheTableIsLoadedOnceAtTheFirstLookUp) {
  Run([this](CDlgUserFloorArea& dialog) {
    Click(dialog, CDlgUserFloorArea::IDC_WRITE);
    EXPECT_EQ("Total 0 Lifts Downloaded !", Get<wxButton>(dialog, CDlgUserFloorArea::IDC_STATUS).GetLabel());
    EXPECT_EQ(0, networkLoads);
    SetUpLift(dialog);
    EXPECT_EQ(1, networkLoads) << "the sub-node check of the chosen controller";
    Click(dialog, CDlgUserFloorArea::IDC_WRITE);
    Click(dialog, CDlgUserFloorArea::IDC_READ_BACK);
    EXPECT_EQ(1, networkLoads);
  });
}

}  // namespace
}  // namespace vigil::test
