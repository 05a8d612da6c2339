/*
 * Sets up what the access editors' tests share: a data folder and profile in a temporary place, an
 * initialised store, and a hidden main frame that counts close events. Context() ties an editor to
 * these through pointers and callbacks into the fixture, so a test can change area names or queue
 * file paths while the editor is open. Clicks are delivered as events, without a mouse.
 */
#include "editor_fixture.h"

#include "access/doorgroup/door_group_editor.h"
#include "access/doorname/door_name_editor.h"
#include "access/holiday/holiday_editor.h"
#include "access/timezone/time_zone_editor.h"
#include "platform/profile.h"
#include "widgets/bitmap_button.h"
#include "widgets/icon_resources.h"

#include <sys/stat.h>

#include <algorithm>

namespace vigil::test {

void EditorTest::SetUp() {
  m_data = m_tmp.File("data") + "/";
  ASSERT_EQ(0, ::mkdir(m_data.c_str(), 0755));
  OpenAppProfile(wxString::FromUTF8(m_tmp.File("profile.conf")));
  // The profile has to be open before the path can be written, and the path is set before the
  // store is initialised.
  AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(m_data));
  m_store.m_bHugeDoorGroupMode = 1;
  m_store.InitDoorNames();
  ASSERT_TRUE(m_store.InitDoorGroupNames());
  ASSERT_TRUE(m_store.InitAreaDoorGroups(m_store.m_odbc));
  ASSERT_TRUE(m_store.InitTimeZones());
  ASSERT_TRUE(m_store.InitHolidays());
  m_main = new wxFrame(nullptr, wxID_ANY, "main");
  // One handler serves all four editors; it counts each close and keeps the code of the last.
  auto onClose = [this](wxCommandEvent& e) {
    ++m_closes;
    m_closeCode = e.GetInt();
  };
  m_main->Bind(EVT_DOORNAME_CLOSED, onClose);
  m_main->Bind(EVT_DOORGROUP_CLOSED, onClose);
  m_main->Bind(EVT_TIMEZONE_CLOSED, onClose);
  m_main->Bind(EVT_HOLIDAY_CLOSED, onClose);
}

void EditorTest::TearDown() { m_main->Destroy(); }

AccessToolContext EditorTest::Context() {
  AccessToolContext context;
  context.store = &m_store;
  context.conn = &m_store.m_odbc;
  // Returns the names as they are at the call, so a later change in a test is seen.
  context.areaNames = [this] { return m_areaNames; };
  context.help = {"https://manual.example.test/door.pdf", "https://faq.example.test/?cid=78"};
  context.mainWindow = m_main;
  context.chooseFile = [this](wxWindow*, const FileChoice& choice) {
    m_choices.push_back(choice);
    // An empty path stands for a cancelled file dialog; the request is recorded either way.
    if (m_chosenPaths.empty()) return wxString();
    const wxString path = m_chosenPaths.front();
    m_chosenPaths.pop_front();
    return path;
  };
  return context;
}

void EditorTest::Click(wxWindow& window, int id) {
  // A push button or a bitmap button.
  wxWindow* button = window.FindWindow(id);
  ASSERT_NE(button, nullptr) << id;
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
}

bool EditorTest::ShowsIcon(wxWindow& window, int id, int icon) {
  const auto* button = dynamic_cast<widgets::COXBitmapButton*>(window.FindWindow(id));
  if (!button || button->GetImageList().empty()) return false;
  const wxImage shown = button->GetImageList()[0].ConvertToImage();
  const wxImage file =
      widgets::LoadIconResource(wxString::Format("%d", icon), shown.GetSize()).GetBitmap(shown.GetSize()).ConvertToImage();
  // Equal sizes are required before the comparison, which would otherwise read past the smaller
  // image. It covers three colour bytes per pixel, 768 for 16 by 16, and leaves out transparency.
  if (!file.IsOk() || file.GetSize() != shown.GetSize()) return false;
  const size_t bytes = size_t(shown.GetWidth()) * size_t(shown.GetHeight()) * 3;
  return std::equal(shown.GetData(), shown.GetData() + bytes, file.GetData());
}

}  // namespace vigil::test
