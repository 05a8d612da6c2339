// The reader card data dialog and the field-group dialog on a private X display, the
// first against the stand-in: what they show, the range rules of each kind, the
// controller information they ask for, and the editor's card data command through the
// dialog into a reader.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <functional>

#include "../../widgets/gui_test_support.h"
#include "access/readercard/ui/card_data_window_command.h"
#include "access/readercard/ui/field_group_dialog.h"
#include "access/readercard/ui/reader_card_data_dialog.h"
#include "beep_recorder.h"
#include "card_data_dialog_steps.h"
#include "reader_card_fixture.h"

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::CountColours;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

// The event is processed within this call, not queued, so the dialog has already accepted or
// refused by the time it returns. Tests rely on that when they ask IsModal on the next line.
void ClickButton(wxDialog& dialog, int id) {
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(dialog.FindWindow(id));
  dialog.GetEventHandler()->ProcessEvent(click);
}

// Needs an id that names a control of type T inside the dialog, since the cast yields null for a
// missing or differently typed one and the result is dereferenced at once.
template <typename T>
T& Find(wxWindow& dialog, int id) {
  return *wxDynamicCast(dialog.FindWindow(id), T);
}

void ChooseKind(wxDialog& dialog, int kind) { ChooseCardDataKind(dialog, kind); }

class CardDataDialogTest : public ReaderCardFixture {
 protected:
  // Shows the dialog modally and runs `steps` inside its loop; the dialog's result.
  int Run(ReaderCardDataValues& values, std::function<void(C408HRDWR&)> steps) {
    C408HRDWR dialog(nullptr, *link, *table, values);
    // Queued before ShowModal, because that call blocks: the steps run once the modal loop handles
    // pending events. They must end the dialog, or ShowModal never returns. Capturing the dialog
    // by reference works since it outlives its own loop.
    dialog.CallAfter([&dialog, steps] { steps(dialog); });
    return dialog.ShowModal();
  }
  static void SetRange(wxDialog& dialog, int start, int end) {
    Find<wxTextCtrl>(dialog, C408HRDWR::IDC_START).SetValue(wxString::Format("%d", start));
    Find<wxTextCtrl>(dialog, C408HRDWR::IDC_END).SetValue(wxString::Format("%d", end));
  }
};

// Opens with preset values and checks each control against them, then switches kinds while the
// dialog is open to see the reader list follow.
TEST_F(CardDataDialogTest, ShowsTheControllerAndKindAndSavesScreenshot) {
  // Must be stored before the dialog is built, as the area list shows the index and this name
  // together, here as 00:Lobby.
  StoreU16Field(table->area[0].AreaName, "Lobby");
  ReaderCardDataValues values;
  values.start = 5;
  values.end = 40;
  values.kind = 2;
  const int result = Run(values, [](C408HRDWR& dialog) {
    EXPECT_EQ("00:Lobby", Find<wxChoice>(dialog, C408HRDWR::IDC_AREA).GetStringSelection());
    EXPECT_EQ(16u, Find<wxChoice>(dialog, C408HRDWR::IDC_AREA).GetCount());
    EXPECT_EQ("001", Find<wxListBox>(dialog, C408HRDWR::IDC_NODE).GetStringSelection());
    EXPECT_EQ(254u, Find<wxListBox>(dialog, C408HRDWR::IDC_NODE).GetCount());
    EXPECT_EQ("01", Find<wxListBox>(dialog, C408HRDWR::IDC_READER).GetStringSelection());
    EXPECT_TRUE(Find<wxRadioButton>(dialog, C408HRDWR::IDC_READ).GetValue());
    EXPECT_TRUE(Find<wxRadioButton>(dialog, C408HRDWR::IDC_KIND0 + 2).GetValue());
    EXPECT_EQ("40", Find<wxTextCtrl>(dialog, C408HRDWR::IDC_END).GetValue());
    EXPECT_TRUE(Find<wxListBox>(dialog, C408HRDWR::IDC_READER).IsEnabled());
    // Kind 9 turns the reader list off and kind 7 turns it on again, so the state has to be
    // updated on each choice and not just when the dialog opens. Choosing 9 also clears the preset
    // kind 2, as the buttons form one group.
    ChooseKind(dialog, 9);
    EXPECT_FALSE(Find<wxListBox>(dialog, C408HRDWR::IDC_READER).IsEnabled());
    EXPECT_FALSE(Find<wxRadioButton>(dialog, C408HRDWR::IDC_KIND0 + 2).GetValue());
    ChooseKind(dialog, 7);
    EXPECT_TRUE(Find<wxListBox>(dialog, C408HRDWR::IDC_READER).IsEnabled());
    // The picture is taken only after the window has painted; a capture made earlier could hold an
    // empty window, which the colour count below would reject.
    EXPECT_TRUE(WaitForPaint({&dialog}));
    const wxBitmap picture = CaptureWindow(&dialog);
    SaveScreenshot(picture, "readercard-card-data-dialog");
    EXPECT_GT(CountColours(picture), 4u);
    ClickButton(dialog, wxID_CANCEL);
  });
  EXPECT_EQ(wxID_CANCEL, result);
}

struct RangeCase {
  int kind, start, end;
  bool accepted;
  const char* suffix;  // after string 10014 when refused
};

// The limit in the message is exclusive: with MAX:375, kind 0 accepts an end of 374 and refuses
// 375. An end below its start, such as 9 to 8 for kind 4, is refused too, but with the plain
// message and no suffix.
TEST_F(CardDataDialogTest, EachKindKeepsItsRangeRule) {
  const RangeCase cases[] = {
      {0, 0, 374, true, ""},     {0, 0, 375, false, "(MAX:375)"},  {1, 10, 385, false, "(MAX:375)"},
      {2, 0, 999, true, ""},     {3, 0, 1000, false, "(MAX:1000)"}, {4, 9, 8, false, ""},
      {6, 0, 20000, true, ""},   {9, 12, 11, false, ""},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " end " + std::to_string(c.end));
    // The prompts outlive one dialog, so they are emptied for each case; otherwise texts[0] could
    // be the message of an earlier refusal.
    prompts.texts.clear();
    ReaderCardDataValues values;
    const int result = Run(values, [&c](C408HRDWR& dialog) {
      ChooseKind(dialog, c.kind);
      SetRange(dialog, c.start, c.end);
      ClickButton(dialog, wxID_OK);
      // A refused OK leaves the dialog open, and it has to be cancelled here for Run to return.
      // That is also why a refused case is expected to end with wxID_CANCEL.
      if (dialog.IsModal()) ClickButton(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(c.accepted ? wxID_OK : wxID_CANCEL, result);
    // Only an accepted OK is checked for stored values; a refused one is judged by its first
    // message.
    if (c.accepted) {
      EXPECT_EQ(c.kind, values.kind);
      EXPECT_EQ(c.end, values.end);
    } else {
      ASSERT_FALSE(prompts.texts.empty());
      EXPECT_EQ(std::string("輸入資料超出範圍或不可為空白") + c.suffix, prompts.texts[0]);
    }
  }
  // The accepted kinds 0 and 2 asked the controller for its information; kind 6 and
  // the refused ranges asked nothing.
  EXPECT_EQ((std::vector<std::string>{"0:0112", "0:0112"}), FramesTo(1));
}

// An address the number fields cannot hold keeps the dialog open with the toolkit's own
// message: its text and its warning icon.
TEST_F(CardDataDialogTest, AnAddressOutsideTheFieldsKeepsTheDialogOpenWithTheToolkitsWarning) {
  // One address above the field's limit, one that is not a number and one below zero. Each case
  // spoils a single field and leaves the other valid or, for x, puts the bad text in the end
  // field.
  const struct {
    const char* start;
    const char* end;
  } cases[] = {{"50000", "3"}, {"0", "x"}, {"-1", "3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " to " + c.end);
    prompts.texts.clear();
    prompts.styles.clear();
    ReaderCardDataValues values;
    bool stayed = false;
    const int result = Run(values, [&](C408HRDWR& dialog) {
      ChooseKind(dialog, 4);
      Find<wxTextCtrl>(dialog, C408HRDWR::IDC_START).SetValue(c.start);
      Find<wxTextCtrl>(dialog, C408HRDWR::IDC_END).SetValue(c.end);
      ClickButton(dialog, wxID_OK);
      // Taken between OK and Cancel, as this is the only moment that tells a refused OK from a
      // dialog that closed; the final result alone would not show it.
      stayed = dialog.IsModal();
      if (stayed) ClickButton(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(wxID_CANCEL, result);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(std::vector<std::string>{"Please enter an integer between 0 and 49999."}, prompts.texts);
    EXPECT_EQ(std::vector<unsigned>{MB_OK | MB_ICONWARNING}, prompts.styles);
  }
}

// Tries reading and writing with no reader selected. A read is refused for each kind tried, while
// a write goes through for kinds 0, 4 and 9 and reports kNoReader as its reader.
TEST_F(CardDataDialogTest, ReadingWithoutAReaderIsRefusedWritingOnlyForKinds2And3) {
  for (int kind : {0, 4, 9}) {
    for (bool read : {true, false}) {
      SCOPED_TRACE("kind " + std::to_string(kind) + (read ? " read" : " write"));
      prompts.texts.clear();
      ReaderCardDataValues values;
      const int result = Run(values, [&](C408HRDWR& dialog) {
        ChooseKind(dialog, kind);
        SetRange(dialog, 0, 3);
        Find<wxRadioButton>(dialog, read ? C408HRDWR::IDC_READ : C408HRDWR::IDC_WRITE).SetValue(true);
        // Clears the preselected first reader. This comes after ChooseKind, which may enable or
        // disable the list, and before OK, which looks at the selection.
        Find<wxListBox>(dialog, C408HRDWR::IDC_READER).SetSelection(wxNOT_FOUND);
        ClickButton(dialog, wxID_OK);
        if (dialog.IsModal()) ClickButton(dialog, wxID_CANCEL);
      });
      EXPECT_EQ(read ? wxID_CANCEL : wxID_OK, result);
      if (read) {
        EXPECT_EQ(std::vector<std::string>{"請指定單一408H站號"}, prompts.texts);
      } else {
        EXPECT_EQ(C408HRDWR::kNoReader, values.reader);
      }
    }
  }
  // Kind 3 is the opposite case: the same write without a reader is refused, with the same message
  // a read gets.
  prompts.texts.clear();
  ReaderCardDataValues values;
  EXPECT_EQ(wxID_CANCEL, Run(values, [](C408HRDWR& dialog) {
              ChooseKind(dialog, 3);
              SetRange(dialog, 0, 3);
              Find<wxRadioButton>(dialog, C408HRDWR::IDC_WRITE).SetValue(true);
              Find<wxListBox>(dialog, C408HRDWR::IDC_READER).SetSelection(wxNOT_FOUND);
              ClickButton(dialog, wxID_OK);
              if (dialog.IsModal()) ClickButton(dialog, wxID_CANCEL);
            }));
  EXPECT_EQ(std::vector<std::string>{"請指定單一408H站號"}, prompts.texts);
}

TEST_F(CardDataDialogTest, OkReadsTheVersionOfAFamily22Controller) {
  ReaderCardDataValues values;
  const int result = Run(values, [](C408HRDWR& dialog) {
    ChooseKind(dialog, 7);
    // List rows count from 0 and nodes from 1, so row 6 is node 7; in the same way row 2 of the
    // reader list is reader 3. The expectations below use the numbers, not the rows.
    Find<wxListBox>(dialog, C408HRDWR::IDC_NODE).SetSelection(6);  // node 7
    Find<wxListBox>(dialog, C408HRDWR::IDC_READER).SetSelection(2);
    ClickButton(dialog, wxID_OK);
  });
  EXPECT_EQ(wxID_OK, result);
  EXPECT_EQ(7, values.node);
  EXPECT_EQ(3, values.reader);
  EXPECT_EQ(0x80, values.version);  // the stand-in's firmware byte
  // Node 7 gets command byte 24 after its node byte, where node 1 of family 3 is asked with 12 in
  // the range test. One frame also shows that the query was not repeated.
  EXPECT_EQ(std::vector<std::string>{"0:0724"}, FramesTo(7));
}

// A reply that ends before the version byte is a failed try: the box, and after Cancel
// the version keeps its value.
TEST_F(CardDataDialogTest, AReplyWithoutTheVersionIsAFailedTry) {
  ASSERT_EQ("OK", sim->Control("REPLY A0020703").substr(0, 2));
  ReaderCardDataValues values;
  // A starting value unlike the 0x80 a good reply brings, so an untouched version can be told from
  // one that was read.
  values.version = 9;
  EXPECT_EQ(wxID_OK, Run(values, [](C408HRDWR& dialog) {
              ChooseKind(dialog, 7);
              Find<wxListBox>(dialog, C408HRDWR::IDC_NODE).SetSelection(6);  // node 7
              Find<wxListBox>(dialog, C408HRDWR::IDC_READER).SetSelection(2);
              ClickButton(dialog, wxID_OK);
            }));
  ASSERT_EQ(1u, prompts.texts.size());
  EXPECT_NE(std::string::npos, prompts.texts[0].find(" Controller(00)-(007)"));
  EXPECT_EQ(9, values.version);
}

// Silence from the controller does not block the operator: one box names area 00 and node 001, the
// dialog still ends with wxID_OK and the version stays at 9.
TEST_F(CardDataDialogTest, AControllerThatDoesNotAnswerAsksAndStillEndsWithOk) {
  ASSERT_EQ("OK", sim->Control("SILENT 0 1 1").substr(0, 2));
  ReaderCardDataValues values;
  values.version = 9;
  // The steps have no Cancel to fall back on, so they count on OK closing the dialog even though
  // the query fails.
  EXPECT_EQ(wxID_OK, Run(values, [](C408HRDWR& dialog) {
              ChooseKind(dialog, 0);
              SetRange(dialog, 0, 3);
              ClickButton(dialog, wxID_OK);
            }));
  ASSERT_EQ(1u, prompts.texts.size());
  EXPECT_NE(std::string::npos, prompts.texts[0].find(" Controller(00)-(001)"));
  EXPECT_EQ(9, values.version);
}

TEST_F(CardDataDialogTest, TheCommandWritesTheChosenRangeIntoTheReader) {
  WriteUsers(5);
  // Chosen to differ from what is entered below (1, 4 and kind 1), so the later checks prove that
  // the command wrote the dialog's choices back.
  int start = 0, end = 300, kind = -1;
  // The command creates its dialog itself, so the test has no pointer to it. This call is queued
  // first, runs inside the modal loop and looks for the dialog among the top-level windows.
  wxTheApp->CallAfter([] {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* dialog = wxDynamicCast(w, C408HRDWR);
      if (!dialog) continue;
      ChooseKind(*dialog, 1);
      Find<wxRadioButton>(*dialog, C408HRDWR::IDC_WRITE).SetValue(true);
      // Row 3 is reader 4, the reader whose memory is read back at the end.
      Find<wxListBox>(*dialog, C408HRDWR::IDC_READER).SetSelection(3);
      Find<wxTextCtrl>(*dialog, C408HRDWR::IDC_START).SetValue("1");
      Find<wxTextCtrl>(*dialog, C408HRDWR::IDC_END).SetValue("4");
      ClickButton(*dialog, wxID_OK);
    }
  });
  std::vector<uint32_t> listed;
  BeepRecorder beeps;
  // The callback collects the address of each user transferred, which must be 1 to 4 in ascending
  // order, both ends included.
  EXPECT_TRUE(RunCardDataWindowCommand(nullptr, Context(), 50000, 0, start, end, kind,
                                       [&](uint32_t a, const UserRecord&, int) { listed.push_back(a); }));
  EXPECT_EQ(1, start);
  EXPECT_EQ(4, end);
  EXPECT_EQ(1, kind);
  EXPECT_EQ((std::vector<uint32_t>{1, 2, 3, 4}), listed);
  EXPECT_EQ(beeps.Sounds(), std::vector<std::string>{"Beep(5000, 500)"}) << "the transfer's end";
  // Reads the result from the reader instead of trusting the command's return value. Entries are
  // five bytes long from address 128, so user 4 starts at 128 + 4 * 5 = 148, and the first two
  // bytes hold tag0, high byte first.
  const std::vector<uint8_t> entry = ReaderMemory(0, 1, 4, CardEntryAddress(4), 2);
  EXPECT_EQ(User(4).tag0, entry[0] << 8 | entry[1]);
}

// Needs no controller or fixture: the dialog works on the values alone, and they are checked after
// ShowModal returns.
TEST(FieldGroupDialogTest, TakesTheRangeAndTheTickedGroupsAndSavesScreenshot) {
  FieldGroupValues values;
  values.start = 30;
  values.end = 40;
  values.copyPlate = true;  // the boxes start clear whatever the editor held
  CCardPara dialog(nullptr, values, wxString::FromUTF8("連續設定卡片"));
  dialog.CallAfter([&dialog] {
    for (int id : {1157, 1153, 1154, 1155, 1156, 1158, 1159, 1160, 1162, 1164, 1165}) {
      EXPECT_FALSE(Find<wxCheckBox>(dialog, id).GetValue()) << id;
    }
    EXPECT_EQ("30", Find<wxTextCtrl>(dialog, CCardPara::IDC_START).GetValue());
    // Puts the end below the start of 30, so OK has to raise it to 30.
    Find<wxTextCtrl>(dialog, CCardPara::IDC_END).SetValue("12");
    Find<wxCheckBox>(dialog, 1160).SetValue(true);
    Find<wxCheckBox>(dialog, 1165).SetValue(true);
    EXPECT_TRUE(WaitForPaint({&dialog}));
    const wxBitmap picture = CaptureWindow(&dialog);
    SaveScreenshot(picture, "readercard-field-group-dialog");
    EXPECT_GT(CountColours(picture), 4u);
    ClickButton(dialog, wxID_OK);
  });
  EXPECT_EQ(wxID_OK, dialog.ShowModal());
  EXPECT_EQ(30, values.start);
  EXPECT_EQ(30, values.end);  // an end below the start: a range of one user
  EXPECT_TRUE(values.copyTimeZone);
  EXPECT_TRUE(values.copyContact);
  // This flag went in as true and its box stayed clear, so OK must write unticked boxes back as
  // false and not merely set the ticked ones.
  EXPECT_FALSE(values.copyPlate);
  EXPECT_FALSE(values.copyAccess);
}

}  // namespace
}  // namespace vigil::test
