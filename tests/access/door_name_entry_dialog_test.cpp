// The entry dialog of one door name on a private X display: what it proposes, the door
// number it refuses, and the fixed area and door of a rename.
#include "access/doorname/door_name_entry_dialog.h"
#include "gui_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <functional>

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::CountColours;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

// Runs the real dialog in its modal loop. The values go in as the proposal and, after OK, come
// back as the result.
class DoorNameEntry : public ::testing::Test {
 protected:
  DoorNameEntry() {
    for (size_t a = 0; a < m_areas.size(); ++a) m_areas[a] = wxString::Format("Area%zu", a);
  }
  // Shows the dialog modally, runs `steps` inside its loop; the dialog's result.
  int Run(DoorNameEntryValues& values, std::function<void(CEditDoorNameToolbar&)> steps) {
    // ShowModal blocks, so the steps are queued first and run once its loop handles pending
    // events. They must end the dialog by an accepted OK or EndModal, or the call never returns.
    CEditDoorNameToolbar dialog(nullptr, m_areas, values);
    dialog.CallAfter([&dialog, steps] { steps(dialog); });
    return dialog.ShowModal();
  }
  static void Ok(wxDialog& dialog) {
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    click.SetEventObject(dialog.FindWindow(wxID_OK));
    dialog.FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(click);
  }
  // The id must belong to a text control of this dialog: the cast gives null otherwise, and the
  // result is dereferenced unchecked.
  static wxTextCtrl& Text(wxDialog& dialog, int id) { return *wxDynamicCast(dialog.FindWindow(id), wxTextCtrl); }
  static wxChoice& Area(wxDialog& dialog) {
    return *wxDynamicCast(dialog.FindWindow(CEditDoorNameToolbar::IDC_AREA), wxChoice);
  }

  AreaNames m_areas;
  MessageRecorder m_messages;
};

TEST_F(DoorNameEntry, ProposesAreaAndDoorAndSavesScreenshot) {
  DoorNameEntryValues values{4, 2, wxString(), false};
  const int result = Run(values, [](CEditDoorNameToolbar& dialog) {
    EXPECT_EQ(4, Area(dialog).GetSelection());
    // An entry is the area in two digits, a colon and its name; its index equals the area number.
    EXPECT_EQ("04:Area4", Area(dialog).GetString(4));
    EXPECT_EQ("2", Text(dialog, CEditDoorNameToolbar::IDC_DOOR).GetValue());
    Text(dialog, CEditDoorNameToolbar::IDC_NAME).SetValue("Loading bay");
    // Differs from the proposed area 4, so the 6 expected below can only come from reading the
    // selection back.
    Area(dialog).SetSelection(6);
    EXPECT_TRUE(WaitForPaint({&dialog}));
    const wxBitmap picture = CaptureWindow(&dialog);
    SaveScreenshot(picture, "access-door-name-entry");
    EXPECT_GT(CountColours(picture), 4u);
    Ok(dialog);
  });
  EXPECT_EQ(wxID_OK, result);
  EXPECT_EQ(6, values.area);
  EXPECT_EQ(2, values.door);
  EXPECT_EQ("Loading bay", values.name);
}

TEST_F(DoorNameEntry, DoorOutsideTheByteRangeKeepsTheDialogOpen) {
  DoorNameEntryValues values{0, 2, wxString(), false};
  const int result = Run(values, [this](CEditDoorNameToolbar& dialog) {
    // One above 255, one below 0 and one that is no number; each must give its own message.
    for (const char* door : {"300", "-1", "x"}) {
      Text(dialog, CEditDoorNameToolbar::IDC_DOOR).SetValue(door);
      Ok(dialog);
      // An accepted OK would have ended the modal state, so this shows the refusal.
      EXPECT_TRUE(dialog.IsModal()) << door;
    }
    EXPECT_EQ(3u, m_messages.Texts().size());
    dialog.EndModal(wxID_CANCEL);
  });
  EXPECT_EQ(wxID_CANCEL, result);
}

TEST_F(DoorNameEntry, NameLongerThanTwentyCharactersKeepsTheDialogOpen) {
  DoorNameEntryValues values{3, 17, "North gate of hall 21", true};  // 21 characters, as stored
  const int result = Run(values, [this](CEditDoorNameToolbar& dialog) {
    // OK without any edit: a stored name of 21 characters is refused like a typed one, and the
    // caller's value stays uncut.
    Ok(dialog);
    EXPECT_TRUE(dialog.IsModal());
    EXPECT_EQ(std::vector<std::string>{"Please enter no more than 20 characters."}, m_messages.Texts());
    dialog.EndModal(wxID_CANCEL);
  });
  EXPECT_EQ(wxID_CANCEL, result);
  EXPECT_EQ("North gate of hall 21", values.name);
}

TEST_F(DoorNameEntry, RenameFixesAreaAndDoor) {
  DoorNameEntryValues values{3, 17, "Server room", true};
  Run(values, [](CEditDoorNameToolbar& dialog) {
    // Area and door say which record is renamed, so only the name may change; a new door number
    // would address another record.
    EXPECT_FALSE(Area(dialog).IsEnabled());
    EXPECT_FALSE(Text(dialog, CEditDoorNameToolbar::IDC_DOOR).IsEnabled());
    EXPECT_EQ("Server room", Text(dialog, CEditDoorNameToolbar::IDC_NAME).GetValue());
    dialog.EndModal(wxID_CANCEL);
  });
}

}  // namespace
}  // namespace vigil::test
