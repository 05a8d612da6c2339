/*
 * Groundwork for the attendance editor tests: loads the duty and rate tables into the store,
 * records how an editor closed, and drives and photographs its controls.
 */
#include "attendance_editor_fixture.h"

#include "attendance/worktime/ui/work_time_editor.h"
#include "gui_test_support.h"

#include <dlfcn.h>

namespace vigil::test {

void AttendanceEditorTest::SetUp() {
  EditorTest::SetUp();
  ASSERT_TRUE(m_store.InitDutyNames());
  ASSERT_TRUE(m_store.InitWeeklyDuties());
  ASSERT_TRUE(m_store.InitMonthlyDuties());
  ASSERT_TRUE(m_store.InitInsuranceRates());
  // The handler does not call Skip(), so the event ends here; the count lets a test tell one close
  // from two, while the code keeps only the last.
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
  if (auto* combo = wxDynamicCast(control, wxComboBox)) {
    // The toolkit's own choice: the entry's text goes into the box (a text event with
    // the entry chosen) before the choice is reported, as when the operator picks it.
    using SetActiveFn = void (*)(void*, int);
    // Looked up by name among the libraries already loaded, so the test needs no GTK header.
    const auto setActive = reinterpret_cast<SetActiveFn>(::dlsym(RTLD_DEFAULT, "gtk_combo_box_set_active"));
    ASSERT_NE(setActive, nullptr);
    setActive(combo->GetHandle(), index);
    return;
  }
  auto* choice = wxDynamicCast(control, wxChoice);
  ASSERT_NE(choice, nullptr) << id;
  // SetSelection() sends no event, so the one an operator's pick would cause is built and sent by
  // hand.
  choice->SetSelection(index);
  wxCommandEvent select(wxEVT_CHOICE, id);
  select.SetEventObject(control);
  select.SetInt(index);
  control->GetEventHandler()->ProcessEvent(select);
}

void AttendanceEditorTest::Screenshot(wxWindow& window, const std::string& name) {
  ASSERT_TRUE(widgets::test::WaitForPaint({&window}));
  const wxBitmap picture = widgets::test::CaptureWindow(&window);
  widgets::test::SaveScreenshot(picture, name);
  // A blank picture has one colour and fails; five or more pass.
  EXPECT_GT(widgets::test::CountColours(picture), 4u);
}

}  // namespace vigil::test
