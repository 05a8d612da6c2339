// The user and card editor's tool menu against the stand-in: the related users and the
// fill of a range through the field-group dialog, the reader card data through its
// dialog into a controller, the card text export and import (the imported users
// downloaded into a ticked controller, the editor showing them), the lift floors per
// lift or per user, and the download that the scheduled import hands in.
#include "access/lift/ui/user_floor_area_dialog.h"
#include "access/lift/ui/user_floor_dialog.h"
#include "access/readercard/ui/field_group_dialog.h"
#include "access/readercard/ui/reader_card_data_dialog.h"
#include "access/user/editor/controller_comparison.h"
#include "access/user/editor/imported_user_download.h"
#include "access/user/editor/ui/card_edit.h"
#include "card_data_dialog_steps.h"
#include "card_download_checks.h"
#include "field_group_steps.h"
#include "gui_test_support.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <fstream>
#include <sstream>

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::DispatchPending;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

constexpr int kDoorGroupBox = 1159, kCardPinBox = 1155, kAccessBox = 1157;
constexpr uint8_t kPlainNode = 13;  // a family-3 controller of the stand-in

class CardEditToolMenuTest : public DownloadFixture {
 protected:
  void SetUp() override {
    DownloadFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(store.InitDepartments());
    ASSERT_TRUE(store.InitDutyNames());
    ASSERT_TRUE(store.InitDoorGroupNames());
  }
  void TearDown() override {
    if (m_editor) m_editor->Destroy();
    DispatchPending();
    wxTheApp->ProcessIdle();
    DownloadFixture::TearDown();
  }
  CCardEdit* Open() {
    CardEditContext context;
    context.editor.store = &store;
    context.editor.conn = &store.m_odbc;
    context.link = link.get();
    context.table = table.get();
    context.chooseFile = [this](wxWindow*, const FileChoice& choice) {
      choices.push_back(choice);
      const wxString path = paths.empty() ? wxString() : paths.front();
      if (!paths.empty()) paths.pop_front();
      return path;
    };
    m_editor = new CCardEdit(context);
    m_editor->Show();
    // Stores go only to the plain controller.
    m_editor->Editor().NodeSelection().Select(0, kPlainNode, true);
    return m_editor;
  }
  std::vector<int> ListedAddresses() {
    auto& list = Find<wxListCtrl>(*m_editor, CCardEdit::IDC_USER_LIST);
    std::vector<int> addresses;
    for (long row = 0; row < list.GetItemCount(); ++row) {
      long address = -1;
      list.GetItemText(row, 0).ToLong(&address);
      addresses.push_back(int(address));
    }
    return addresses;
  }
  UserRecord Stored(int address) {
    UserRecord user;
    EXPECT_TRUE(store.ReadUserRecord(store.m_odbc, address, user));
    return user;
  }
  void Put(int address, uint16_t site, uint16_t code, uint8_t doorGroup, const char* name) {
    UserRecord user = User(uint32_t(address));
    user.tag1 = site;
    user.tag0 = code;
    user.tag2 = user.tag3 = 0;
    user.doorGroup = doorGroup;
    user.accMode = 0x40;
    StoreU16Field(user.name, name);
    WriteUser(uint32_t(address), user);
  }
  static std::string ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  CCardEdit* m_editor = nullptr;
  DialogSteps dialogs;
  std::deque<wxString> paths;
  std::vector<FileChoice> choices;
};

TEST_F(CardEditToolMenuTest, RelatedUsersListsTheRangesUsersOfTheSameDoorGroupAndSavesScreenshot) {
  const std::pair<int, uint8_t> groups[] = {{10, 3}, {11, 3}, {12, 5}, {13, 3}, {14, 0}, {15, 3}};
  for (const auto& [address, group] : groups) Put(address, 1, uint16_t(address), group, "Related");
  CCardEdit* editor = Open();
  editor->SelectUser(10);
  dialogs.steps.push_back(FieldGroups("搜尋相關卡片", 10, 14, {kDoorGroupBox}, "access-user-field-groups"));
  editor->RunToolCommand(CCardEdit::ID_FIND_RELATED_USERS);
  EXPECT_EQ(dialogs.unexpected, 0);
  EXPECT_EQ(ListedAddresses(), (std::vector<int>{10, 11, 13}));  // 15 lies past the range
  EXPECT_EQ(editor->Editor().Address(), 10);
  EXPECT_EQ(editor->Editor().RangeStart(), 10);
  EXPECT_EQ(editor->Editor().RangeEnd(), 14);

  // Cancelled: the list stays.
  dialogs.steps.push_back([](wxDialog* dialog) { Click(*dialog, wxID_CANCEL); });
  editor->RunToolCommand(CCardEdit::ID_FIND_RELATED_USERS);
  EXPECT_EQ(ListedAddresses(), (std::vector<int>{10, 11, 13}));
}

TEST_F(CardEditToolMenuTest, FillRangeStoresTheFormThenCountsCardNumbersUpWithTheCarry) {
  for (int address = 20; address <= 23; ++address) Put(address, 9, uint16_t(address), 0, "Before");
  Put(20, 100, 65534, 0, "First");
  CCardEdit* editor = Open();
  editor->SelectUser(20);
  Find<wxTextCtrl>(*editor, CCardEdit::IDC_NAME).SetValue("Stored First");
  dialogs.steps.push_back(FieldGroups("連續設定卡片", 20, 22, {kCardPinBox}));
  editor->RunToolCommand(CCardEdit::ID_FILL_USER_RANGE);
  EXPECT_EQ(dialogs.unexpected, 0);
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();

  const struct {
    int address;
    uint16_t site, code;
  } expected[] = {{20, 100, 65534}, {21, 100, 65535}, {22, 101, 0}, {23, 9, 23}};
  for (const auto& user : expected) {
    const UserRecord stored = Stored(user.address);
    EXPECT_EQ(stored.tag1, user.site) << user.address;
    EXPECT_EQ(stored.tag0, user.code) << user.address;
  }
  // The form was stored (and downloaded) first; the others keep their names.
  EXPECT_EQ(LoadU16Field(Stored(20).name), "Stored First");
  EXPECT_EQ(LoadU16Field(Stored(21).name), "Before");
  EXPECT_TRUE(Dump(kPlainNode).users.count(20));
  EXPECT_EQ(Find<wxTextCtrl>(*editor, CCardEdit::IDC_CODE).GetValue(), "65534");
}

// The count of active users follows the writes that are no store of the form: a fill
// of the range, a clear; and each move to another user shows it afresh.
TEST_F(CardEditToolMenuTest, TheCountOfActiveUsersFollowsAFillAClearAndEachMove) {
  Put(5, 1, 5, 0, "Active");
  CCardEdit* editor = Open();
  editor->SelectUser(5);
  const auto count = [editor] { return Find<wxWindow>(*editor, CCardEdit::IDC_ACTIVE_USERS).GetLabel(); };
  EXPECT_EQ(count(), "00001");

  // Users 5 to 304 take user 5's access mode.
  dialogs.steps.push_back(FieldGroups("連續設定卡片", 5, 304, {kAccessBox}));
  editor->RunToolCommand(CCardEdit::ID_FILL_USER_RANGE);
  EXPECT_EQ(dialogs.unexpected, 0);
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
  EXPECT_EQ(Stored(304).accMode, 0x40);
  EXPECT_EQ(count(), "00300");
  WaitForPaint({editor});
  SaveScreenshot(CaptureWindow(editor), "access-user-editor-count-after-fill");

  prompts.answers.push_back(IDYES);
  Click(*editor, CCardEdit::IDC_CLEAR);
  EXPECT_EQ(Stored(5).accMode, 0);
  EXPECT_EQ(count(), "00299");

  // A user stored by another program counts from the next move on.
  Put(400, 1, 400, 0, "Elsewhere");
  EXPECT_EQ(count(), "00299");
  Find<wxTextCtrl>(*editor, CCardEdit::IDC_ADDRESS).SetValue("7");
  EXPECT_EQ(editor->Editor().Address(), 7);
  EXPECT_EQ(count(), "00300");
}

TEST_F(CardEditToolMenuTest, ReaderCardDataWritesTheRangeIntoTheChosenControllerAndSavesScreenshot) {
  Put(3, 5, 303, 0, "Reader3");
  Put(4, 5, 404, 0, "Reader4");
  CCardEdit* editor = Open();
  dialogs.steps.push_back([](wxDialog* dialog) {
    ASSERT_NE(dynamic_cast<C408HRDWR*>(dialog), nullptr);
    Find<wxListBox>(*dialog, C408HRDWR::IDC_NODE).SetSelection(kPlainNode - 1);
    Find<wxRadioButton>(*dialog, C408HRDWR::IDC_WRITE).SetValue(true);
    ChooseCardDataKind(*dialog, 6);
    Find<wxTextCtrl>(*dialog, C408HRDWR::IDC_START).SetValue("3");
    Find<wxTextCtrl>(*dialog, C408HRDWR::IDC_END).SetValue("4");
    Screenshot(dialog, "access-user-editor-reader-card-data");
    Click(*dialog, wxID_OK);
  });
  editor->RunToolCommand(CCardEdit::ID_READER_CARD_DATA);
  EXPECT_EQ(dialogs.unexpected, 0);
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
  const ControllerDump dump = Dump(kPlainNode);
  ASSERT_TRUE(dump.users.count(3));
  ASSERT_TRUE(dump.users.count(4));
  EXPECT_EQ(Num(5u << 16 | 404u), dump.users.at(4).at("card"));
  EXPECT_FALSE(dump.users.count(5));
  // The editor keeps the dialog's range and kind for the next time.
  EXPECT_EQ(editor->Editor().RangeStart(), 3);
  EXPECT_EQ(editor->Editor().RangeEnd(), 4);
  EXPECT_EQ(editor->Editor().CardDataKind(), 6);
}

// A user the store cannot read is never compared with what the controller holds: the
// comparison fails and the controller is not asked.
TEST_F(CardEditToolMenuTest, AUserThatCannotBeReadIsNotComparedWithTheController) {
  const int readable = 2;
  CompareUserWithController(store, store.m_odbc, *link, 3, 0, kPlainNode, readable);
  const size_t asked = Bodies(kPlainNode, 0x1D).size();
  EXPECT_EQ(asked, 1u);
  EXPECT_EQ(CompareUserWithController(store, store.m_odbc, *link, 3, 0, kPlainNode, store.m_nMaxUsers),
            " Unknow / Failed");
  EXPECT_EQ(Bodies(kPlainNode, 0x1D).size(), asked);
}

// The plain controller with older readers behind it, whose card memory keeps users.
class CardEditReaderCardTest : public CardEditToolMenuTest {
 protected:
  std::string NetworkConfig() const override {
    std::string config = DownloadNetworkConfig();
    const std::string plain = "{\"node\": " + std::to_string(kPlainNode) + ", \"family\": 3}";
    config.replace(config.find(plain), plain.size(),
                   "{\"node\": " + std::to_string(kPlainNode) + ", \"family\": 3, \"reader_model\": 0}");
    return config;
  }
  // The card data dialog's step: a write (or with `direction` IDC_READ, a read) of kind 1
  // (card memory, no filter) of users `start` to `end` with reader 1 of the plain
  // controller.
  static std::function<void(wxDialog*)> Kind1(int start, int end, int direction = C408HRDWR::IDC_WRITE) {
    return [=](wxDialog* dialog) {
      Find<wxListBox>(*dialog, C408HRDWR::IDC_NODE).SetSelection(kPlainNode - 1);
      Find<wxListBox>(*dialog, C408HRDWR::IDC_READER).SetSelection(0);
      Find<wxRadioButton>(*dialog, direction).SetValue(true);
      ChooseCardDataKind(*dialog, 1);
      Find<wxTextCtrl>(*dialog, C408HRDWR::IDC_START).SetValue(wxString::Format("%d", start));
      Find<wxTextCtrl>(*dialog, C408HRDWR::IDC_END).SetValue(wxString::Format("%d", end));
      Click(*dialog, wxID_OK);
    };
  }
};

// A write into a reader's card memory takes the form first: an address the form cannot
// give stops it before any frame. Then the list is emptied and shows each user written,
// and keeps them afterwards.
TEST_F(CardEditReaderCardTest, AReaderCardWriteTakesTheFormAndListsTheUsersItWroteAndSavesScreenshot) {
  for (int address = 3; address <= 6; ++address) Put(address, 5, uint16_t(300 + address), 0, "Reader");
  CCardEdit* editor = Open();
  const std::vector<int> around = ListedAddresses();
  ASSERT_EQ(around.size(), 10u);

  Find<wxTextCtrl>(*editor, CCardEdit::IDC_ADDRESS).ChangeValue("x");
  dialogs.steps.push_back(Kind1(3, 6));
  editor->RunToolCommand(CCardEdit::ID_READER_CARD_DATA);
  EXPECT_EQ(dialogs.unexpected, 0);
  EXPECT_EQ(prompts.texts, std::vector<std::string>{"Please enter an integer between 0 and 49999."});
  EXPECT_TRUE(Bodies(kPlainNode, 0x23).empty());
  EXPECT_EQ(ListedAddresses(), around);

  prompts.texts.clear();
  Find<wxTextCtrl>(*editor, CCardEdit::IDC_ADDRESS).ChangeValue("0");
  dialogs.steps.push_back(Kind1(3, 6));
  editor->RunToolCommand(CCardEdit::ID_READER_CARD_DATA);
  EXPECT_EQ(dialogs.unexpected, 0);
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
  EXPECT_FALSE(Bodies(kPlainNode, 0x23).empty());
  EXPECT_EQ(ListedAddresses(), (std::vector<int>{3, 4, 5, 6}));
  WaitForPaint({editor});
  SaveScreenshot(CaptureWindow(editor), "access-user-editor-reader-card-write-list");
}

// The form keeps what the operator typed and did not store through a cancelled card data
// dialog and through a write into a reader's card memory; a read that brings the
// current user back shows him as stored.
TEST_F(CardEditReaderCardTest, TheFormKeepsItsTypingUnlessAReadBringsTheCurrentUserBack) {
  for (int address = 3; address <= 6; ++address) Put(address, 5, uint16_t(300 + address), 0, "Reader");
  CCardEdit* editor = Open();
  auto& name = Find<wxTextCtrl>(*editor, CCardEdit::IDC_NAME);
  name.SetValue("Typed, not stored");

  dialogs.steps.push_back([](wxDialog* dialog) { Click(*dialog, wxID_CANCEL); });
  editor->RunToolCommand(CCardEdit::ID_READER_CARD_DATA);
  EXPECT_EQ(name.GetValue(), "Typed, not stored");

  dialogs.steps.push_back(Kind1(3, 6));
  editor->RunToolCommand(CCardEdit::ID_READER_CARD_DATA);
  EXPECT_FALSE(Bodies(kPlainNode, 0x23).empty());
  EXPECT_EQ(ListedAddresses(), (std::vector<int>{3, 4, 5, 6}));
  EXPECT_EQ(name.GetValue(), "Typed, not stored");
  WaitForPaint({editor});
  SaveScreenshot(CaptureWindow(editor), "access-user-editor-reader-card-write-keeps-form");

  // A read cancelled at its first frame, before it reached the current user, brings
  // nobody back: the form keeps the typing.
  ASSERT_EQ(sim->Control("SILENT 0 " + std::to_string(kPlainNode) + " 1").substr(0, 2), "OK");
  prompts.texts.clear();
  dialogs.steps.push_back(Kind1(0, 1, C408HRDWR::IDC_READ));
  editor->RunToolCommand(CCardEdit::ID_READER_CARD_DATA);
  EXPECT_EQ(dialogs.unexpected, 0);
  EXPECT_EQ(prompts.texts.size(), 2u) << "the dialog's controller information, then the transfer's first read";
  EXPECT_EQ(name.GetValue(), "Typed, not stored");
  ASSERT_EQ(sim->Control("SILENT 0 " + std::to_string(kPlainNode) + " 0").substr(0, 2), "OK");
  prompts.texts.clear();

  dialogs.steps.push_back(Kind1(0, 1, C408HRDWR::IDC_READ));
  editor->RunToolCommand(CCardEdit::ID_READER_CARD_DATA);
  EXPECT_EQ(dialogs.unexpected, 0);
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
  EXPECT_EQ(name.GetValue(), LoadU16Field(Stored(0).name));
}

TEST_F(CardEditToolMenuTest, ExportWritesTheConfiguredRangeToTheChosenFile) {
  AppProfile().WriteProfileInt("Settings", "CARD_IMPORT_START", 30);
  AppProfile().WriteProfileInt("Settings", "CARD_IMPORT_END", 31);
  Put(30, 2, 3030, 0, "Exported A");
  Put(31, 2, 3131, 0, "Exported B");
  Put(32, 2, 3232, 0, "Not Exported");
  CCardEdit* editor = Open();
  const std::string text = data + "users.txt", json = data + "plates.json";
  paths = {wxString::FromUTF8(text), wxString::FromUTF8(json)};
  editor->RunToolCommand(CCardEdit::ID_EXPORT_USER_TEXT);
  editor->RunToolCommand(CCardEdit::ID_EXPORT_USER_TEXT);
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_TRUE(choices[0].save);
  EXPECT_EQ(choices[0].defaultName, "UserCard Info");
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();

  const std::string exported = ReadAll(text);
  EXPECT_EQ(exported.rfind("Serial #", 0), 0u) << exported;
  EXPECT_NE(exported.find("00030 ,00002:03030,Exported A"), std::string::npos) << exported;
  EXPECT_NE(exported.find("00031 ,00002:03131,Exported B"), std::string::npos) << exported;
  EXPECT_EQ(exported.find("Not Exported"), std::string::npos);
  EXPECT_EQ(ReadAll(json).rfind("{\"AllowList\":[", 0), 0u);

  // A file that cannot be written is named.
  paths = {wxString::FromUTF8(data + "missing/users.txt")};
  editor->RunToolCommand(CCardEdit::ID_EXPORT_USER_TEXT);
  ASSERT_EQ(prompts.texts.size(), 1u);
  EXPECT_NE(prompts.texts[0].find("Export User Data Failed to"), std::string::npos) << prompts.texts[0];
}

TEST_F(CardEditToolMenuTest, ImportStoresDownloadsAndShowsTheUsersWithTheirNewDepartment) {
  AppProfile().WriteProfileInt("Settings", "CARD_IMPORT_DOWNLOAD", 1);
  const std::string path = data + "import.txt";
  {
    std::ofstream file(path, std::ios::binary);
    file << "Serial #,Card #,Name,PIN,Dep.,\r\n"
            "00040,00007:00321,Imported One,1234,Imported Dep,\r\n"
            "00041,00007:00322,Imported Two,0000,Imported Dep,\r\n"
            "60000,00007:00323,Out Of Range,0000,,\r\n";
  }
  CCardEdit* editor = Open();
  editor->SelectUser(40);
  paths = {wxString::FromUTF8(path)};
  editor->RunToolCommand(CCardEdit::ID_IMPORT_USER_TEXT);
  ASSERT_EQ(choices.size(), 1u);
  EXPECT_FALSE(choices[0].save);
  EXPECT_EQ(choices[0].wildcard, "Text File of Card Data(*.txt)|*.txt");

  // Stored and in the ticked controller.
  EXPECT_EQ(LoadU16Field(Stored(41).name), "Imported Two");
  const ControllerDump dump = Dump(kPlainNode);
  ASSERT_TRUE(dump.users.count(40));
  ASSERT_TRUE(dump.users.count(41));
  EXPECT_EQ(Num(7u << 16 | 322u), dump.users.at(41).at("card"));
  // The editor shows the imported current user, his new department and the list.
  EXPECT_EQ(Find<wxTextCtrl>(*editor, CCardEdit::IDC_NAME).GetValue(), "Imported One");
  EXPECT_EQ(Find<wxTextCtrl>(*editor, CCardEdit::IDC_CODE).GetValue(), "321");
  EXPECT_EQ(Find<wxComboBox>(*editor, CCardEdit::IDC_DEPARTMENT).GetValue(), "Imported Dep");
  auto& list = Find<wxListCtrl>(*editor, CCardEdit::IDC_USER_LIST);
  bool listed = false;
  for (long row = 0; row < list.GetItemCount(); ++row) listed = listed || list.GetItemText(row, 1) == "Imported Two";
  EXPECT_TRUE(listed);
  // The new department name is stored with the users that name it.
  DepartmentNames departments{};
  ASSERT_TRUE(store.ReadDepartments(departments));
  EXPECT_EQ(LoadU16Field(departments[0]), "Imported Dep");
  EXPECT_EQ(Stored(40).dep1, 0);
  // The line past the user range is named, once.
  ASSERT_EQ(prompts.texts.size(), 1u);
  EXPECT_NE(prompts.texts[0].find("2 users were imported"), std::string::npos) << prompts.texts[0];
  EXPECT_NE(prompts.texts[0].find("60000"), std::string::npos) << prompts.texts[0];

  // A file that is gone is named too, and changes nothing.
  paths = {wxString::FromUTF8(data + "gone.txt")};
  editor->RunToolCommand(CCardEdit::ID_IMPORT_USER_TEXT);
  ASSERT_EQ(prompts.texts.size(), 2u);
  EXPECT_EQ(prompts.texts[1].rfind("Cannot open file:", 0), 0u) << prompts.texts[1];
}

TEST_F(CardEditToolMenuTest, ImportWithoutDownloadLeavesTheControllersAlone) {
  const std::string path = data + "import.txt";
  {
    std::ofstream file(path, std::ios::binary);
    file << "Serial #,Card #,Name,\r\n00042,00007:00421,Not Sent,\r\n";
  }
  CCardEdit* editor = Open();
  paths = {wxString::FromUTF8(path)};
  editor->RunToolCommand(CCardEdit::ID_IMPORT_USER_TEXT);
  EXPECT_EQ(LoadU16Field(Stored(42).name), "Not Sent");
  EXPECT_FALSE(Dump(kPlainNode).users.count(42));
}

TEST_F(CardEditToolMenuTest, LiftFloorsOpenPerLiftWithTheCurrentUserOrPerUserAndSaveScreenshots) {
  CCardEdit* editor = Open();
  editor->SelectUser(7);
  int perLiftUser = -1;
  dialogs.steps.push_back([&perLiftUser](wxDialog* dialog) {
    auto* perLift = dynamic_cast<CDlgUserFloorArea*>(dialog);
    ASSERT_NE(perLift, nullptr);
    perLiftUser = perLift->CurrentUser();
    Screenshot(dialog, "access-user-editor-lift-floors-per-lift");
    Click(*dialog, CDlgUserFloorArea::IDC_EXIT);
  });
  editor->RunToolCommand(CCardEdit::ID_LIFT_FLOORS);
  EXPECT_EQ(perLiftUser, 7);

  AppProfile().WriteProfileInt("Settings", "MULTI_LIFT", 0);
  bool perUser = false;
  dialogs.steps.push_back([&perUser](wxDialog* dialog) {
    perUser = dynamic_cast<CDlgUserFloor*>(dialog) != nullptr;
    Screenshot(dialog, "access-user-editor-lift-floors-per-user");
    Click(*dialog, CDlgUserFloor::IDC_EXIT);
  });
  editor->RunToolCommand(CCardEdit::ID_LIFT_FLOORS);
  EXPECT_TRUE(perUser);
  EXPECT_EQ(dialogs.unexpected, 0);
}

// The scheduled import's download, without an editor.
TEST_F(CardEditToolMenuTest, ScheduledImportDownloadGoesToTheControllersTickedInTheMap) {
  NodeSelectionMap map;
  map.Select(0, kPlainNode, true);
  wxString error;
  ASSERT_TRUE(map.Save(wxString::FromUTF8(data + "Download.Map"), error)) << error;
  const ImportedUserDownload download = DownloadToTickedNodes(*link, store, store.m_odbc, table.get(), 50000);
  ASSERT_TRUE(download);
  UserRecord user = User(50);
  user.tag1 = 8, user.tag0 = 808;
  download(50, user);
  EXPECT_EQ(Num(8u << 16 | 808u), Dump(kPlainNode).users.at(50).at("card"));
  EXPECT_FALSE(Dump(kPlainNode + 1).users.count(50));
  EXPECT_FALSE(DownloadToTickedNodes(*link, store, store.m_odbc, nullptr, 50000)) << "no network table, no downloads";
}

TEST_F(CardEditToolMenuTest, AnImportWithNoControllerToChooseSaysSoOnce) {
  for (auto& polled : table->area[0].PollNode) polled = 0;
  const ImportedUserDownload download = DownloadToTickedNodes(*link, store, store.m_odbc, table.get(), 50000);
  ASSERT_TRUE(download);
  for (int address = 60; address < 63; ++address) download(address, User(uint32_t(address)));
  ASSERT_EQ(prompts.texts.size(), 1u);
  EXPECT_EQ(prompts.texts[0], "Please Select Target Controllers from Download Page first !");
}

}  // namespace
}  // namespace vigil::test
