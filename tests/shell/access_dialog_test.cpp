// The operation access dialog on a private X display: the levels it shows and saves,
// the mail account it edits, the port check, save as, and a table file that cannot be
// written.
#include "shell/login/ui/access_dialog.h"
#include "file_chooser_typing.h"
#include "gui_test_support.h"
#include "platform/utf16_field.h"
#include "shell_fixture.h"
#include "widgets/icon_resources.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

namespace vigil {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::CountColours;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

// Fixture that runs the real dialog against level bytes and mail records held in memory. Only the
// table file reaches the disk, in the data folder of the test.
class AccessDialog : public test::ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    // The default table with a distinct value in every byte the dialog does not show.
    for (size_t i = 0; i < kAccessTableSize; ++i)
      m_levels[i] = (i % 4 == 3 || i > 40) ? uint8_t(i) : kDefault[i % 4];
    ResetMailAccount(m_account);
    StoreU16Field(m_account.HostName, "relay.example.test");
    StoreU16Field(m_account.Mailto, "guard@example.test");
    m_account.dwOptions = 0x1000;
    // The stored host name differs from the one in m_account, so a test can tell which of the two
    // records the dialog shows.
    ResetMailAccount(m_stored);
    StoreU16Field(m_stored.HostName, "stored.example.test");
  }

  std::string TablePath() const { return Data("Default.acc"); }

  // Shows the dialog modally and runs `steps` inside its loop; the dialog's result.
  int Run(std::function<void(CAccess&)> steps, std::function<wxString(wxWindow*)> chooser = {},
          const std::string& tablePath = std::string()) {
    // The hooks stand in for the mail account storage: reading hands out m_stored, writing keeps
    // the record and counts the call.
    AccessDialogHooks hooks;
    hooks.readMailAccount = [this](MailAccountRecord& rec) { rec = m_stored; };
    hooks.writeMailAccount = [this](const MailAccountRecord& rec) {
      m_written = rec;
      ++m_writes;
    };
    hooks.chooseSaveAsPath = std::move(chooser);
    CAccess dialog(nullptr, m_levels, m_account,
                   wxString::FromUTF8(tablePath.empty() ? TablePath() : tablePath), false, hooks);
    // CallAfter queues the steps, and they run once ShowModal has started its event loop. They
    // must end in EndModal or in a click that closes the dialog, or ShowModal does not return.
    dialog.CallAfter([&dialog, steps] { steps(dialog); });
    return dialog.ShowModal();
  }

  // ProcessEvent runs the handler before it returns, so the caller can check the outcome, such as
  // IsModal, on the next line.
  static void Click(wxWindow& dialog, int id) {
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
  }
  // The id must belong to a choice control of the dialog, because the cast result is dereferenced
  // directly.
  static wxChoice& Combo(wxWindow& dialog, int id) {
    return *wxDynamicCast(dialog.FindWindow(id), wxChoice);
  }
  static wxTextCtrl& Text(wxWindow& dialog, int id) {
    return *wxDynamicCast(dialog.FindWindow(id), wxTextCtrl);
  }

  static constexpr uint8_t kDefault[4] = {0x00, 0x0A, 0x14, 0x3F};
  uint8_t m_levels[kAccessTableSize] = {};
  // The dialog edits this record in place, as it does m_levels; m_written is the copy that went to
  // storage.
  MailAccountRecord m_account;
  MailAccountRecord m_stored;
  MailAccountRecord m_written{};
  int m_writes = 0;
};

TEST_F(AccessDialog, ShowsTheLevelsAndTheStoredAccount) {
  Run([](CAccess& dialog) {
    for (const AccessRowSpec& row : kAccessRows) {
      const char* expected[3] = {"00", "10", "20"};
      for (size_t column = 0; column < 3; ++column) {
        wxWindow* window =
            row.comboId[column] == kNoAccessCell ? nullptr : dialog.FindWindow(row.comboId[column]);
        if (!window) continue;
        EXPECT_EQ(Combo(dialog, row.comboId[column]).GetStringSelection(), expected[column])
            << row.comboId[column];
        // One entry for each level from 0 to 63, so a selection index is the level itself.
        EXPECT_EQ(Combo(dialog, row.comboId[column]).GetCount(), 64u);
      }
    }
    // Above the columns, in order: view, edit and tools.
    std::vector<wxImage> columnIcons;
    // Children are listed in the order they were created, so the three pictures come out in column
    // order.
    for (wxWindow* child : dialog.GetChildren())
      if (auto* picture = wxDynamicCast(child, wxStaticBitmap)) columnIcons.push_back(picture->GetBitmap().ConvertToImage());
    ASSERT_EQ(columnIcons.size(), 3u);
    const int icons[3] = {1079, 1077, 1080};
    for (size_t column = 0; column < 3; ++column) {
      const wxBitmapBundle file = widgets::LoadIconResource(wxString::Format("%d", icons[column]), wxSize(32, 32));
      ASSERT_TRUE(file.IsOk()) << icons[column];
      const wxImage expected = file.GetBitmap(wxSize(32, 32)).ConvertToImage();
      const wxImage& shown = columnIcons[column];
      // The sizes are compared first, so the comparison of 32 * 32 * 3 = 3072 RGB bytes stays
      // inside both images.
      EXPECT_TRUE(shown.GetSize() == expected.GetSize() &&
                  std::memcmp(shown.GetData(), expected.GetData(), size_t(32 * 32 * 3)) == 0)
          << "column " << column << " does not show icon " << icons[column];
    }
    // The account was read again from storage when the dialog opened.
    EXPECT_EQ(Text(dialog, CAccess::IDC_MAIL_SERVER).GetValue(), "stored.example.test");
    EXPECT_EQ(Text(dialog, CAccess::IDC_MAIL_PORT).GetValue(), "25");
    ASSERT_TRUE(WaitForPaint({&dialog}));
    const wxBitmap picture = CaptureWindow(&dialog);
    SaveScreenshot(picture, "shell-access-dialog");
    // A window that was captured blank would have far fewer colours.
    EXPECT_GT(CountColours(picture), 8u);
    dialog.EndModal(wxID_CANCEL);
  });
  EXPECT_EQ(m_writes, 0);
  EXPECT_FALSE(std::filesystem::exists(TablePath()));
}

TEST_F(AccessDialog, SaveWritesTheChangedByteAndTheAccount) {
  // This copy becomes the expected table: one byte is patched below, and the rest must come
  // through the save unchanged.
  uint8_t before[kAccessTableSize];
  std::memcpy(before, m_levels, sizeof before);
  const int result = Run([](CAccess& dialog) {
    Combo(dialog, 1230).SetSelection(63);  // reports, edit
    Text(dialog, CAccess::IDC_MAIL_SERVER).SetValue("smtp.example.test");
    Text(dialog, CAccess::IDC_MAIL_PORT).SetValue("587");
    Text(dialog, CAccess::IDC_MAIL_PASSWORD).SetValue("pw");
    // The longest text the record's field of 60 units can hold with its terminator.
    Text(dialog, CAccess::IDC_MAIL_CC_TO).SetValue(wxString(59, 'c'));
    wxDynamicCast(dialog.FindWindow(CAccess::IDC_MAIL_AUTH), wxCheckBox)->SetValue(false);
    Click(dialog, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  // Box 1230 is row 9, column 1, so its byte is 9 * 4 + 1 = 37; 0x3F is level 63.
  std::memcpy(before + 37, "\x3F", 1);
  EXPECT_EQ(0, std::memcmp(m_levels, before, sizeof before));
  EXPECT_EQ(test::ReadFileBytes(TablePath()),
            std::string(reinterpret_cast<const char*>(before), sizeof before));
  ASSERT_EQ(m_writes, 1);
  EXPECT_EQ(LoadU16Field(m_written.HostName), "smtp.example.test");
  EXPECT_EQ(LoadU16Field(m_written.Password), "pw");
  EXPECT_EQ(LoadU16Field(m_written.Ccto), wxString(59, 'c'));
  EXPECT_EQ(m_written.nHostPort, 587);
  EXPECT_EQ(m_written.bAuth, 0);
  // A save also updates the caller's record, not just the stored one.
  EXPECT_EQ(LoadU16Field(m_account.HostName), "smtp.example.test");
}

// The mail text fields take 100 characters and the password 20; the stored record keeps
// as many as its fields hold (59, the password all 20).
TEST_F(AccessDialog, MailFieldsTakeAHundredCharactersAndTheRecordWhatItsFieldsHold) {
  const struct {
    int id;
    size_t taken;
  } fields[] = {{CAccess::IDC_MAIL_SERVER, 100}, {CAccess::IDC_MAIL_USER, 100},
                {CAccess::IDC_MAIL_FROM, 100},   {CAccess::IDC_MAIL_SEND_TO, 100},
                {CAccess::IDC_MAIL_CC_TO, 100},  {CAccess::IDC_MAIL_PASSWORD, 20}};
  const int result = Run([&fields](CAccess& dialog) {
    for (const auto& field : fields) {
      // A longer text is not taken whole.
      Text(dialog, field.id).SetValue(wxString('m', field.taken + 1));
      // Only the upper bound is checked, so the control may either cut the longer text or refuse
      // it.
      EXPECT_LE(Text(dialog, field.id).GetValue().length(), field.taken) << field.id;
      Text(dialog, field.id).SetValue(wxString('m', field.taken));
      EXPECT_EQ(Text(dialog, field.id).GetValue(), wxString('m', field.taken)) << field.id;
    }
    Click(dialog, wxID_OK);
  });
  EXPECT_EQ(result, wxID_OK);
  ASSERT_EQ(m_writes, 1);
  // The loop variable is a plain pointer that has lost the array size, so the 60 is passed by
  // hand. Of the 100 characters typed, 59 remain.
  for (const char16_t* stored : {m_written.HostName, m_written.UserName, m_written.MailFrom, m_written.Mailto,
                                 m_written.Ccto})
    EXPECT_EQ(LoadU16Field(stored, 60), wxString('m', 59));
  EXPECT_EQ(LoadU16Field(m_written.Password), wxString('m', 20));
}

TEST_F(AccessDialog, PortOutOfRangeOrNoNumberSavesNothingAndKeepsTheDialogOpen) {
  uint8_t before[kAccessTableSize];
  std::memcpy(before, m_levels, sizeof before);
  // A port that is no number is told so; a number outside the range is told the range.
  const std::pair<const char*, const char*> cases[] = {
      {"10000", "Please enter an integer between 20 and 9999."},
      {"19", "Please enter an integer between 20 and 9999."},
      {"x", "Please enter an integer."},
      {"", "Please enter an integer."},
  };
  for (const auto& [port, message] : cases) {
    m_messages.Clear();
    bool stayedOpen = false;
    Run([&stayedOpen, port](CAccess& dialog) {
      // A changed level makes the check after the loop meaningful: had the refused save taken it,
      // m_levels would differ from the copy.
      Combo(dialog, 1212).SetSelection(5);
      Text(dialog, CAccess::IDC_MAIL_PORT).SetValue(port);
      Click(dialog, wxID_OK);
      // Must be read before EndModal, which ends the modal state.
      stayedOpen = dialog.IsModal();
      dialog.EndModal(wxID_CANCEL);
    });
    EXPECT_TRUE(stayedOpen) << port;
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{message}) << port;
  }
  EXPECT_EQ(0, std::memcmp(m_levels, before, sizeof before));
  EXPECT_EQ(m_writes, 0);
  EXPECT_FALSE(std::filesystem::exists(TablePath()));
}

TEST_F(AccessDialog, SaveAsWritesTheChosenFileOnly) {
  const std::string chosen = Data("night.acc");
  bool cancelledStayedOpen = false;
  const int cancelled = Run(
      [&cancelledStayedOpen](CAccess& dialog) {
        Click(dialog, CAccess::IDC_SAVE_AS);
        cancelledStayedOpen = dialog.IsModal();
        dialog.EndModal(wxID_CANCEL);
      },
      [](wxWindow*) { return wxString(); });
  EXPECT_EQ(cancelled, wxID_CANCEL);
  EXPECT_TRUE(cancelledStayedOpen);
  EXPECT_EQ(m_writes, 0);

  const int result = Run(
      [](CAccess& dialog) {
        Combo(dialog, 1232).SetSelection(7);
        // No EndModal follows: a successful save as closes the dialog itself, with wxID_OK.
        Click(dialog, CAccess::IDC_SAVE_AS);
      },
      [&chosen](wxWindow*) { return wxString::FromUTF8(chosen); });
  EXPECT_EQ(result, wxID_OK);
  // Box 1232 is row 10, column 0, so its byte is 10 * 4 + 0 = 40.
  EXPECT_EQ(m_levels[40], 7);
  EXPECT_EQ(test::ReadFileBytes(chosen),
            std::string(reinterpret_cast<const char*>(m_levels), kAccessTableSize));
  EXPECT_FALSE(std::filesystem::exists(TablePath()));
  // Save as stores the mail account too. The count is 1 over both runs, since the cancelled one
  // wrote nothing.
  EXPECT_EQ(m_writes, 1);
}

// The save-as chooser over the toolkit's own file dialog: a name typed without ".acc",
// where that file is, asks before replacing it and names it; a name typed with another
// extension is written as typed.
TEST_F(AccessDialog, SaveAsChooserAsksOfTheFileItWrites) {
  test::WriteFileBytes(Data("night.acc"), std::string(kAccessTableSize, '\0'));
  // The answer is queued first because the replace question comes up while ChooseAccessFile is
  // still running.
  m_messages.QueueAnswer(IDYES);
  {
    test::FileChooserTyping typing({"night"});
    EXPECT_EQ(CAccess::ChooseAccessFile(nullptr), wxString::FromUTF8(Data("night.acc")));
  }
  EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"night.acc already exists.\nDo you want to replace it?"});
  m_messages.Clear();
  {
    test::FileChooserTyping typing({"night.bak"});
    EXPECT_EQ(CAccess::ChooseAccessFile(nullptr), wxString::FromUTF8(Data("night.bak")));
  }
  // No night.bak exists, so nothing is asked, although night.acc is still there.
  EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_F(AccessDialog, TableFileThatCannotBeWrittenIsReportedAndChangesNothing) {
  // The file name is appended directly, so the folder path has to end in a separator.
  const std::string blocked = test::BlockedFolder(m_tmp) + "Default.acc";
  uint8_t before[kAccessTableSize];
  std::memcpy(before, m_levels, sizeof before);
  bool stayedOpen = false;
  Run(
      [&stayedOpen](CAccess& dialog) {
        Combo(dialog, 1212).SetSelection(9);
        Click(dialog, wxID_OK);
        stayedOpen = dialog.IsModal();
        dialog.EndModal(wxID_CANCEL);
      },
      {}, blocked);
  EXPECT_TRUE(stayedOpen);
  // One failed save gives exactly one message.
  ASSERT_EQ(m_messages.Texts().size(), 1u);
  EXPECT_EQ(m_messages.Messages()[0].caption.utf8_string(), blocked);  // the file is named
  // The edited level reaches m_levels only if the file could be written; a failure also keeps the
  // mail account from being stored.
  EXPECT_EQ(0, std::memcmp(m_levels, before, sizeof before));
  EXPECT_EQ(m_writes, 0);
}

}  // namespace
}  // namespace vigil
