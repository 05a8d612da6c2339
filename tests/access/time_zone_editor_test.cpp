// The time-zone editor on a private X display: the zone it shows first, edits kept
// across zone changes, Save and Save as, the zone-file list, the text listing, the
// operator's rights, the refusal of a controller without zones and the close event.
#include "access/timezone/time_zone_database_file.h"
#include "access/timezone/time_zone_editor.h"
#include "beep_recorder.h"
#include "editor_fixture.h"
#include "gui_test_support.h"
#include "link/json_client.h"
#include "platform/profile.h"
#include "widgets/minute_picker.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/choice.h>
#include <wx/filename.h>

#include <cstring>

namespace vigil::test {
namespace {

using widgets::MinutePicker;
using widgets::test::CaptureWindow;
using widgets::test::CountColours;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

// The table is put into the store before a test opens the editor, since the editor loads it on
// opening. Files a test wants in the zone-file list must likewise exist before Open. Each test
// destroys its own editor at the end.
class TimeZoneEditor : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    TimeZoneTable zones{};
    // The holiday bit 0x80 with link 3 gives 0x83, or 131 in decimal; the save and text listing
    // tests expect these values.
    zones[1].linkHoliday = kTimeZoneHolidayBit | 3;
    zones[1].level = 2;
    for (auto& day : zones[1].day) day[0] = 510, day[1] = 1065;  // 08:30 to 17:45
    // Has to follow the loop, which gives Sunday the same hours as the other days.
    zones[1].day[0][0] = zones[1].day[0][1] = 0;                  // closed on Sunday
    zones[2].linkHoliday = 64;                                     // end of chain
    zones[2].level = 9;
    ASSERT_TRUE(m_store.WriteTimeZones(zones));
  }
  CTimeZoneEdit* Open(bool canWrite = true) { return OpenEditor<CTimeZoneEdit>(canWrite); }
  TimeZoneRecord StoredZone(int z) {
    TimeZoneTable zones{};
    EXPECT_TRUE(m_store.ReadTimeZones(zones));
    return zones[z];
  }
  // The id must belong to a wxChoice of the editor, because the result of the cast is dereferenced
  // at once.
  static wxChoice& Choice(CTimeZoneEdit& editor, int id) { return *wxDynamicCast(editor.FindWindow(id), wxChoice); }
  static MinutePicker& Picker(CTimeZoneEdit& editor, int id) {
    return *dynamic_cast<MinutePicker*>(editor.FindWindow(id));
  }
  // SetSelection sends no event, so the choice event is built and processed here to run the
  // editor's handler as a user's click would. Tests that call SetSelection alone change only the
  // control, and the editor learns of it when it next takes the form.
  static void Select(CTimeZoneEdit& editor, int id, int index) {
    wxChoice& list = Choice(editor, id);
    list.SetSelection(index);
    wxCommandEvent select(wxEVT_CHOICE, id);
    select.SetEventObject(&list);
    select.SetInt(index);
    list.GetEventHandler()->ProcessEvent(select);
  }
};

TEST_F(TimeZoneEditor, ShowsZoneOneAndSavesScreenshot) {
  CTimeZoneEdit* editor = Open();
  EXPECT_EQ(wxString::FromUTF8("通行時段編輯"), editor->GetTitle());
  EXPECT_EQ(1, editor->CurrentZone());
  EXPECT_EQ("01", Choice(*editor, CTimeZoneEdit::IDC_ZONE).GetStringSelection());
  EXPECT_EQ("03", Choice(*editor, CTimeZoneEdit::IDC_LINK).GetStringSelection());
  EXPECT_EQ("02", Choice(*editor, CTimeZoneEdit::IDC_LEVEL).GetStringSelection());
  EXPECT_TRUE(wxDynamicCast(editor->FindWindow(CTimeZoneEdit::IDC_HOLIDAY), wxCheckBox)->GetValue());
  // Picker ids run by day from Sunday, so + 1 is Monday, the first day with hours in the stored
  // zone.
  EXPECT_EQ(8 * 60 + 30, Picker(*editor, CTimeZoneEdit::IDC_FIRST_START + 1).Minutes());
  EXPECT_EQ(17 * 60 + 45, Picker(*editor, CTimeZoneEdit::IDC_FIRST_STOP + 1).Minutes());
  wxChoice& links = Choice(*editor, CTimeZoneEdit::IDC_LINK);
  // The position in the list is the link value itself: 0 is free, 1 to 63 are zones and 64 ends
  // the chain.
  ASSERT_EQ(65u, links.GetCount());
  EXPECT_EQ("FREE ***", links.GetString(0));
  EXPECT_EQ("__END__", links.GetString(64));
  EXPECT_EQ(wxString::FromUTF8("總部"), Choice(*editor, CTimeZoneEdit::IDC_AREA).GetString(0));
  // Nodes are listed from 1, so position n stands for node n + 1.
  EXPECT_EQ("254", Choice(*editor, CTimeZoneEdit::IDC_NODE).GetString(253));
  // The window must have painted before it is captured, or the picture and its colour count would
  // say nothing about the editor.
  ASSERT_TRUE(WaitForPaint({editor}));
  const wxBitmap picture = CaptureWindow(editor);
  SaveScreenshot(picture, "access-time-zone-editor");
  EXPECT_GT(CountColours(picture), 4u);
  const std::pair<int, int> icons[] = {{CTimeZoneEdit::IDC_SAVE, 1065},     {CTimeZoneEdit::IDC_SAVE_AS, 1066},
                                       {CTimeZoneEdit::IDC_EXPORT, 1036},   {CTimeZoneEdit::IDC_DOWNLOAD, 1067},
                                       {wxID_CANCEL, 1050}};
  for (const auto& [id, icon] : icons) EXPECT_TRUE(ShowsIcon(*editor, id, icon)) << id;
  editor->Destroy();
}

// ParseMinutes is called without an object, so these cases need no window and no editor fixture.
TEST(MinutePickerText, TimesOfDayAreReadAndOthersRefused) {
  const struct {
    const char* text;
    // Hours may have one or two digits but minutes need two: "7:05" is 7 x 60 + 5 = 425, while
    // "12:5" is refused.
    int minutes;  // -1: refused
  } cases[] = {{"00:00", 0}, {"7:05", 425}, {"08:30", 510}, {"23:59", 1439}, {"24:00", -1}, {"12:60", -1},
               {"12:5", -1}, {"", -1}, {"1230", -1}, {"-1:30", -1}, {"ab:cd", -1}, {"123:00", -1}};
  for (const auto& c : cases) {
    uint16_t minutes = 0;
    EXPECT_EQ(c.minutes >= 0, MinutePicker::ParseMinutes(c.text, minutes)) << c.text;
    // After a refusal only the return value counts; what is left in minutes is not checked.
    if (c.minutes >= 0) {
      EXPECT_EQ(c.minutes, minutes) << c.text;
    }
  }
}

TEST_F(TimeZoneEditor, TypedTimesAreTakenAndNonsenseIsPutBack) {
  CTimeZoneEdit* editor = Open();
  MinutePicker& monday = Picker(*editor, CTimeZoneEdit::IDC_FIRST_START + 1);
  auto* text = wxDynamicCast(monday.GetChildren()[0], wxTextCtrl);
  ASSERT_NE(nullptr, text);
  EXPECT_EQ("08:30", text->GetValue());
  // ChangeValue sends no text event, so the typed text is not looked at until Minutes() is called.
  // That call parses it and rewrites it in the full form, which is why Minutes() is checked before
  // the text.
  text->ChangeValue("7:05");
  EXPECT_EQ(425, monday.Minutes());
  EXPECT_EQ("07:05", text->GetValue());
  text->ChangeValue("25:00");
  // 25:00 is no time of day, so the last good value, 425, stays and its text replaces the typed
  // one.
  EXPECT_EQ(425, monday.Minutes());
  EXPECT_EQ("07:05", text->GetValue());
  editor->Destroy();
}

TEST_F(TimeZoneEditor, EditsOfSeveralZonesAreKeptUntilOneSave) {
  CTimeZoneEdit* editor = Open();
  // Only the control changes here; zone 1 of the table gets the level when the editor takes the
  // form.
  Choice(*editor, CTimeZoneEdit::IDC_LEVEL).SetSelection(40);
  Picker(*editor, CTimeZoneEdit::IDC_FIRST_STOP + 6).SetMinutes(23 * 60 + 59);
  // Changing the zone takes the form into zone 1 before zone 2 is shown. Without that step the
  // level 40 and the Saturday time would be lost, as Save finds only zone 2 in the form.
  Select(*editor, CTimeZoneEdit::IDC_ZONE, 2);
  EXPECT_EQ("__END__", Choice(*editor, CTimeZoneEdit::IDC_LINK).GetStringSelection());
  // Zone 2 is still on the form when Save is clicked, so Save itself must take the form for this
  // tick to reach the store.
  wxDynamicCast(editor->FindWindow(CTimeZoneEdit::IDC_HOLIDAY), wxCheckBox)->SetValue(true);
  EXPECT_EQ(2, StoredZone(1).level);  // nothing stored yet
  Click(*editor, CTimeZoneEdit::IDC_SAVE);
  const TimeZoneRecord one = StoredZone(1);
  EXPECT_EQ(40, one.level);
  // Link 3 and the holiday bit were not touched and must come through the trip from form to table
  // unchanged.
  EXPECT_EQ(0x83, one.linkHoliday);
  EXPECT_EQ(1439, one.day[6][1]);
  EXPECT_EQ(kTimeZoneHolidayBit | 64, StoredZone(2).linkHoliday);
  editor->Destroy();
}

TEST_F(TimeZoneEditor, LinkToItsOwnNumberFallsBackToFree) {
  CTimeZoneEdit* editor = Open();
  // Zone 1 is on show, so link 1 would chain the zone to itself; the handler sets the list back to
  // position 0.
  Select(*editor, CTimeZoneEdit::IDC_LINK, 1);
  EXPECT_EQ(0, Choice(*editor, CTimeZoneEdit::IDC_LINK).GetSelection());
  Select(*editor, CTimeZoneEdit::IDC_LINK, 5);
  EXPECT_EQ(5, Choice(*editor, CTimeZoneEdit::IDC_LINK).GetSelection());
  editor->Destroy();
}

TEST_F(TimeZoneEditor, TextFileListsTheTableWithoutTheUntakenForm) {
  CTimeZoneEdit* editor = Open();
  // This level stays in the form, because the listing is made from the table as last taken; the
  // text below therefore still has Level:002.
  Choice(*editor, CTimeZoneEdit::IDC_LEVEL).SetSelection(40);
  // Queues the answer to the file dialog, so it has to come before the click that opens the
  // dialog.
  m_chosenPaths.push_back(wxString::FromUTF8(File("TimeZone.txt")));
  Click(*editor, CTimeZoneEdit::IDC_EXPORT);
  ASSERT_EQ(1u, m_choices.size());
  EXPECT_EQ("TimeZone.txt", m_choices[0].defaultName);
  const std::string text = ReadFileBytes(File("TimeZone.txt"));
  // The listing begins with zone 1, not zone 0. Link is the raw byte with the holiday bit in it,
  // 128 + 3 = 131, and the first two rows are Sunday and Monday.
  EXPECT_EQ(0u, text.find("TimeZone:01 - Link:131  Level:002\r\n00:00 - 00:00\r\n08:30 - 17:45\r\n"));
  EXPECT_TRUE(m_messages.Texts().empty());
  editor->Destroy();
}

TEST_F(TimeZoneEditor, SaveAsWritesTheFileNotTheStore) {
  CTimeZoneEdit* editor = Open();
  Choice(*editor, CTimeZoneEdit::IDC_LEVEL).SetSelection(33);
  m_chosenPaths.push_back(wxString::FromUTF8(m_data + "Copy.zon"));
  // Unlike the text listing, Save as takes the form first: the copy has level 33 while the store
  // keeps 2. The new file also becomes the editor's current one.
  Click(*editor, CTimeZoneEdit::IDC_SAVE_AS);
  EXPECT_EQ(wxString::FromUTF8(m_data + "Copy.zon"), editor->ZoneFilePath());
  TimeZoneTable copy{};
  TextFormError error;
  ASSERT_TRUE(LoadTimeZoneDatabase(wxString::FromUTF8(m_data + "Copy.zon"), copy, error)) << error.Describe();
  EXPECT_EQ(33, copy[1].level);
  EXPECT_EQ(2, StoredZone(1).level);
  editor->Destroy();
}

TEST_F(TimeZoneEditor, ChosenZoneFileReplacesTheTableAndAForeignFileIsKept) {
  TimeZoneTable other{};
  other[1].level = 50;
  TextFormError error;
  ASSERT_TRUE(SaveTimeZoneDatabase(other, wxString::FromUTF8(m_data + "Other.zon"), error));
  const std::string foreign(100, 'z');
  WriteFileBytes(m_data + "Foreign.zon", foreign);
  CTimeZoneEdit* editor = Open();
  wxChoice& files = Choice(*editor, CTimeZoneEdit::IDC_ZONE_FILE);
  // Default.zon, which holds the store's own table, is listed beside the two files written above.
  ASSERT_EQ(3u, files.GetCount());
  EXPECT_EQ("Default.zon", files.GetStringSelection());
  Select(*editor, CTimeZoneEdit::IDC_ZONE_FILE, files.FindString("Other.zon"));
  EXPECT_EQ(50, editor->Zones()[1].level);
  EXPECT_EQ("50", Choice(*editor, CTimeZoneEdit::IDC_LEVEL).GetStringSelection());
  EXPECT_EQ(2, StoredZone(1).level);  // reaches the store only by Save or Download

  // A file that cannot be loaded leaves an all-zero table, not the one from Other.zon that was on
  // show before, and the file itself keeps its bytes.
  Select(*editor, CTimeZoneEdit::IDC_ZONE_FILE, files.FindString("Foreign.zon"));
  ASSERT_EQ(1u, m_messages.Texts().size());
  EXPECT_NE(std::string::npos, m_messages.Texts()[0].find("not a zone database file"));
  const TimeZoneTable none{};
  // TimeZoneTable is an array type, so sizeof gives the size of the whole table and every zone is
  // compared.
  EXPECT_EQ(0, std::memcmp(none, editor->Zones(), sizeof none));
  EXPECT_EQ(foreign, ReadFileBytes(m_data + "Foreign.zon"));
  editor->Destroy();
}

TEST_F(TimeZoneEditor, ZoneFilesOfAnyLetterCaseAreListedInAlphabeticalOrder) {
  TimeZoneTable night{};
  night[1].level = 33;
  TextFormError error;
  ASSERT_TRUE(SaveTimeZoneDatabase(night, wxString::FromUTF8(m_data + "NIGHT.ZON"), error));
  // The list goes by the ending in any letter case and not by content: the empty a.Zon is listed,
  // while Default.zone and Notes.txt are not.
  for (const char* name : {"a.Zon", "Notes.txt", "Default.zone"}) WriteFileBytes(m_data + name, "");
  CTimeZoneEdit* editor = Open();
  wxChoice& files = Choice(*editor, CTimeZoneEdit::IDC_ZONE_FILE);
  ASSERT_EQ(3u, files.GetCount());
  // The order ignores letter case; by plain character codes a.Zon would come last, after the names
  // in capitals.
  EXPECT_EQ("a.Zon", files.GetString(0));
  EXPECT_EQ("Default.zon", files.GetString(1));
  EXPECT_EQ("NIGHT.ZON", files.GetString(2));
  EXPECT_EQ("Default.zon", files.GetStringSelection());
  Select(*editor, CTimeZoneEdit::IDC_ZONE_FILE, 2);
  EXPECT_EQ(wxString::FromUTF8(m_data + "NIGHT.ZON"), editor->ZoneFilePath());
  EXPECT_EQ(33, editor->Zones()[1].level);
  EXPECT_TRUE(m_messages.Texts().empty());
  editor->Destroy();
}

TEST_F(TimeZoneEditor, OperatorBelowTheToolLevelCannotSaveExportOrDownload) {
  CTimeZoneEdit* editor = Open(false);
  for (int id : {CTimeZoneEdit::IDC_SAVE, CTimeZoneEdit::IDC_SAVE_AS, CTimeZoneEdit::IDC_EXPORT,
                 CTimeZoneEdit::IDC_DOWNLOAD})
    EXPECT_FALSE(editor->FindWindow(id)->IsEnabled()) << id;
  // Choosing another file only changes what is shown, so it stays open to an operator who may not
  // write.
  EXPECT_TRUE(Choice(*editor, CTimeZoneEdit::IDC_ZONE_FILE).IsEnabled());
  editor->Destroy();
}

TEST_F(TimeZoneEditor, ControllerWithoutZonesIsRefusedBeforeAnythingIsStored) {
  ServerLinkState state;
  CJsonClient link(state);  // never connected: nothing may be sent
  AccessToolContext context = Context();
  context.link = &link;
  // Only node 3 of area 0 is of family 9, the one without zones, so the refusal depends on the
  // node picked below. The editor is built by hand here because the context needs this function
  // and the link.
  context.controllerFamily = [](int area, int node) { return area == 0 && node == 3 ? uint8_t(9) : uint8_t(0); };
  auto* editor = new CTimeZoneEdit(context);
  Choice(*editor, CTimeZoneEdit::IDC_LEVEL).SetSelection(40);
  // Position 2 is node 3, as the list starts at node 1.
  Choice(*editor, CTimeZoneEdit::IDC_NODE).SetSelection(2);
  BeepRecorder beeps;
  Click(*editor, CTimeZoneEdit::IDC_DOWNLOAD);
  EXPECT_EQ(std::vector<std::string>{"The Controller cann't support Time Zone Function !"}, m_messages.Texts());
  EXPECT_TRUE(beeps.Sounds().empty());
  EXPECT_EQ(2, StoredZone(1).level);
  // The family is checked before the form is taken, so level 40 reaches neither the table nor the
  // store.
  EXPECT_EQ(2, editor->Zones()[1].level) << "a refused download leaves the form out of the table";
  EXPECT_FALSE(link.IsConnected());
  editor->Destroy();
}

TEST_F(TimeZoneEditor, UnreadableTableIsToldOnceAndShownEmpty) {
  // Spoils the file behind the store after SetUp has written it and before the editor reads it.
  WriteFileBytes(m_data + "Default.zon", std::string(10, 'z'));
  CTimeZoneEdit* editor = Open();
  EXPECT_EQ(1u, m_messages.Texts().size());
  const TimeZoneTable none{};
  EXPECT_EQ(0, std::memcmp(none, editor->Zones(), sizeof none));
  editor->Destroy();
}

TEST_F(TimeZoneEditor, ListedZoneFilesOpenInTheStartFolderAfterSaveAsElsewhere) {
  TimeZoneTable other{};
  other[1].level = 50;
  TextFormError error;
  ASSERT_TRUE(SaveTimeZoneDatabase(other, wxString::FromUTF8(m_data + "Other.zon"), error));
  // A folder apart from the start folder, so that the two possible places for Other.zon can be
  // told apart.
  const std::string elsewhere = File("elsewhere/");
  ASSERT_TRUE(wxFileName::Mkdir(wxString::FromUTF8(elsewhere), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
  CTimeZoneEdit* editor = Open();
  m_chosenPaths.push_back(wxString::FromUTF8(elsewhere + "Copy.zon"));
  Click(*editor, CTimeZoneEdit::IDC_SAVE_AS);
  wxChoice& files = Choice(*editor, CTimeZoneEdit::IDC_ZONE_FILE);
  // The current file now lies elsewhere, yet a listed name must still be looked up in the start
  // folder, where the list was made.
  Select(*editor, CTimeZoneEdit::IDC_ZONE_FILE, files.FindString("Other.zon"));
  EXPECT_EQ(wxString::FromUTF8(m_data + "Other.zon"), editor->ZoneFilePath());
  EXPECT_EQ(50, editor->Zones()[1].level);
  EXPECT_FALSE(wxFileExists(wxString::FromUTF8(elsewhere + "Other.zon")));
  EXPECT_TRUE(m_messages.Texts().empty());
  editor->Destroy();
}

TEST_F(TimeZoneEditor, ExitAndEscapeAskTheMainWindowToClose) {
  CTimeZoneEdit* editor = Open();
  Click(*editor, wxID_CANCEL);
  // The key event is built by hand and given straight to the editor, so no keyboard focus is
  // needed on the display.
  wxKeyEvent escape(wxEVT_CHAR_HOOK);
  escape.m_keyCode = WXK_ESCAPE;
  editor->GetEventHandler()->ProcessEvent(escape);
  // The close requests may still be waiting in the event queue, so it is emptied before they are
  // counted: one from the Exit button and one from Escape.
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(2, ClosesReceived());
  EXPECT_EQ(2, m_closeCode);
  editor->Destroy();
}

}  // namespace
}  // namespace vigil::test
