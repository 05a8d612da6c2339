// The insurance grade table on a private X display over a file-mode store: whole
// amounts shown and stored, a cleared grade stored as 0, Exit storing nothing.
#include "attendance/insurance/ui/insurance_rate_dialog.h"
#include "attendance_editor_fixture.h"

#include <functional>

namespace vigil::test {
namespace {

class InsuranceRateDialog : public AttendanceEditorTest {
 protected:
  void SetUp() override {
    AttendanceEditorTest::SetUp();
    float rates[kInsuranceRateCount] = {};
    for (int g = 0; g < kInsuranceRateCount; ++g) rates[g] = 20000.0f + 1000.0f * g;
    rates[0] = 25250.9f;
    ASSERT_TRUE(m_store.WriteInsuranceRates(rates));
  }
  // Runs the dialog modally with `actions`; the result it ended with.
  int Run(const std::function<void(CDlgInsuranceRate&)>& actions) {
    CDlgInsuranceRate dialog(nullptr, m_store);
    dialog.CallAfter([&dialog, &actions] {
      actions(dialog);
      if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
    });
    return dialog.ShowModal();
  }
  float Stored(int grade) {
    float rates[kInsuranceRateCount] = {};
    EXPECT_TRUE(m_store.ReadInsuranceRates(rates));
    return rates[grade - 1];
  }
};

TEST_F(InsuranceRateDialog, ShowsWholeAmountsAndOkStoresThemWithAClearedGradeAsZero) {
  EXPECT_EQ(wxID_OK, Run([](CDlgInsuranceRate& dialog) {
    EXPECT_EQ("25250", Edit(dialog, CDlgInsuranceRate::IDC_FIRST_GRADE).GetValue());
    EXPECT_EQ("69000", Edit(dialog, CDlgInsuranceRate::IDC_FIRST_GRADE + 49).GetValue());
    Screenshot(dialog, "attendance-insurance-grades");
    ExpectIconButton(dialog, wxID_OK, 1032);
    ExpectIconButton(dialog, wxID_CANCEL, 1050);
    Edit(dialog, CDlgInsuranceRate::IDC_FIRST_GRADE + 9).ChangeValue("");
    Edit(dialog, CDlgInsuranceRate::IDC_FIRST_GRADE + 10).ChangeValue("31800");
    Click(dialog, wxID_OK);
  }));
  EXPECT_EQ(25250.0f, Stored(1));
  EXPECT_EQ(0.0f, Stored(10));
  EXPECT_EQ(31800.0f, Stored(11));
  EXPECT_EQ(69000.0f, Stored(50));
}

// An amount beyond a signed 32-bit integer is refused, never stored as 0: the dialog
// stays open and nothing is stored.
TEST_F(InsuranceRateDialog, AnAmountBeyond32BitsIsRefusedAndNothingIsStored) {
  bool open = false;
  EXPECT_EQ(wxID_CANCEL, Run([&open](CDlgInsuranceRate& dialog) {
    Edit(dialog, CDlgInsuranceRate::IDC_FIRST_GRADE + 1).ChangeValue("1");
    Edit(dialog, CDlgInsuranceRate::IDC_FIRST_GRADE + 2).ChangeValue("99999999999");
    Click(dialog, wxID_OK);
    open = dialog.IsModal();
  }));
  EXPECT_TRUE(open);
  EXPECT_EQ(std::vector<std::string>{"Please enter an integer."}, m_messages.Texts());
  EXPECT_EQ(21000.0f, Stored(2));
  EXPECT_EQ(22000.0f, Stored(3));
}

TEST_F(InsuranceRateDialog, ExitOrEscLeavesTheStoredTableUnchanged) {
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape);
    bool ended = false;
    EXPECT_EQ(wxID_CANCEL, Run([escape, &ended](CDlgInsuranceRate& dialog) {
      Edit(dialog, CDlgInsuranceRate::IDC_FIRST_GRADE + 1).ChangeValue("1");
      if (escape)
        PressEscape(dialog);
      else
        Click(dialog, wxID_CANCEL);
      ended = !dialog.IsModal();
    }));
    EXPECT_TRUE(ended);
    EXPECT_EQ(25250.9f, Stored(1));
    EXPECT_EQ(21000.0f, Stored(2));
  }
}

}  // namespace
}  // namespace vigil::test
