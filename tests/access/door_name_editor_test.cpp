// The door-name editor on a private X display: the list it shows, add, rename and
// remove on the store, a damaged import, the operator's level and the close event.
#include "access/doorname/door_name_editor.h"
#include "beep_recorder.h"
#include "editor_fixture.h"
#include "gui_test_support.h"
#include "platform/utf16_field.h"

#include <wx/app.h>
#include <wx/listbox.h>

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::CountColours;
using widgets::test::DispatchPending;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

// Each test opens a real editor over three seeded doors. The modal entry dialog is replaced by a
// callback that records what the editor proposed and answers from a queue, so a click on Add or
// Rename runs to its end without a nested event loop.
class DoorNameEditor : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // Seeded out of area order, so a sorted list cannot come from insertion order; 15.255 is the
    // highest area and door.
    m_store.SetDoorName(3, 17, "Server room");
    m_store.SetDoorName(0, 1, wxString::FromUTF8("大門"));
    m_store.SetDoorName(15, 255, "Dock");
  }
  // The editor with the entry dialog answered by `answers` (one per showing).
  CEditDoorName* Open(bool canWrite = true) {
    m_canWrite = canWrite;
    AccessToolContext context = Context();
    // Reads the member at each call instead of a copied value, so a test can take the right away
    // while the editor is open.
    context.canWrite = [this] { return m_canWrite; };
    auto* editor = new CEditDoorName(context, [this](wxWindow*, DoorNameEntryValues& values) {
      // Recorded before the answer overwrites it, so a proposal keeps the editor's own values and
      // a cancelled showing counts too.
      m_proposals.push_back(values);
      // With no answer queued the dialog counts as cancelled; tests cancel simply by queueing
      // nothing.
      if (m_answers.empty()) return false;
      values.area = m_answers.front().area;
      values.door = m_answers.front().door;
      values.name = m_answers.front().name;
      m_answers.pop_front();
      return true;
    });
    editor->Show();
    return editor;
  }
  // Reads the store and not the list, so a test sees whether a change was really kept; a door
  // without a name gives an empty string.
  std::string Name(int area, int door) {
    return LoadU16Field(m_store.GetDoorName(uint8_t(area), uint8_t(door)), 22).ToStdString(wxConvUTF8);
  }
  static std::vector<std::string> Entries(CEditDoorName& editor) {
    std::vector<std::string> out;
    for (const wxString& s : editor.DoorList()->GetStrings()) out.push_back(s.ToStdString(wxConvUTF8));
    return out;
  }

  // Taken from the front, one per showing; the `rename` flag of an answer is not passed on.
  std::deque<DoorNameEntryValues> m_answers;
  std::vector<DoorNameEntryValues> m_proposals;
};

TEST_F(DoorNameEditor, ListsNamedDoorsInOrderAndSavesScreenshot) {
  CEditDoorName* editor = Open();
  EXPECT_EQ(editor->GetTitle(), wxString::FromUTF8("門號名稱編輯"));
  const std::vector<std::string> entries = Entries(*editor);
  ASSERT_EQ(3u, entries.size());
  // Area in two digits, door in three, then the area name and the door name padded to 20
  // characters: "Server room" has 11 and gets 9 blanks.
  EXPECT_EQ("00.001  總部.大門                  ", entries[0]);
  EXPECT_EQ("03.017  Area3.Server room         ", entries[1]);
  EXPECT_EQ("15.255  Area15.Dock                ", entries[2]);
  EXPECT_FALSE(editor->FindWindow(CEditDoorName::IDC_RENAME)->IsEnabled());
  EXPECT_FALSE(editor->FindWindow(CEditDoorName::IDC_REMOVE)->IsEnabled());
  editor->DoorList()->SetSelection(1);
  // SetSelection sends no event in wxWidgets, so the selection event that enables the buttons is
  // made by hand.
  wxCommandEvent select(wxEVT_LISTBOX, CEditDoorName::IDC_DOOR_LIST);
  select.SetEventObject(editor->DoorList());
  editor->DoorList()->GetEventHandler()->ProcessEvent(select);
  EXPECT_TRUE(editor->FindWindow(CEditDoorName::IDC_RENAME)->IsEnabled());
  ASSERT_TRUE(WaitForPaint({editor}));
  const wxBitmap picture = CaptureWindow(editor);
  SaveScreenshot(picture, "access-door-name-editor");
  // A window that was never painted would show hardly more than one colour.
  EXPECT_GT(CountColours(picture), 4u);
  editor->Destroy();
}

TEST_F(DoorNameEditor, AddProposesNextDoorAndRefusesAnExistingDoor) {
  CEditDoorName* editor = Open();
  m_answers.push_back({2, 40, "Lab", false});
  // Door 3.17 is already seeded, so this second answer must be refused without overwriting "Server
  // room".
  m_answers.push_back({3, 17, "Twice", false});
  Click(*editor, CEditDoorName::IDC_ADD);
  Click(*editor, CEditDoorName::IDC_ADD);
  ASSERT_EQ(2u, m_proposals.size());
  EXPECT_EQ(0, m_proposals[0].area);
  EXPECT_EQ(2, m_proposals[0].door);
  // The next proposal follows the door just added.
  EXPECT_EQ(2, m_proposals[1].area);
  EXPECT_EQ(41, m_proposals[1].door);
  EXPECT_EQ("Lab", Name(2, 40));
  EXPECT_EQ("Server room", Name(3, 17));
  ASSERT_EQ(1u, m_messages.Texts().size());
  EXPECT_EQ("Door Existed !", m_messages.Texts()[0]);
  // Three seeded doors and "Lab"; the refused one adds no entry.
  EXPECT_EQ(4u, editor->DoorList()->GetCount());
  editor->Destroy();
}

// A cancelled proposal still counts, the proposal stays at door 255, and an added entry
// goes to the end of the list until the list is built again.
TEST_F(DoorNameEditor, AddProposalsCountCancelsStopAt255AndAppendAtTheEnd) {
  CEditDoorName* editor = Open();
  Click(*editor, CEditDoorName::IDC_ADD);
  Click(*editor, CEditDoorName::IDC_ADD);
  m_answers.push_back({0, 254, "Gate", false});
  Click(*editor, CEditDoorName::IDC_ADD);
  Click(*editor, CEditDoorName::IDC_ADD);
  Click(*editor, CEditDoorName::IDC_ADD);
  std::vector<int> doors;
  for (const DoorNameEntryValues& p : m_proposals) doors.push_back(p.door);
  // The two cancelled showings propose 2 and 3, the third proposes 4 and is answered with 254.
  // That makes the next proposal 255, and cancelling there must not lead to 256, which is no door
  // number.
  EXPECT_EQ((std::vector<int>{2, 3, 4, 255, 255}), doors);
  EXPECT_EQ("Gate", Name(0, 254));
  const std::vector<std::string> entries = Entries(*editor);
  ASSERT_EQ(4u, entries.size());
  EXPECT_EQ("00.254  總部.Gate" + std::string(16, ' '), entries[3]);
  editor->Destroy();
  CEditDoorName* again = Open();
  // A new editor builds its list from the store, so 00.254 now stands between 00.001 and 03.017.
  EXPECT_EQ("00.254  總部.Gate" + std::string(16, ' '), Entries(*again)[1]);
  again->Destroy();
}

TEST_F(DoorNameEditor, RenameAndRemoveChangeTheStore) {
  CEditDoorName* editor = Open();
  editor->DoorList()->SetSelection(1);
  m_answers.push_back({3, 17, "Archive", true});
  Click(*editor, CEditDoorName::IDC_RENAME);
  EXPECT_EQ("Archive", Name(3, 17));
  EXPECT_EQ("03.017  Area3.Archive             ", Entries(*editor)[1]);
  // The network table loaded again with another name for area 3: the next entry made
  // shows it.
  m_areaNames[3] = "West";
  m_answers.push_back({3, 17, "Archive", true});
  // The selection is not set again: the first rename has to leave entry 1 selected, or this click
  // would have nothing to rename.
  Click(*editor, CEditDoorName::IDC_RENAME);
  EXPECT_EQ("03.017  West.Archive             ", Entries(*editor)[1]);
  ASSERT_EQ(2u, m_proposals.size());
  EXPECT_TRUE(m_proposals[0].rename);
  // The dialog is offered the name held before the first rename, since the proposal is recorded
  // ahead of the answer.
  EXPECT_EQ("Server room", m_proposals[0].name.ToStdString());
  editor->DoorList()->SetSelection(0);
  Click(*editor, CEditDoorName::IDC_REMOVE);
  EXPECT_EQ("", Name(0, 1));
  EXPECT_EQ(2u, editor->DoorList()->GetCount());
  editor->Destroy();
}

TEST_F(DoorNameEditor, DoubleClickOnAnEntryOpensNothing) {
  CEditDoorName* editor = Open();
  editor->DoorList()->SetSelection(1);
  wxCommandEvent twice(wxEVT_LISTBOX_DCLICK, CEditDoorName::IDC_DOOR_LIST);
  twice.SetEventObject(editor->DoorList());
  // The event names a valid, selected entry, so a handler that opened the rename dialog would have
  // all it needs and would show up in the proposals.
  twice.SetInt(1);
  editor->DoorList()->GetEventHandler()->ProcessEvent(twice);
  EXPECT_TRUE(m_proposals.empty());
  editor->Destroy();
}

TEST_F(DoorNameEditor, MalformedLinesAreSkippedAndNamedInOneMessageAfterTheImport) {
  CEditDoorName* editor = Open();
  WriteFileBytes(File("bad.txt"), "Area#,Door#,Name\r\n00,001,Gate\r\n16,001,Hall\r\n03,017,Archive\r\nHall;1;2\r\n");
  m_chosenPaths.push_back(wxString::FromUTF8(File("bad.txt")));
  Click(*editor, CEditDoorName::IDC_IMPORT);
  ASSERT_EQ(1u, m_messages.Texts().size());
  const std::string text = m_messages.Texts()[0];
  EXPECT_NE(std::string::npos, text.find("2 lines were not \"area,door,name\" and were skipped"));
  EXPECT_NE(std::string::npos, text.find("Line 3: area 16 is outside 0 to 15\nLine 5: the line is not")) << text;
  EXPECT_EQ("Gate", Name(0, 1));
  EXPECT_EQ("Archive", Name(3, 17));
  // Only the two imported doors remain: the import replaces the whole set, so the seeded 15.255 is
  // gone although no line mentions it.
  EXPECT_EQ(2u, editor->DoorList()->GetCount());
  ASSERT_EQ(1u, m_choices.size());
  EXPECT_EQ("AreaDoorName", m_choices[0].defaultName);
  EXPECT_EQ("", m_choices[0].defaultExtension);
  editor->Destroy();
}

TEST_F(DoorNameEditor, ImportReplacesAllNames) {
  CEditDoorName* editor = Open();
  WriteFileBytes(File("good.txt"), "Area#,Door#,Name\r\n05,006,Side gate\r\n");
  m_chosenPaths.push_back(wxString::FromUTF8(File("good.txt")));
  Click(*editor, CEditDoorName::IDC_IMPORT);
  // An import that skips no line stays silent.
  EXPECT_TRUE(m_messages.Texts().empty());
  EXPECT_EQ("Side gate", Name(5, 6));
  EXPECT_EQ("", Name(3, 17));
  ASSERT_EQ(1u, editor->DoorList()->GetCount());
  EXPECT_EQ("05.006  Area5.Side gate           ", Entries(*editor)[0]);
  // The list is rebuilt with the area names as the network table has them then.
  m_areaNames[5] = "East";
  // Each file choice uses up one queued path, so the same file is queued again for the second
  // import.
  m_chosenPaths.push_back(wxString::FromUTF8(File("good.txt")));
  Click(*editor, CEditDoorName::IDC_IMPORT);
  EXPECT_EQ("05.006  East.Side gate           ", Entries(*editor)[0]);
  editor->Destroy();
}

// A written export ends with a short beep; one that cannot be written is reported
// without it.
TEST_F(DoorNameEditor, ExportBeepsWhenTheFileIsWritten) {
  CEditDoorName* editor = Open();
  BeepRecorder beeps;
  // The folder does not exist, so the export fails at writing the file, after a path was chosen.
  m_chosenPaths.push_back(wxString::FromUTF8(File("no/such/AreaDoorName.txt")));
  Click(*editor, CEditDoorName::IDC_EXPORT);
  ASSERT_EQ(1u, m_messages.Texts().size());
  EXPECT_TRUE(beeps.Sounds().empty());
  m_chosenPaths.push_back(wxString::FromUTF8(File("AreaDoorName.txt")));
  Click(*editor, CEditDoorName::IDC_EXPORT);
  // rfind from position 0 can match only at the start, so this checks that the file begins with
  // the header.
  EXPECT_EQ(0u, ReadFileBytes(File("AreaDoorName.txt")).rfind("Area#,Door#,Name\r\n", 0));
  // The recorder has run through both exports, so exactly one sound means the failed one stayed
  // silent.
  EXPECT_EQ(beeps.Sounds(), std::vector<std::string>{"Beep(3000, 50)"});
  ASSERT_EQ(2u, m_choices.size());
  EXPECT_EQ("AreaDoorName", m_choices[1].defaultName);
  EXPECT_EQ("", m_choices[1].defaultExtension);
  editor->Destroy();
}

TEST_F(DoorNameEditor, OperatorBelowTheLevelCannotChangeNames) {
  CEditDoorName* editor = Open(false);
  EXPECT_FALSE(editor->FindWindow(CEditDoorName::IDC_ADD)->IsEnabled());
  EXPECT_FALSE(editor->FindWindow(CEditDoorName::IDC_IMPORT)->IsEnabled());
  // Export only reads the names, so it stays open to an operator without the right to write.
  EXPECT_TRUE(editor->FindWindow(CEditDoorName::IDC_EXPORT)->IsEnabled());
  editor->DoorList()->SetSelection(0);
  // Click hands the event straight to the button's handler, whatever the button's enabled state.
  // The unchanged name therefore shows that the command itself checks the right.
  Click(*editor, CEditDoorName::IDC_REMOVE);
  EXPECT_EQ("大門", Name(0, 1));
  editor->Destroy();
}

// The right is the operator's of the moment: once a logout or the access table takes it
// away, Add and Import grey and a removal does nothing; given back, they work again.
TEST_F(DoorNameEditor, TheWritingCommandsFollowTheOperatorsRightOfTheMoment) {
  CEditDoorName* editor = Open();
  m_canWrite = false;
  // Runs the idle handling now, so the buttons take up the changed right before they are checked.
  wxTheApp->ProcessIdle();
  EXPECT_FALSE(editor->FindWindow(CEditDoorName::IDC_ADD)->IsEnabled());
  EXPECT_FALSE(editor->FindWindow(CEditDoorName::IDC_IMPORT)->IsEnabled());
  // With an entry selected, the missing right is the only thing left to stop the removal.
  editor->DoorList()->SetSelection(0);
  Click(*editor, CEditDoorName::IDC_REMOVE);
  EXPECT_EQ("大門", Name(0, 1));
  m_canWrite = true;
  wxTheApp->ProcessIdle();
  EXPECT_TRUE(editor->FindWindow(CEditDoorName::IDC_ADD)->IsEnabled());
  // The same selection and the same click as before; only the right has changed.
  Click(*editor, CEditDoorName::IDC_REMOVE);
  EXPECT_EQ("", Name(0, 1));
  editor->Destroy();
}

TEST_F(DoorNameEditor, ExitSendsTheCloseEventToTheMainWindow) {
  CEditDoorName* editor = Open();
  Click(*editor, wxID_CANCEL);
  // Lets events still waiting in the queue reach the main window before they are counted.
  DispatchPending();
  EXPECT_EQ(1, ClosesReceived());
  EXPECT_EQ(2, m_closeCode);
  // Exit reports the close but must leave the window alive, because the test still destroys it
  // here.
  editor->Destroy();
}

}  // namespace
}  // namespace vigil::test
