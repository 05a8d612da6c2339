/*
 * Checks a dialog's icon buttons by comparing pictures pixel by pixel, sends it an Esc key event,
 * and finds the text field inside a composite picker. The helpers share no state.
 */
#include "dialog_buttons.h"

#include "widgets/bitmap_button.h"
#include "widgets/icon_resources.h"

#include <gtest/gtest.h>
#include <wx/tooltip.h>

#include <cstring>

namespace vigil::test {

void ExpectIconButton(wxWindow& window, int id, int icon, const wxString& tip) {
  auto* button = dynamic_cast<widgets::COXBitmapButton*>(window.FindWindow(id));
  ASSERT_NE(button, nullptr) << id << " is no bitmap button";
  ASSERT_FALSE(button->GetImageList().empty()) << id << " shows no icon";
  const wxBitmap shown = button->GetImageList()[0];
  // The expected icon is loaded at the shown bitmap's size, so the byte comparison below runs over
  // buffers of equal length.
  const wxBitmap expected =
      widgets::LoadIconResource(wxString::Format("%d", icon), shown.GetSize()).GetBitmap(shown.GetSize());
  ASSERT_TRUE(expected.IsOk()) << "no icon " << icon;
  const wxImage a = shown.ConvertToImage(), b = expected.ConvertToImage();
  ASSERT_EQ(a.GetSize(), b.GetSize()) << id;
  // Three bytes a pixel cover red, green and blue; wxImage keeps alpha apart, so transparency is
  // not compared.
  EXPECT_EQ(0, std::memcmp(a.GetData(), b.GetData(), size_t(a.GetWidth()) * size_t(a.GetHeight()) * 3))
      << id << " does not show icon " << icon;
  const wxToolTip* shownTip = button->GetToolTip();
  EXPECT_EQ(shownTip ? shownTip->GetTip() : wxString(), tip) << id;
}

void PressEscape(wxWindow& window) {
  wxKeyEvent escape(wxEVT_CHAR_HOOK);
  escape.m_keyCode = WXK_ESCAPE;
  escape.SetEventObject(&window);
  // ProcessEvent runs the handlers before it returns, so a caller can check the result at once.
  window.GetEventHandler()->ProcessEvent(escape);
}

wxTextCtrl* PickerText(wxWindow* picker) {
  if (!picker) return nullptr;
  for (wxWindow* child : picker->GetChildren())
    if (auto* text = wxDynamicCast(child, wxTextCtrl)) return text;
  return nullptr;
}

}  // namespace vigil::test
