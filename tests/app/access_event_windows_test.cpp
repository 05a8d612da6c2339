// The access events of the live list and the windows they move, over the stand-in's
// controllers: with the guest monitor open, '@' doors count the day's events and let
// guests in, '#' doors let them out and switch a guest's card off in his record and on
// every controller the server polls; an open, unlocked card editor goes to the user.
#include "../widgets/gui_test_support.h"
#include "access/user/editor/ui/card_edit.h"
#include "app/live_actions/program_live_actions.h"
#include "app/live_actions/user_to_node.h"
#include "download_fixture.h"
#include "eventlog/decode/event_row_table.h"
#include "link/control/ui/guest_dialog.h"
#include "resources/string_table.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>

#include <algorithm>

namespace vigil::test {
namespace {

constexpr uint8_t kEntryDoor = 7;
constexpr uint8_t kExitDoor = 8;

class AccessEventWindows : public DownloadFixture {
 protected:
  void SetUp() override {
    DownloadFixture::SetUp();
    if (HasFatalFailure()) return;
    table->area[0].PollNode[24] = 0;  // the stand-in has no node 24
    AppProfile().WriteProfileString("Files", "DoorName", wxString::FromUTF8(data + "DoorName.dat"));
    store.SetDoorName(0, kEntryDoor, "@Entry");
    store.SetDoorName(0, kExitDoor, "#Exit");
    for (uint32_t address : {150u, 230u}) {
      UserRecord guest = User(address);
      guest.accMode = 0x80 | 0x05;
      WriteUser(address, guest);
    }
    LiveActionsContext context;
    context.profile = []() -> Profile& { return AppProfile(); };
    context.store = [this]() -> CClientRecordStore& { return store; };
    context.connection = [this]() -> ZOdbcConnection& { return store.m_odbc; };
    context.notifyOn = [] { return false; };
    context.link = [this]() -> CJsonClient& { return *link; };
    context.table = [this]() -> const AreaNodeTable* { return table.get(); };
    context.reportError = [this](const wxString& text) { errors.push_back(text); };
    live = std::make_unique<ProgramLiveActions>(std::move(context));
    GuestMonitorContext monitor;
    monitor.dataFolder = wxString::FromUTF8(data);
    monitor.userName = [](int) { return wxString("Guest"); };
    guests = new CDlgGuest(nullptr, std::move(monitor));
    guests->Show();
  }
  void TearDown() override {
    if (guests) guests->Destroy();
    widgets::test::DispatchPending();
    DownloadFixture::TearDown();
  }

  // An access event (code 10, group V) of `user` at `door` of node 12 in area 0.
  void Pass(int user, uint8_t door) { Decoded(user, door, 'V', true); }
  void Decoded(int user, uint8_t door, char group, bool userRead) {
    EventRecord record{};
    record.LOG_CODE = 10;
    record.LOG_TYPE = 1;
    record.node = 12;
    record.year = 26, record.month = 3, record.day = 7;
    record.LOG_BUFFER[9] = door;
    record.LOG_IMAGE = 0xFF;
    EventRow row;
    LiveEvent event;
    event.record = &record;
    event.row = &row;
    event.group = group;
    event.code = 10;
    event.userAddress = user;
    event.userRead = userRead;
    live->OnEventDecoded(event);
  }
  std::vector<wxString> Slots() const { return guests->RowSlots(); }
  bool Listed(int user) const {
    const std::vector<wxString> slots = Slots();
    return std::any_of(slots.begin(), slots.end(),
                       [user](const wxString& s) { return wxAtoi(s) == user; });
  }

  std::unique_ptr<ProgramLiveActions> live;
  CDlgGuest* guests = nullptr;
  std::vector<wxString> errors;
};

std::string Utf16(const std::string& text) {
  std::string wide;
  for (char c : text) wide += {c, '\0'};
  return wide;
}

TEST_F(AccessEventWindows, EntriesAreCountedAndAGuestLeavingLosesHisCardEverywhere) {
  Pass(12, kEntryDoor);
  EXPECT_EQ(ReadFileBytes(data + "20260307cnt.txt"), Utf16("00001 00001 00000"));
  Pass(150, kEntryDoor);
  Pass(230, kEntryDoor);
  EXPECT_EQ(ReadFileBytes(data + "20260307cnt.txt"), Utf16("00003 00002 00001"));
  EXPECT_TRUE(Listed(150));
  EXPECT_TRUE(Listed(12));

  Pass(150, kExitDoor);
  EXPECT_FALSE(Listed(150));
  UserRecord stored{};
  ASSERT_TRUE(store.ReadUserRecord(store.m_odbc, 150, stored));
  EXPECT_EQ(stored.accMode, 0x05) << "access mode 0: the card no longer opens";
  // Every polled controller keeps the guest with access mode 0.
  for (int node = 1; node <= 254; ++node) {
    if (!table->area[0].PollNode[node]) continue;
    const ControllerDump dump = Dump(static_cast<uint8_t>(node));
    ASSERT_TRUE(dump.users.count(150)) << "node " << node;
    // The whole access byte (bits 7-6 cleared) or the access mode alone, by layout.
    const std::string mode = dump.users.at(150).at("mode");
    EXPECT_TRUE(mode == "5" || mode == "0") << "node " << node << " mode " << mode;
  }
  EXPECT_EQ(prompts.texts, std::vector<std::string>{});
  EXPECT_EQ(ReadFileBytes(data + "20260307cnt.txt"), Utf16("00003 00002 00001"))
      << "an exit door counts nothing";

  // A visitor from address 200 on only leaves the list.
  Pass(230, kExitDoor);
  ASSERT_TRUE(store.ReadUserRecord(store.m_odbc, 230, stored));
  EXPECT_EQ(stored.accMode, 0x85);
  EXPECT_FALSE(Dump(15).users.count(230)) << "nothing is sent for a visitor";
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(Slots().size(), 1u);
  EXPECT_TRUE(Listed(12));
  // The list draws its rows after the window: let the toolkit settle before the picture.
  for (int round = 0; round < 30; ++round) {
    widgets::test::DispatchPending();
    wxMilliSleep(10);
  }
  ASSERT_TRUE(widgets::test::WaitForPaint({guests}));
  widgets::test::SaveScreenshot(widgets::test::CaptureWindow(guests), "live-actions-guest-exit");
}

TEST_F(AccessEventWindows, AControllerThatCannotBeReachedIsNotTakenForAnAcknowledgement) {
  UserRecord guest = User(150);
  sim->Stop();
  prompts.answers = {IDRETRY, IDCANCEL};
  EXPECT_FALSE(DownloadUserToNode(*link, store, *table, 0, 15, 150, guest));
  ASSERT_EQ(prompts.texts.size(), 2u) << "Retry asks again; Cancel gives up";
  EXPECT_EQ(wxString::FromUTF8(prompts.texts[0]), LoadResString(10018) + LoadResString(10029));
  EXPECT_EQ(guest.reserved7, guest.endYear % 100);
}

TEST_F(AccessEventWindows, AnOpenUnlockedCardEditorGoesToTheEventsUser) {
  ASSERT_TRUE(store.InitDepartments());
  ASSERT_TRUE(store.InitDutyNames());
  CardEditContext context;
  context.editor.store = &store;
  context.editor.conn = &store.m_odbc;
  auto* editor = new CCardEdit(context);
  editor->Show();
  ASSERT_EQ(editor->Editor().Address(), 0);
  ASSERT_TRUE(editor->Locked());
  Pass(150, kEntryDoor);
  EXPECT_EQ(editor->Editor().Address(), 0) << "a locked editor stays";

  auto* lock = dynamic_cast<wxCheckBox*>(editor->FindWindow(CCardEdit::IDC_LOCK));
  ASSERT_NE(lock, nullptr);
  lock->SetValue(false);
  wxCommandEvent toggled(wxEVT_CHECKBOX, CCardEdit::IDC_LOCK);
  toggled.SetEventObject(lock);
  lock->GetEventHandler()->ProcessEvent(toggled);
  ASSERT_FALSE(editor->Locked());
  Pass(150, kEntryDoor);
  EXPECT_EQ(editor->Editor().Address(), 150);
  // A user event whose user could not be read leaves the editor where it is.
  Decoded(230, kEntryDoor, 'Y', false);
  EXPECT_EQ(editor->Editor().Address(), 150);
  Decoded(230, kEntryDoor, 'Y', true);
  EXPECT_EQ(editor->Editor().Address(), 230);
  editor->Destroy();
  wxTheApp->ProcessIdle();
}

}  // namespace
}  // namespace vigil::test
