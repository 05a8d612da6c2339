// The own door-set window beside the user editor on a private X display: opened while
// the user's door group is "Set" and closed otherwise, the check marks stored with the
// user, the zone picker, Exit.
#include "access/user/doorset/ui/user_door_group_set_dialog.h"
#include "access/user/editor/ui/card_edit.h"
#include "editor_fixture.h"
#include "gui_test_support.h"
#include "platform/utf16_field.h"

#include <wx/app.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>
#include <utility>

namespace vigil::test {
namespace {

// Destroys the editor now, while the store it writes to at its end still exists.
void Dispose(CCardEdit* editor) {
  editor->Destroy();
  wxTheApp->ProcessIdle();
}

using widgets::test::CaptureWindow;
using widgets::test::DispatchPending;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

// Answers the zone picker: picks `zone` and confirms, or cancels when `zone` is -1. With
// a `screenshot` name, the picker is captured as shown before it is answered.
class AnswerZonePicker : public wxModalDialogHook {
 public:
  explicit AnswerZonePicker(int zone, std::string screenshot = {})
      : m_zone(zone), m_screenshot(std::move(screenshot)) {
    Register();
  }
  ~AnswerZonePicker() override { Unregister(); }
  int offered = -1;

 protected:
  int Enter(wxDialog* dialog) override {
    auto* list = dynamic_cast<wxChoice*>(dialog->FindWindow(CDlgUserDoorGroupSetToolbar::IDC_ZONE));
    offered = list ? list->GetSelection() : -2;
    if (m_zone >= 0 && list) list->SetSelection(m_zone);
    dialog->CallAfter([dialog, this] {
      if (!m_screenshot.empty()) {
        EXPECT_TRUE(WaitForPaint({dialog}));
        SaveScreenshot(CaptureWindow(dialog), m_screenshot);
      }
      if (m_zone < 0) {
        dialog->EndModal(wxID_CANCEL);
        return;
      }
      wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
      dialog->GetEventHandler()->ProcessEvent(ok);
    });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  int m_zone;
  std::string m_screenshot;
};

class DoorSetWindow : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    m_store.m_nMaxUsers = 1000;
    ASSERT_TRUE(m_store.InitUserFile());
    ASSERT_TRUE(m_store.InitDepartments());
    ASSERT_TRUE(m_store.InitDutyNames());
    ASSERT_TRUE(m_store.InitDoorMap(m_store.m_odbc));
    m_store.SetDoorName(0, 1, "Front");
    m_store.SetDoorName(0, 9, "Back");
    m_store.SetDoorName(2, 17, wxString::FromUTF8("倉庫"));
    m_areaNames[2] = "Depot";
    UserRecord user;
    FillBlankUserRecord(user);
    user.doorGroup = CCardEdit::kOwnDoorSet;
    ASSERT_TRUE(m_store.WriteUserRecord(m_store.m_odbc, 42, user));
    UserDoorGroupSet* set = m_store.GetUserDoorGroupSet(m_store.m_odbc, 42);
    set->doorBits[0] = 0x02;  // area 0 door 1
    set->zone[1] = 70;        // read as free
    set->zone[2 * 256 + 17] = 12;
    ASSERT_EQ(m_store.SaveUserDoorGroupSet(m_store.m_odbc), 1);
  }
  CCardEdit* Open() {
    CardEditContext context;
    context.editor.store = &m_store;
    context.editor.conn = &m_store.m_odbc;
    context.areaNames = [this] { return m_areaNames; };
    context.mainWindow = m_main;
    auto* editor = new CCardEdit(context);
    editor->Show();
    return editor;
  }
  static void GoTo(CCardEdit& editor, int address) {
    dynamic_cast<wxTextCtrl*>(editor.FindWindow(CCardEdit::IDC_ADDRESS))->SetValue(wxString::Format("%d", address));
  }
  UserDoorGroupSet StoredSet(int user) { return *m_store.GetUserDoorGroupSet(m_store.m_odbc, user); }
};

TEST_F(DoorSetWindow, FollowsTheUsersDoorGroupAndSavesScreenshot) {
  CCardEdit* editor = Open();
  EXPECT_EQ(editor->DoorGroupSetWindow(), nullptr);  // user 0 has door group 0
  GoTo(*editor, 42);
  CDlgUserDoorGroupSet* doorSet = editor->DoorGroupSetWindow();
  ASSERT_NE(doorSet, nullptr);
  EXPECT_EQ(doorSet->GetTitle(), wxString::FromUTF8("個別通行門"));
  EXPECT_EQ(dynamic_cast<wxStaticText*>(doorSet->FindWindow(CDlgUserDoorGroupSet::IDC_USER))->GetLabel(), "00042");
  auto* doors = dynamic_cast<wxCheckListBox*>(doorSet->FindWindow(CDlgUserDoorGroupSet::IDC_DOORS));
  ASSERT_EQ(doors->GetCount(), 3u);
  EXPECT_EQ(doors->GetString(0), wxString::FromUTF8("00.001 總部.Front      Zone(Free)"));
  EXPECT_TRUE(doors->IsChecked(0));
  EXPECT_EQ(doors->GetString(2), wxString::FromUTF8("02.017 Depot.倉庫         Zone(0012)"));
  EXPECT_FALSE(doorSet->FindWindow(CDlgUserDoorGroupSet::IDC_MODIFY_ZONE)->IsEnabled());
  // The network table loaded again with another name: the next build of the list shows it.
  m_areaNames[2] = "Store";
  doorSet->ShowUser();
  EXPECT_EQ(doors->GetString(2), wxString::FromUTF8("02.017 Store.倉庫         Zone(0012)"));
  ASSERT_TRUE(WaitForPaint({editor, doorSet}));
  SaveScreenshot(CaptureWindow(doorSet), "access-user-door-set");

  GoTo(*editor, 43);
  DispatchPending();
  EXPECT_EQ(editor->DoorGroupSetWindow(), nullptr);

  // Choosing "Set" opens the window for the shown user; the store keeps its check marks.
  auto* groups = dynamic_cast<wxChoice*>(editor->FindWindow(CCardEdit::IDC_DOOR_GROUP));
  groups->SetSelection(CCardEdit::kOwnDoorSet);
  wxCommandEvent chosen(wxEVT_CHOICE, groups->GetId());
  chosen.SetEventObject(groups);
  groups->GetEventHandler()->ProcessEvent(chosen);
  doorSet = editor->DoorGroupSetWindow();
  ASSERT_NE(doorSet, nullptr);
  EXPECT_EQ(doorSet->User(), 43);
  doors = dynamic_cast<wxCheckListBox*>(doorSet->FindWindow(CDlgUserDoorGroupSet::IDC_DOORS));
  doors->Check(1);
  Click(*editor, CCardEdit::IDC_SAVE);
  EXPECT_TRUE(m_messages.Texts().empty());
  EXPECT_EQ(StoredSet(43).doorBits[1], 0x02);  // area 0 door 9
  UserRecord stored;
  ASSERT_TRUE(m_store.ReadUserRecord(m_store.m_odbc, 43, stored));
  EXPECT_EQ(stored.doorGroup, CCardEdit::kOwnDoorSet);

  // Exit: the editor destroys the window.
  Click(*doorSet, CDlgUserDoorGroupSet::IDC_EXIT);
  DispatchPending();
  EXPECT_EQ(editor->DoorGroupSetWindow(), nullptr);
  Dispose(editor);
}

// A user stored with "Set" whose door group is changed on the form: his door-set window
// closes at once, the group chosen is his (not stored yet), and choosing "Set" again
// opens the window again.
TEST_F(DoorSetWindow, LeavingSetOnTheFormClosesTheWindowOfAUserStoredWithSet) {
  CCardEdit* editor = Open();
  GoTo(*editor, 42);
  ASSERT_NE(editor->DoorGroupSetWindow(), nullptr);
  auto* groups = dynamic_cast<wxChoice*>(editor->FindWindow(CCardEdit::IDC_DOOR_GROUP));
  const auto choose = [groups](int group) {
    groups->SetSelection(group);
    wxCommandEvent chosen(wxEVT_CHOICE, groups->GetId());
    chosen.SetEventObject(groups);
    chosen.SetInt(group);
    groups->GetEventHandler()->ProcessEvent(chosen);
    DispatchPending();
  };
  choose(3);
  EXPECT_EQ(editor->DoorGroupSetWindow(), nullptr);
  EXPECT_EQ(editor->Editor().User().doorGroup, 3);
  UserRecord stored;
  ASSERT_TRUE(m_store.ReadUserRecord(m_store.m_odbc, 42, stored));
  EXPECT_EQ(stored.doorGroup, CCardEdit::kOwnDoorSet);
  ASSERT_TRUE(WaitForPaint({editor}));
  SaveScreenshot(CaptureWindow(editor), "access-user-door-set-left");

  choose(CCardEdit::kOwnDoorSet);
  ASSERT_NE(editor->DoorGroupSetWindow(), nullptr);
  EXPECT_EQ(editor->DoorGroupSetWindow()->User(), 42);
  Dispose(editor);
}

TEST_F(DoorSetWindow, ZonePickerOffersFreeForAnInvalidZoneAndCancelChangesNothing) {
  CCardEdit* editor = Open();
  GoTo(*editor, 42);
  CDlgUserDoorGroupSet* doorSet = editor->DoorGroupSetWindow();
  ASSERT_NE(doorSet, nullptr);
  auto* doors = dynamic_cast<wxCheckListBox*>(doorSet->FindWindow(CDlgUserDoorGroupSet::IDC_DOORS));
  doors->SetSelection(0);
  {
    AnswerZonePicker cancel(-1);
    Click(*doorSet, CDlgUserDoorGroupSet::IDC_MODIFY_ZONE);
    EXPECT_EQ(cancel.offered, 0);  // zone 70 is offered as Free
  }
  EXPECT_EQ(StoredSet(42).zone[1], 70);
  doors->SetSelection(0);
  {
    AnswerZonePicker pick(33, "access-user-door-set-zone-picker");
    Click(*doorSet, CDlgUserDoorGroupSet::IDC_MODIFY_ZONE);
  }
  EXPECT_EQ(StoredSet(42).zone[1], 33);
  EXPECT_EQ(doors->GetString(0), wxString::FromUTF8("00.001 總部.Front      Zone(0033)"));
  Dispose(editor);
}

}  // namespace
}  // namespace vigil::test
