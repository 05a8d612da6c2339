// The user and card editor window with its peers: the stand-in server whose controllers
// receive a stored user, the desk card reader (a reader library with the same six
// functions over a socket pair) whose cards go to consecutive users, and the salary
// window that follows the current user and is stored with him.
#include "access/user/editor/ui/card_edit.h"
#include "access/user/photo/ui/user_photo_frame.h"
#include "attendance/salary/ui/salary_dialog.h"
#include "beep_recorder.h"
#include "card_download_checks.h"
#include "gui_test_support.h"
#include "platform/nested_wait.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <fstream>

namespace vigil::test {
namespace {

using widgets::test::DispatchPending;
using widgets::test::WaitUntil;

using FakeAttachFn = void (*)(int inputFd, int configFd, int refuseFeature);

class CardEditPeersTest : public DownloadFixture {
 protected:
  void SetUp() override {
    DownloadFixture::SetUp();
    if (HasFatalFailure()) return;
    AppProfile().WriteProfileString("Files", "Salary", wxString::FromUTF8(data + "Default.sly"));
    AppProfile().WriteProfileString("Files", "PopGra", wxString::FromUTF8(data));
    ASSERT_TRUE(store.InitDepartments());
    ASSERT_TRUE(store.InitDutyNames());
    ASSERT_TRUE(store.InitDoorGroupNames());
    ASSERT_TRUE(store.InitSalaryFile());
    ASSERT_TRUE(store.InitInsuranceRates());
  }
  void TearDown() override {
    if (m_editor) m_editor->Destroy();
    if (m_salary) m_salary->Destroy();
    DispatchPending();
    wxTheApp->ProcessIdle();
    DownloadFixture::TearDown();
  }
  CCardEdit* Open(void* deskReaderLibrary = nullptr, std::function<void()> loadNetwork = {}) {
    CardEditContext context;
    context.editor.store = &store;
    context.editor.conn = &store.m_odbc;
    context.link = link.get();
    context.table = table.get();
    context.loadNetwork = std::move(loadNetwork);
    context.deskReaderLibrary = deskReaderLibrary;
    context.showUserInSalaryWindow = &ShowUserInOpenSalaryWindow;
    context.storeSalaryWindowForm = &StoreOpenSalaryWindowForm;
    m_editor = new CCardEdit(context);
    m_editor->Show();
    return m_editor;
  }
  wxTextCtrl* Text(int id) { return wxDynamicCast(m_editor->FindWindow(id), wxTextCtrl); }
  void Click(wxWindow& window, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(window.FindWindow(id));
    window.GetEventHandler()->ProcessEvent(click);
  }
  // The download log's lines without their time: "(aa:nnn) text".
  std::vector<std::string> LogLines() const {
    std::ifstream file(data + "DownloadLog.txt", std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line.size() >= 29 ? line.substr(0, 9) + line.substr(29) : line);
    }
    return lines;
  }
  UserRecord Stored(int address) {
    UserRecord user;
    EXPECT_TRUE(store.ReadUserRecord(store.m_odbc, address, user));
    return user;
  }

  CCardEdit* m_editor = nullptr;
  CDlgSalary* m_salary = nullptr;
};

// Node 13 is a plain family-3 controller, node 32 a family-22 controller with sub-nodes,
// node 14 is ticked but off line.
TEST_F(CardEditPeersTest, AStoredUserGoesIntoEveryTickedControllerWithALogLineEach) {
  CCardEdit* editor = Open();
  table->area[0].NodeStatus[14] = 1;
  for (int node : {13, 14, 32}) editor->Editor().NodeSelection().Select(0, node, true);
  Text(CCardEdit::IDC_ADDRESS)->SetValue("12345");
  Text(CCardEdit::IDC_NAME)->SetValue("Stored Here");
  Text(CCardEdit::IDC_SITE)->SetValue("7");
  Text(CCardEdit::IDC_CODE)->SetValue("777");
  wxDynamicCast(editor->FindWindow(CCardEdit::IDC_ACCESS_MODE), wxChoice)->SetSelection(1);
  Click(*editor, CCardEdit::IDC_SAVE);
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();

  EXPECT_EQ(Stored(12345).tag0, 777);
  for (uint8_t node : {13, 32}) {
    const ControllerDump dump = Dump(node);
    ASSERT_TRUE(dump.users.count(12345)) << int(node);
    EXPECT_EQ(Num(7u << 16 | 777u), dump.users.at(12345).at("card")) << int(node);
  }
  EXPECT_FALSE(Dump(14).users.count(12345));
  const std::vector<std::string> expected = {
      "(00:013) Start Download !", "(00:014) Start Download !",
      "(00:014) Controller Off line, 14 download had skiped !", "(00:032) Start Download !"};
  EXPECT_EQ(LogLines(), expected);
}

// The opening loads the network table from the server, with its progress window: a
// controller the table did not have when it was last loaded (added on the server since)
// receives the users stored and downloaded afterwards.
TEST_F(CardEditPeersTest, TheOpeningLoadsTheNetworkSoAControllerAddedSinceIsDownloadedTo) {
  table->area[0].PollNode[13] = 0;
  table->area[0].NetFamily[13] = 0;
  struct Progress : ConnectProgress {
    explicit Progress(std::vector<std::string>& texts) : m_texts(texts) {}
    void SetText(const wxString& text) override { m_texts.emplace_back(text.utf8_str()); }
    std::vector<std::string>& m_texts;
  };
  std::vector<std::string> progress;
  link->SetProgressFactory([&progress] { return std::make_unique<Progress>(progress); });
  CCardEdit* editor = Open(nullptr, [this] { link->ConnectAndLoadNetwork(true); });
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), "Connecting... 96%");
  EXPECT_EQ(table->area[0].PollNode[13], 1);
  EXPECT_EQ(table->area[0].NetFamily[13], 3);
  editor->Editor().NodeSelection().Select(0, 13, true);
  Text(CCardEdit::IDC_ADDRESS)->SetValue("77");
  Text(CCardEdit::IDC_SITE)->SetValue("7");
  Text(CCardEdit::IDC_CODE)->SetValue("778");
  wxDynamicCast(editor->FindWindow(CCardEdit::IDC_ACCESS_MODE), wxChoice)->SetSelection(1);
  Click(*editor, CCardEdit::IDC_SAVE);
  EXPECT_TRUE(prompts.texts.empty()) << prompts.texts.front();
  const ControllerDump dump = Dump(13);
  ASSERT_TRUE(dump.users.count(77));
  EXPECT_EQ(Num(7u << 16 | 778u), dump.users.at(77).at("card"));
}

TEST_F(CardEditPeersTest, TheDownloadButtonAndTheAliasCommandSendTheCurrentUserToFamilyTwelve) {
  UserRecord user = User(3);
  StoreU16Field(user.alias, "Alias");
  user.beginYear = 2023, user.beginMonth = 9, user.beginDay = 15;
  WriteUser(3, user);
  CCardEdit* editor = Open();
  editor->SelectUser(3);
  editor->Editor().NodeSelection().Select(0, 22, true);  // family 12
  BeepRecorder beeps;
  Click(*editor, CCardEdit::IDC_DOWNLOAD);
  EXPECT_TRUE(Dump(22).users.count(3));
  EXPECT_EQ(beeps.Sounds(), std::vector<std::string>{"Beep(2000, 100)"});
  const std::vector<std::string> names = Bodies(22, 0x4D);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].substr(names[0].size() - 4), "5E79");  // begin 2023-09-15, not bulk
  // The tool menu's download of aliases and begin dates alone: marked as bulk.
  editor->RunToolCommand(CCardEdit::ID_DOWNLOAD_NAMES_AND_DATES);
  ASSERT_EQ(Bodies(22, 0x4D).size(), 2u);
  EXPECT_EQ(beeps.Sounds().back(), "Beep(2000, 200)");
  EXPECT_EQ(Bodies(22, 0x4D)[1].substr(names[0].size() - 4), "5F79");
  // One controller's frames, as the user download sends them.
  EXPECT_TRUE(editor->DownloadUserNameAndDates(0, 22, false, true));
  ASSERT_EQ(Bodies(22, 0x4D).size(), 3u);
  EXPECT_EQ(Bodies(22, 0x4D)[2].substr(names[0].size() - 4), "5E79");
  EXPECT_TRUE(prompts.texts.empty());
}

TEST_F(CardEditPeersTest, ADeskReaderEnrolsTwoCardsIntoConsecutiveUsers) {
  void* library = ::dlopen(FAKE_HID_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  auto attach = reinterpret_cast<FakeAttachFn>(::dlsym(library, "FakeHidAttach"));
  ASSERT_NE(attach, nullptr);
  int device[2] = {-1, -1};
  ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, device));
  const int configFd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  attach(device[1], configFd, 0);

  CCardEdit* editor = Open(library);
  EXPECT_TRUE(editor->HasDeskReader());
  BeepRecorder beeps;
  editor->SelectUser(4);
  auto send = [&](const std::string& text) {
    std::string report(kDeskReportBytes, '\0');
    report[1] = char(text.size());
    report.replace(2, text.size(), text);
    ASSERT_EQ(::send(device[0], report.data(), report.size(), 0), ssize_t(report.size()));
  };
  // The first card split over two reports: 0x001E2408 is site 30, code 9224.
  send("\x02" "001E");
  send("2408\x03");
  ASSERT_TRUE(WaitUntil([&] { return editor->Editor().Address() == 5; }));
  send("\x02" "00650011\x03");
  ASSERT_TRUE(WaitUntil([&] { return editor->Editor().Address() == 6; }));
  EXPECT_EQ(Stored(4).tag1, 30);
  EXPECT_EQ(Stored(4).tag0, 9224);
  EXPECT_EQ(Stored(5).tag1, 0x65);
  EXPECT_EQ(Stored(5).tag0, 0x11);
  EXPECT_EQ(Text(CCardEdit::IDC_ADDRESS)->GetValue(), "6");
  EXPECT_EQ(beeps.Sounds(), std::vector<std::string>(2, "Beep(2500, 150)")) << "one per card enrolled";

  m_editor->Destroy();  // the reader stops with the editor, before its library goes
  m_editor = nullptr;
  wxTheApp->ProcessIdle();
  attach(-1, -1, 0);
  for (int fd : {device[0], device[1], configFd}) ::close(fd);
  ::dlclose(library);
}

// A card comes while a dialog of the editor waits (a box of one of its operations, the
// door-set window's zone picker): the enrolment, which stores the card and moves the
// form on to the next user (closing the door-set window), comes once the dialog has
// returned to its caller, never under it.
TEST_F(CardEditPeersTest, ADeskCardThatComesUnderADialogIsEnrolledOnceTheDialogHasReturned) {
  WatchNestedWaits();  // as the program does at its start
  void* library = ::dlopen(FAKE_HID_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  auto attach = reinterpret_cast<FakeAttachFn>(::dlsym(library, "FakeHidAttach"));
  ASSERT_NE(attach, nullptr);
  int device[2] = {-1, -1};
  ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, device));
  const int configFd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  attach(device[1], configFd, 0);

  CCardEdit* editor = Open(library);
  ASSERT_TRUE(editor->HasDeskReader());
  editor->SelectUser(4);
  const uint16_t codeBefore = Stored(4).tag0;
  ASSERT_NE(codeBefore, 9224);
  bool cameUnderDialog = false;
  int addressUnderDialog = -1;
  {
    wxDialog dialog(editor, wxID_ANY, "Zones", wxPoint(900, 40), wxSize(240, 140));
    dialog.CallAfter([&] {
      std::string report(kDeskReportBytes, '\0');
      const std::string text = "\x02" "001E2408\x03";
      report[1] = char(text.size());
      report.replace(2, text.size(), text);
      EXPECT_EQ(::send(device[0], report.data(), report.size(), 0), ssize_t(report.size()));
      cameUnderDialog = WaitUntil([&] { return DeferredActionCount() > 0 || editor->Editor().Address() != 4; });
      addressUnderDialog = editor->Editor().Address();
      dialog.EndModal(wxID_CANCEL);
    });
    dialog.ShowModal();
  }  // the dialog goes before its parent, the editor
  EXPECT_TRUE(cameUnderDialog) << "the card never came";
  EXPECT_EQ(addressUnderDialog, 4) << "the card was enrolled under the dialog";
  EXPECT_EQ(Stored(4).tag0, codeBefore) << "stored under the dialog";
  ASSERT_TRUE(WaitUntil([&] { return editor->Editor().Address() == 5; })) << "the card was not enrolled afterwards";
  EXPECT_EQ(Stored(4).tag1, 30);
  EXPECT_EQ(Stored(4).tag0, 9224);

  m_editor->Destroy();  // the reader stops with the editor, before its library goes
  m_editor = nullptr;
  wxTheApp->ProcessIdle();
  attach(-1, -1, 0);
  for (int fd : {device[0], device[1], configFd}) ::close(fd);
  ::dlclose(library);
}

TEST_F(CardEditPeersTest, AnOpenSalaryWindowFollowsTheCurrentUserAndIsStoredWithHim) {
  m_salary = new CDlgSalary(store, store.m_odbc, nullptr);
  m_salary->Show();
  CCardEdit* editor = Open();
  editor->SelectUser(12);
  EXPECT_EQ(m_salary->UserAddress(), 12);
  auto* hourly = wxDynamicCast(m_salary->FindWindow(1584), wxTextCtrl);
  ASSERT_NE(hourly, nullptr);
  hourly->SetValue("183.5");
  Text(CCardEdit::IDC_NAME)->SetValue("Paid");
  Click(*editor, CCardEdit::IDC_SAVE);
  SalaryRecord stored{};
  ASSERT_TRUE(store.ReadSalaryRecord(12, stored));
  EXPECT_FLOAT_EQ(stored.hourlyPay, 183.5f);
}

}  // namespace
}  // namespace vigil::test
