// The pop-up picture table's editor on a private X display: rules added, changed and
// deleted through its form, the event classes each type keeps, fields out of range
// refused with a message, and the table saved by the exit.
#include "gui_test_support.h"
#include "link/floorplan/ui/dlg_pop_tbl.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <memory>

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

class PopTblDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(table->Load(Folder()));
    dialog = new CDlgPopTbl(nullptr, *table);
  }
  void TearDown() override { dialog->Destroy(); }

  wxString Folder() const { return wxString::FromUTF8(dir.Path() + "/"); }
  wxString Cell(long row, int column) const { return dialog->List()->GetItemText(row, column); }
  bool Fill(int type, const char* node, const char* point, const char* plan, uint32_t mask) {
    CDlgPopTbl::Form form;
    form.area = 2;
    form.type = type;
    form.node = node;
    form.point = point;
    form.plan = plan;
    form.mask = mask;
    dialog->ShowForm(form);
    return dialog->AddEntry();
  }

  TempDir dir;
  MessageRecorder messages;
  std::unique_ptr<CPopGraRec> table = std::make_unique<CPopGraRec>();
  CDlgPopTbl* dialog = nullptr;
};

TEST_F(PopTblDialog, AnEmptyTableShowsTheDefaultRule) {
  const CDlgPopTbl::Form form = dialog->ReadForm();
  EXPECT_EQ(form.node, "1");
  EXPECT_EQ(form.point, "1");
  EXPECT_EQ(form.plan, "Default.pic");
  EXPECT_EQ(form.type, 0);
  EXPECT_FALSE(wxWindow::FindWindowById(CDlgPopTbl::IDC_UPDATE, dialog)->IsEnabled());
  EXPECT_FALSE(wxWindow::FindWindowById(CDlgPopTbl::IDC_DELETE, dialog)->IsEnabled());
  // Digital IO: only its three classes can be ticked.
  for (int bit = 0; bit < CDlgPopTbl::kEventBits; ++bit)
    EXPECT_EQ(dialog->EventBox(bit)->IsEnabled(), bit < 3) << bit;
  EXPECT_EQ(dialog->EventBox(0)->GetLabel(), "DIO-On");
}

TEST_F(PopTblDialog, RulesKeepOnlyTheirTypesClassesAndShowInTheList) {
  ASSERT_TRUE(Fill(2, "5", "17", "Gate.pic", 0x1 | 0x20 | 0x80));       // a reader: not DIO_ON
  ASSERT_TRUE(Fill(3, "6", "1", "Intercom.pic", (1u << 9) | (1u << 12)));  // not the alarm box
  ASSERT_TRUE(Fill(4, "7", "2", "Boxes.pic", 0xF));                       // a mailbox: not bit 2
  ASSERT_TRUE(Fill(6, "8", "3", "Jump.pic", 0xFF));                       // a jump keeps none
  ASSERT_EQ(table->Count(), 4);
  EXPECT_EQ(table->GetEntry(0).mask, 0xA0u);
  EXPECT_EQ(table->GetEntry(1).mask, 1u << 12);
  EXPECT_EQ(table->GetEntry(2).mask, 0xBu);
  EXPECT_EQ(table->GetEntry(3).mask, 0u);
  EXPECT_EQ(table->GetEntry(0).area, 2);
  EXPECT_EQ(table->GetEntry(0).node, 5);
  EXPECT_EQ(table->GetEntry(0).point, 17);
  EXPECT_EQ(table->GetEntry(0).value, 0);
  EXPECT_EQ(Cell(0, 0), "Reader");
  EXPECT_EQ(Cell(0, 1), "02:005");
  EXPECT_EQ(Cell(0, 2), "017");
  EXPECT_EQ(Cell(0, 3), "Gate.pic");
  EXPECT_EQ(dialog->Current(), 3) << "the new rule is shown";
  // The look-up finds the stored rule.
  EXPECT_EQ(table->FindPicture(2, 5, 17, 0x80, nullptr), "Gate.pic");
  // A mailbox's classes: bit 2 is shown as "---" and cannot be ticked.
  dialog->ShowEntry(2);
  EXPECT_EQ(dialog->EventBox(3)->GetLabel(), "ALarm");
  EXPECT_FALSE(dialog->EventBox(2)->IsEnabled());
  // An intercom's alarm box can be ticked, though the rule does not keep it.
  dialog->ShowEntry(1);
  EXPECT_TRUE(dialog->EventBox(9)->IsEnabled());
  EXPECT_FALSE(dialog->EventBox(9)->GetValue());
  EXPECT_TRUE(messages.Texts().empty());
  dialog->Show();
  ASSERT_TRUE(WaitForPaint({dialog}));
  SaveScreenshot(CaptureWindow(dialog), "pop_tbl_dialog");
}

TEST_F(PopTblDialog, FieldsOutOfRangeAreRefusedWithAMessage) {
  struct Case {
    const char* node;
    const char* point;
    const char* plan;
  } cases[] = {{"0", "1", "Gate.pic"},   {"255", "1", "Gate.pic"}, {"x", "1", "Gate.pic"},
               {"5", "-1", "Gate.pic"},  {"5", "1000000000", "Gate.pic"}, {"5", "1", "ab"},
               {"5", "1", "  "}};
  for (const Case& c : cases) {
    messages.Clear();
    EXPECT_FALSE(Fill(2, c.node, c.point, c.plan, 0x20)) << c.node << " " << c.point << " " << c.plan;
    EXPECT_EQ(messages.Texts().size(), 1u) << c.node << " " << c.point << " " << c.plan;
  }
  EXPECT_EQ(table->Count(), 0);
  EXPECT_EQ(dialog->List()->GetItemCount(), 0);
  // The largest point is taken.
  EXPECT_TRUE(Fill(2, "254", "999999999", "Gate.pic", 0x20));
}

// The plan name is stored as typed, blanks and all, up to the 40 characters the field
// takes.
TEST_F(PopTblDialog, ThePlanNameIsStoredAsTyped) {
  const std::string forty(36, 'p');
  for (const std::string& plan : {std::string(" Gate B.pic "), forty + ".pic"}) {
    ASSERT_TRUE(Fill(2, "5", "17", plan.c_str(), 0x20)) << plan;
    EXPECT_EQ(table->GetEntry(table->Count() - 1).plan, wxString::FromUTF8(plan));
    EXPECT_EQ(Cell(table->Count() - 1, 3), wxString::FromUTF8(plan));
  }
  ASSERT_TRUE(table->Save());
  CPopGraRec read;
  ASSERT_TRUE(read.Load(Folder()));
  EXPECT_EQ(read.GetEntry(0).plan, " Gate B.pic ");
}

// A chosen plan file whose name is longer than the edit takes by typing goes into the
// edit whole, in place of the name there before; the form then refuses it with its
// message. A name cut down to fit brings the typing limit back.
TEST_F(PopTblDialog, AChosenPlanNameTooLongIsShownAndRefused) {
  ASSERT_TRUE(Fill(2, "5", "17", "Gate.pic", 0x20));
  const std::string longName = std::string(40, 'q') + ".pic";
  dialog->TakePlanFile(Folder() + wxString::FromUTF8(longName));
  EXPECT_EQ(dialog->ReadForm().plan, wxString::FromUTF8(longName));
  dialog->Show();
  ASSERT_TRUE(WaitForPaint({dialog}));
  SaveScreenshot(CaptureWindow(dialog), "pop_tbl_dialog_long_plan_name");
  messages.Clear();
  EXPECT_FALSE(dialog->UpdateEntry());
  ASSERT_EQ(messages.Texts().size(), 1u);
  EXPECT_EQ(messages.Texts()[0], "The plan file name has 3 to 40 characters.");
  EXPECT_EQ(table->GetEntry(0).plan, "Gate.pic");

  // The operator cuts the name down; once it fits, typing stops at the limit again.
  auto* plan = wxDynamicCast(wxWindow::FindWindowById(CDlgPopTbl::IDC_PLAN, dialog), wxTextCtrl);
  ASSERT_NE(plan, nullptr);
  plan->Remove(10, plan->GetLastPosition());
  ASSERT_EQ(plan->GetValue().length(), 10u);
  plan->SetInsertionPointEnd();
  plan->WriteText(wxString(50, 'x'));
  EXPECT_LE(plan->GetValue().length(), CDlgPopTbl::kPlanChars) << "typing stops at the limit";
}

TEST_F(PopTblDialog, UpdateDeleteAndExitSavesTheTable) {
  ASSERT_TRUE(Fill(2, "5", "17", "Gate.pic", 0x20));
  ASSERT_TRUE(Fill(2, "5", "18", "Yard.pic", 0x40));
  dialog->List()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  EXPECT_EQ(dialog->Current(), 0);
  EXPECT_TRUE(wxWindow::FindWindowById(CDlgPopTbl::IDC_UPDATE, dialog)->IsEnabled());
  dialog->TakePlanFile(Folder() + "plans/Lobby.pic");
  EXPECT_EQ(dialog->ReadForm().plan, "Lobby.pic") << "the name without its folder";
  ASSERT_TRUE(dialog->UpdateEntry());
  EXPECT_EQ(table->GetEntry(0).plan, "Lobby.pic");
  EXPECT_EQ(Cell(0, 3), "Lobby.pic");
  EXPECT_EQ(table->GetEntry(1).plan, "Yard.pic");

  ASSERT_TRUE(dialog->DeleteEntry());
  EXPECT_EQ(table->Count(), 1);
  EXPECT_EQ(Cell(0, 3), "Yard.pic");
  EXPECT_EQ(dialog->ReadForm().plan, "Yard.pic") << "the last rule is shown";

  int ended = 0;
  wxTheApp->CallAfter([this] { dialog->Exit(); });
  ended = dialog->ShowModal();
  EXPECT_EQ(ended, CDlgPopTbl::IDC_EXIT);
  auto read = std::make_unique<CPopGraRec>();
  ASSERT_TRUE(read->Load(Folder()));
  ASSERT_EQ(read->Count(), 1);
  EXPECT_EQ(read->GetEntry(0).plan, "Yard.pic");
  EXPECT_EQ(read->GetEntry(0).point, 18);

  // Deleting the only rule shows the default one.
  ASSERT_TRUE(dialog->DeleteEntry());
  EXPECT_EQ(dialog->ReadForm().plan, "Default.pic");
  EXPECT_FALSE(dialog->DeleteEntry()) << "nothing left to delete";
}

}  // namespace
}  // namespace vigil::test
