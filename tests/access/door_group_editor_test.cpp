// The door-group editor on a private X display: the group it shows, what a group change
// and Save store, the link rules, a typed rename, import and the close event.
#include "access/doorgroup/door_group_editor.h"
#include "datastore/files/record_file.h"
#include "editor_fixture.h"
#include "gui_test_support.h"
#include "platform/utf16_field.h"

#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/combobox.h>

#include <cstring>
#include <string>

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::CountColours;
using widgets::test::DispatchPending;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

// Drives the door-group editor through its controls and then checks what reached the store, the
// files written or the messages shown. SetUp must run before Open, because the tests expect the
// editor to come up showing the group 1 stored there. A test then changes controls or queues a
// path in m_chosenPaths for the file dialog, clicks a button, and reads back through Stored or
// from the form. The list has only the three named doors, in the order 0.001, 3.017, 15.255, so
// items 0, 1 and 2 in the tests mean these.
class DoorGroupEditor : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    m_store.SetDoorName(0, 1, wxString::FromUTF8("大門"));
    m_store.SetDoorName(3, 17, "Server room");
    m_store.SetDoorName(15, 255, "Dock");
    AreaDoorGroupRecord one{};
    // The top bit is holiday access and the low seven bits are the linked group, so this byte is
    // 0x85.
    one.linkHoliday = 0x80 | 5;  // holiday access, linked to group 5
    one.level = 7;
    // Each area has 32 bytes, one bit per door with the lowest bit first: door 17 is in byte 17 /
    // 8 = 2, bit 17 % 8 = 1, hence 0x02.
    one.doorBits[32 * 3 + 2] = 0x02;         // door 3.017
    one.doorBits[32 * 4] = 0x01;             // door 4.000, which has no name
    ASSERT_EQ(1, m_store.WriteAreaDoorGroup(m_store.m_odbc, 1, one));
  }
  CGroupEdit* Open(bool canWrite = true) { return OpenEditor<CGroupEdit>(canWrite); }
  // The store is told to forget its group first, so that the check does not rest on a record it
  // still holds. The record is returned by value, so a test can keep it while other groups are
  // read.
  AreaDoorGroupRecord Stored(unsigned group) {
    m_store.ForgetAreaDoorGroup();
    return *m_store.GetAreaDoorGroup(m_store.m_odbc, group);
  }
  // SetSelection sends no event in wxWidgets, so the selection event is built and processed here
  // as if the user had picked the entry. Entries count from 0 and groups from 1, hence group - 1.
  static void SelectGroup(CGroupEdit& editor, int group) {
    auto* combo = wxDynamicCast(editor.FindWindow(CGroupEdit::IDC_GROUP), wxComboBox);
    combo->SetSelection(group - 1);
    wxCommandEvent select(wxEVT_COMBOBOX, CGroupEdit::IDC_GROUP);
    select.SetEventObject(combo);
    combo->GetEventHandler()->ProcessEvent(select);
  }
  static wxChoice& Choice(CGroupEdit& editor, int id) { return *wxDynamicCast(editor.FindWindow(id), wxChoice); }
};

TEST_F(DoorGroupEditor, ShowsGroupOneAndSavesScreenshot) {
  CGroupEdit* editor = Open();
  EXPECT_EQ(editor->GetTitle(), wxString::FromUTF8("通行門組設定"));
  wxCheckListBox* doors = editor->DoorList();
  // Door 4.000 has its bit set in group 1 but no name, so it gets no item.
  ASSERT_EQ(3u, doors->GetCount());
  EXPECT_EQ(wxString::FromUTF8("00.001 總部.大門                  "), doors->GetString(0));
  EXPECT_FALSE(doors->IsChecked(0));
  EXPECT_TRUE(doors->IsChecked(1));
  EXPECT_FALSE(doors->IsChecked(2));
  EXPECT_EQ(5, Choice(*editor, CGroupEdit::IDC_LINK).GetSelection());
  EXPECT_EQ(7, Choice(*editor, CGroupEdit::IDC_LEVEL).GetSelection());
  // The default names count from 0: group 1 is "Group_000" and group 2 "Group_001".
  EXPECT_EQ("Group_000", wxDynamicCast(editor->FindWindow(CGroupEdit::IDC_GROUP), wxComboBox)->GetValue());
  EXPECT_EQ(254u, Choice(*editor, CGroupEdit::IDC_LINK).GetCount());
  // The picture is taken only after the window has painted; an unpainted one could fail the colour
  // count below.
  ASSERT_TRUE(WaitForPaint({editor}));
  const wxBitmap picture = CaptureWindow(editor);
  SaveScreenshot(picture, "access-door-group-editor");
  EXPECT_GT(CountColours(picture), 4u);
  editor->Destroy();
}

// Leaving group 1 stores it without a click on Save. The form's changes must be merged into the
// stored record: the holiday bit and door 4.000 have to survive, although the door list cannot
// show that door.
TEST_F(DoorGroupEditor, GroupChangeStoresShownGroupKeepingHolidayAndUnnamedDoors) {
  CGroupEdit* editor = Open();
  editor->DoorList()->Check(0, true);
  editor->DoorList()->Check(1, false);
  Choice(*editor, CGroupEdit::IDC_LEVEL).SetSelection(63);
  SelectGroup(*editor, 2);
  EXPECT_EQ(2, editor->CurrentGroup());
  const AreaDoorGroupRecord one = Stored(1);
  EXPECT_EQ(0x85, one.linkHoliday);
  EXPECT_EQ(63, one.level);
  EXPECT_EQ(0x02, one.doorBits[0]);        // 0.001 checked
  EXPECT_EQ(0x00, one.doorBits[32 * 3 + 2]);
  EXPECT_EQ(0x01, one.doorBits[32 * 4]);   // the unnamed door keeps its bit
  // Door 0.001 was checked for group 1; group 2 has no doors, so the check must not carry over.
  EXPECT_FALSE(editor->DoorList()->IsChecked(0));
  editor->Destroy();
}

// Entry 1 of the link list is group 1 itself. The link is stored as 0, which leaves 0x80 because
// the holiday bit stays, and the form shows entry 0 afterwards.
TEST_F(DoorGroupEditor, LinkToItselfBecomesEnd) {
  CGroupEdit* editor = Open();
  Choice(*editor, CGroupEdit::IDC_LINK).SetSelection(1);
  Click(*editor, CGroupEdit::IDC_SAVE);
  EXPECT_EQ(0x80, Stored(1).linkHoliday);
  EXPECT_EQ(0, Choice(*editor, CGroupEdit::IDC_LINK).GetSelection());
  editor->Destroy();
}

// The link has seven bits, so 127 is the highest group it can hold, while the list offers numbers
// up to 253. The refusal covers the whole record: door 15.255, checked along with the bad link,
// must not be stored either.
TEST_F(DoorGroupEditor, LinkBeyondGroup127IsRefusedAndNothingStored) {
  CGroupEdit* editor = Open();
  Choice(*editor, CGroupEdit::IDC_LINK).SetSelection(200);
  editor->DoorList()->Check(2, true);
  Click(*editor, CGroupEdit::IDC_SAVE);
  ASSERT_EQ(1u, m_messages.Texts().size());
  EXPECT_NE(std::string::npos, m_messages.Texts()[0].find("group 200 cannot be linked"));
  EXPECT_EQ(0x85, Stored(1).linkHoliday);
  EXPECT_EQ(0, Stored(1).doorBits[32 * 15 + 31]);
  // A group change is refused too: the group stays on the form.
  SelectGroup(*editor, 3);
  EXPECT_EQ(1, editor->CurrentGroup());
  editor->Destroy();
}

TEST_F(DoorGroupEditor, TypedNameIsStoredAndShownInTheLinkList) {
  CGroupEdit* editor = Open();
  auto* combo = wxDynamicCast(editor->FindWindow(CGroupEdit::IDC_GROUP), wxComboBox);
  combo->ChangeValue("North wing");
  // The typed text matches no entry, so the combo box has no selection and the editor must know by
  // itself that the name belongs to group 1.
  ASSERT_EQ(wxNOT_FOUND, combo->GetSelection());
  Click(*editor, CGroupEdit::IDC_SAVE);
  DoorGroupNames names{};
  ASSERT_TRUE(m_store.ReadDoorGroupNames(names));
  EXPECT_EQ("North wing", LoadU16Field(names[0]));
  EXPECT_EQ("Group_001", LoadU16Field(names[1]));
  // The same group is entry 1 here and entry 0 in the combo box, since the link list keeps entry 0
  // for no link.
  EXPECT_EQ("North wing", Choice(*editor, CGroupEdit::IDC_LINK).GetString(1));
  EXPECT_EQ("North wing", combo->GetString(0));
  editor->Destroy();
}

// Names that cannot be read are never written over: a typed name is told as not stored,
// and no names are written.
TEST_F(DoorGroupEditor, NamesThatCannotBeReadAreNeverWrittenOver) {
  const std::string path = m_data + "Default.dgn";
  // The damaged file must be in place before Open, which reads the names and gives the first
  // message.
  WriteFileBytes(path, "cut short");
  CGroupEdit* editor = Open();
  EXPECT_EQ(m_messages.Texts().size(), 1u);
  auto* combo = wxDynamicCast(editor->FindWindow(CGroupEdit::IDC_GROUP), wxComboBox);
  combo->ChangeValue("North wing");
  const bool before = FileExists(wxString::FromUTF8(path));
  Click(*editor, CGroupEdit::IDC_SAVE);
  EXPECT_EQ(before, FileExists(wxString::FromUTF8(path)));
  ASSERT_EQ(m_messages.Texts().size(), 2u);
  EXPECT_NE(m_messages.Texts()[1].find("not stored"), std::string::npos) << m_messages.Texts()[1];
  DoorGroupNames names{};
  const bool read = m_store.ReadDoorGroupNames(names);
  // A failed read passes too; only a names file that reads well and holds the typed name fails.
  EXPECT_FALSE(read && LoadU16Field(names[0]) == "North wing") << "the typed name was stored";
  editor->Destroy();
}

TEST_F(DoorGroupEditor, ImportStillAllowedBelowTheLevelAndShowsTheStoredGroup) {
  CGroupEdit* editor = Open(false);
  EXPECT_FALSE(editor->FindWindow(CGroupEdit::IDC_SAVE)->IsEnabled());
  EXPECT_FALSE(editor->FindWindow(CGroupEdit::IDC_EXPORT)->IsEnabled());
  EXPECT_TRUE(editor->FindWindow(CGroupEdit::IDC_IMPORT)->IsEnabled());
  std::string doors224to255 = "224:";
  // Doors 224 to 254 get 31 "x" marks, so the "Y" added below falls on door 255, the last of the
  // area.
  for (int door = 224; door < 255; ++door) doors224to255 += "x,";
  WriteFileBytes(File("in.txt"), "#DoorGroup,001,Link,002,Level,009\r\n;Area,15:x\r\n" + doors224to255 + "Y,\r\n");
  m_chosenPaths.push_back(wxString::FromUTF8(File("in.txt")));
  Click(*editor, CGroupEdit::IDC_IMPORT);
  EXPECT_TRUE(m_messages.Texts().empty());
  EXPECT_EQ(2, Choice(*editor, CGroupEdit::IDC_LINK).GetSelection());
  EXPECT_EQ(9, Choice(*editor, CGroupEdit::IDC_LEVEL).GetSelection());
  EXPECT_TRUE(editor->DoorList()->IsChecked(2));
  // The imported block replaces the record, so door 3.017, which it does not mark, is gone.
  EXPECT_FALSE(editor->DoorList()->IsChecked(1));
  editor->Destroy();
}

// Group 3 is complete when the next header comes and is stored. Group 1 fails at its door line, so
// its good header (link 0, level 0) is not stored either and the record keeps 0x85.
TEST_F(DoorGroupEditor, ImportThatStopsAtAFaultyLineSaysWhereAndKeepsTheGroupsBeforeIt) {
  CGroupEdit* editor = Open();
  WriteFileBytes(File("bad.txt"), "#DoorGroup,003,Link,000,Level,004\r\n;Area,03:x\r\n000:Y,\r\n"
                                  "#DoorGroup,001,Link,000,Level,000\r\n;Area,03:x\r\n300:Y,\r\n");
  m_chosenPaths.push_back(wxString::FromUTF8(File("bad.txt")));
  Click(*editor, CGroupEdit::IDC_IMPORT);
  ASSERT_EQ(1u, m_messages.Texts().size());
  const std::string text = m_messages.Texts()[0];
  EXPECT_NE(std::string::npos, text.find("stopped at line 6:\ndoor 300 is outside 0 to 255")) << text;
  EXPECT_EQ(4, Stored(3).level);
  EXPECT_EQ(0x85, Stored(1).linkHoliday);
  EXPECT_TRUE(editor->DoorList()->IsChecked(1));
  editor->Destroy();
}

// Unlike a bad door number, an overlong line refuses the whole file: group 3 is not stored
// although its header and area line are good.
TEST_F(DoorGroupEditor, DamagedImportChangesNothing) {
  CGroupEdit* editor = Open();
  // Line 3 is longer than any line of the form (a last line without its line end would
  // be read as a line).
  WriteFileBytes(File("bad.txt"), "#DoorGroup,003,Link,000,Level,004\r\n;Area,03:x\r\n000:" + std::string(1100, 'Y') + "\r\n");
  m_chosenPaths.push_back(wxString::FromUTF8(File("bad.txt")));
  Click(*editor, CGroupEdit::IDC_IMPORT);
  ASSERT_EQ(1u, m_messages.Texts().size());
  EXPECT_NE(std::string::npos, m_messages.Texts()[0].find("Door groups not imported.\nLine 3:"));
  EXPECT_NE(4, Stored(3).level);
  editor->Destroy();
}

TEST_F(DoorGroupEditor, ImportOfAFileThatCannotBeOpenedSaysSoAndOfAnEmptyOneNothing) {
  CGroupEdit* editor = Open();
  // Changes on the form, not stored: a file that cannot be opened leaves them shown.
  editor->DoorList()->Check(0);
  Choice(*editor, CGroupEdit::IDC_LEVEL).SetSelection(12);
  m_chosenPaths.push_back(wxString::FromUTF8(File("missing.txt")));
  Click(*editor, CGroupEdit::IDC_IMPORT);
  ASSERT_EQ(1u, m_messages.Texts().size());
  // rfind with position 0 gives 0 only if the message begins with this text.
  EXPECT_EQ(0u, m_messages.Texts()[0].rfind("Cannot open Door Group file !\n", 0)) << m_messages.Texts()[0];
  EXPECT_TRUE(editor->DoorList()->IsChecked(0));
  EXPECT_EQ(12, Choice(*editor, CGroupEdit::IDC_LEVEL).GetSelection());
  EXPECT_EQ(7, Stored(1).level);
  // Cleared so that the check below sees only what the empty file brings.
  m_messages.Clear();
  WriteFileBytes(File("empty.txt"), "");
  m_chosenPaths.push_back(wxString::FromUTF8(File("empty.txt")));
  Click(*editor, CGroupEdit::IDC_IMPORT);
  EXPECT_TRUE(m_messages.Texts().empty()) << m_messages.Texts()[0];
  editor->Destroy();
}

TEST_F(DoorGroupEditor, SaveAsWritesTheDatabaseFile) {
  CGroupEdit* editor = Open();
  m_chosenPaths.push_back(wxString::FromUTF8(File("copy.grp")));
  Click(*editor, CGroupEdit::IDC_SAVE_AS);
  const std::string bytes = ReadFileBytes(File("copy.grp"));
  // 256 records of 514 bytes: link, level and 16 x 32 bytes of door bits.
  ASSERT_EQ(131584u, bytes.size());
  EXPECT_EQ(char(0x85), bytes[0]);
  // Record 0 is the group shown and record 1 is group 1; here both are group 1, so the same byte
  // appears twice.
  EXPECT_EQ(char(0x85), bytes[514]);
  editor->Destroy();
}

// The export writes the area names as the network table has them when it runs, not as
// they were when the editor opened.
TEST_F(DoorGroupEditor, ExportWritesTheAreaNamesOfTheMoment) {
  CGroupEdit* editor = Open();
  m_areaNames[3] = "Renamed Wing";
  m_chosenPaths.push_back(wxString::FromUTF8(File("DoorGroup.txt")));
  Click(*editor, CGroupEdit::IDC_EXPORT);
  const std::string text = ReadFileBytes(File("DoorGroup.txt"));
  EXPECT_NE(std::string::npos, text.find(";Area,03:Renamed Wing\r\n")) << text.substr(0, 400);
  EXPECT_EQ(std::string::npos, text.find(";Area,03:Area3\r\n"));
  editor->Destroy();
}

TEST_F(DoorGroupEditor, ExitSendsTheCloseEventToTheMainWindow) {
  CGroupEdit* editor = Open();
  Click(*editor, wxID_CANCEL);
  // Events still queued are handled before the closes are counted.
  DispatchPending();
  EXPECT_EQ(1, ClosesReceived());
  EXPECT_EQ(2, m_closeCode);
  editor->Destroy();
}

}  // namespace
}  // namespace vigil::test
