#include "attendance_editor_fixture.h"

#include "attendance/worktime/ui/work_time_editor.h"
#include "gui_test_support.h"

namespace vigil::test {

void AttendanceEditorTest::SetUp() {
  EditorTest::SetUp();
  ASSERT_TRUE(m_store.InitDutyNames());
  ASSERT_TRUE(m_store.InitWeeklyDuties());
  ASSERT_TRUE(m_store.InitMonthlyDuties());
  ASSERT_TRUE(m_store.InitInsuranceRates());
  m_main->Bind(EVT_WORKTIME_CLOSED, [this](wxCommandEvent& e) {
    ++m_closes;
    m_closeCode = e.GetInt();
  });
}

wxTextCtrl& AttendanceEditorTest::Edit(wxWindow& window, int id) {
  auto* edit = wxDynamicCast(window.FindWindow(id), wxTextCtrl);
  EXPECT_NE(edit, nullptr) << id;
  return *edit;
}

void AttendanceEditorTest::Choose(wxWindow& window, int id, int index) {
  wxWindow* control = window.FindWindow(id);
  ASSERT_NE(control, nullptr) << id;
  wxEventType type = wxEVT_CHOICE;
  if (auto* combo = wxDynamicCast(control, wxComboBox)) {
    combo->SetSelection(index);
    type = wxEVT_COMBOBOX;
  } else {
    auto* choice = wxDynamicCast(control, wxChoice);
    ASSERT_NE(choice, nullptr) << id;
    choice->SetSelection(index);
  }
  wxCommandEvent select(type, id);
  select.SetEventObject(control);
  select.SetInt(index);
  control->GetEventHandler()->ProcessEvent(select);
}

void AttendanceEditorTest::Screenshot(wxWindow& window, const std::string& name) {
  ASSERT_TRUE(widgets::test::WaitForPaint({&window}));
  const wxBitmap picture = widgets::test::CaptureWindow(&window);
  widgets::test::SaveScreenshot(picture, name);
  EXPECT_GT(widgets::test::CountColours(picture), 4u);
}

}  // namespace vigil::test
