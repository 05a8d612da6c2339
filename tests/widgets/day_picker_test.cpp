// The day picker's dropped calendar under Xvfb, driven through the toolkit's own
// calendar calls as its arrows and a click on a day drive it: a day clicked and the
// calendar left is the picker's date; a month only turned to and left changes nothing.
#include "gui_test_support.h"
#include "widgets/day_picker.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/calctrl.h>
#include <wx/frame.h>
#include <wx/popupwin.h>

#include <dlfcn.h>

namespace vigil::widgets::test {
namespace {

// The toolkit's calendar, reached by name as the toolkit is loaded with the program.
struct GtkCalendarCalls {
  using SelectMonthFn = void (*)(void*, unsigned, unsigned);
  using SelectDayFn = void (*)(void*, unsigned);
  SelectMonthFn selectMonth = reinterpret_cast<SelectMonthFn>(::dlsym(RTLD_DEFAULT, "gtk_calendar_select_month"));
  SelectDayFn selectDay = reinterpret_cast<SelectDayFn>(::dlsym(RTLD_DEFAULT, "gtk_calendar_select_day"));
};

// What the popup does when the operator leaves it (a click elsewhere, Escape): it goes
// and is told so.
struct Leave : wxPopupTransientWindow {
  static void From(wxPopupTransientWindow* drop) {
    const auto dismiss = &Leave::DismissAndNotify;
    (drop->*dismiss)();
  }
};

class DayPickerDrop : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "Day picker", wxPoint(0, 0), wxSize(400, 300));
    picker = new DayPicker(frame, wxID_ANY, true);
    picker->SetValue(wxDateTime(10, wxDateTime::Mar, 2026));
    frame->Show();
    ASSERT_TRUE(calls.selectMonth && calls.selectDay);
  }
  void TearDown() override {
    frame->Destroy();
    DispatchPending();
  }
  // Drops the calendar down with the picker's button; its popup and calendar.
  std::pair<wxPopupTransientWindow*, wxCalendarCtrl*> Drop() {
    wxButton* button = nullptr;
    for (wxWindow* child : picker->GetChildren())
      if (auto* b = wxDynamicCast(child, wxButton)) button = b;
    EXPECT_NE(button, nullptr);
    if (!button) return {};
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
    for (wxWindow* child : picker->GetChildren())
      if (auto* drop = wxDynamicCast(child, wxPopupTransientWindow); drop && drop->IsShown())
        for (wxWindow* inner : drop->GetChildren())
          if (auto* calendar = wxDynamicCast(inner, wxCalendarCtrl)) return {drop, calendar};
    ADD_FAILURE() << "no calendar dropped down";
    return {};
  }
  // The month's arrow: the month turns and the calendar's day moves along.
  void TurnTo(wxCalendarCtrl* calendar, int month, int year, int day) {
    calls.selectMonth(calendar->GetHandle(), unsigned(month - 1), unsigned(year));
    calls.selectDay(calendar->GetHandle(), unsigned(day));
  }
  void ClickDay(wxCalendarCtrl* calendar, int day) { calls.selectDay(calendar->GetHandle(), unsigned(day)); }
  wxString Shown() { return picker->GetValue().FormatISODate(); }

  GtkCalendarCalls calls;
  wxFrame* frame = nullptr;
  DayPicker* picker = nullptr;
};

TEST_F(DayPickerDrop, AMonthOnlyTurnedToAndLeftKeepsTheDate) {
  auto [drop, calendar] = Drop();
  ASSERT_NE(calendar, nullptr);
  TurnTo(calendar, 2, 2026, 10);
  TurnTo(calendar, 1, 2026, 10);
  Leave::From(drop);
  DispatchPending();
  EXPECT_EQ(Shown(), "2026-03-10");
}

TEST_F(DayPickerDrop, TheDayLastClickedIsTakenWhenTheCalendarIsLeft) {
  auto [drop, calendar] = Drop();
  ASSERT_NE(calendar, nullptr);
  ClickDay(calendar, 20);
  Leave::From(drop);
  DispatchPending();
  EXPECT_EQ(Shown(), "2026-03-20");

  std::tie(drop, calendar) = Drop();
  ASSERT_NE(calendar, nullptr);
  TurnTo(calendar, 4, 2026, 20);
  ClickDay(calendar, 7);
  TurnTo(calendar, 5, 2026, 7);
  Leave::From(drop);
  DispatchPending();
  EXPECT_EQ(Shown(), "2026-04-07");
}

}  // namespace
}  // namespace vigil::widgets::test
