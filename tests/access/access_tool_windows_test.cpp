// The main window's door-name, door-group, time-zone and holiday commands: each opens its
// editor once, a second command brings the open editor to the front, and the editor's Exit
// destroys it.
#include "access/common/access_tool_windows.h"
#include "access/doorgroup/door_group_editor.h"
#include "access/doorname/door_name_editor.h"
#include "access/holiday/holiday_editor.h"
#include "access/timezone/time_zone_editor.h"
#include "editor_fixture.h"
#include "gui_test_support.h"

#include <wx/app.h>
#include <wx/toplevel.h>

namespace vigil::test {
namespace {

using widgets::test::DispatchPending;
using widgets::test::WaitUntil;

constexpr int kDoorNameCommand = 33029;
constexpr int kDoorGroupCommand = 33010;
constexpr int kTimeZoneCommand = 33007;
constexpr int kHolidayCommand = 33009;

// Runs the commands against the fixture's main window. The context callback notes the tool it is
// asked for, so m_opened tells how often an editor was really built, not how often a command
// arrived.
class AccessToolCommands : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    m_tools = std::make_unique<AccessToolWindows>(*m_main, kDoorNameCommand, kDoorGroupCommand,
                                                  [this](AccessTool tool) {
                                                    m_opened.push_back(tool);
                                                    return Context();
                                                  });
    m_tools->BindTimeZoneCommand(kTimeZoneCommand);
    m_tools->BindHolidayCommand(kHolidayCommand);
  }
  // The tool windows were built on *m_main, so they go first, while the base fixture still stands.
  // Dispatching in between lets destruction that wxWidgets put off take place.
  void TearDown() override {
    m_tools.reset();
    DispatchPending();
    EditorTest::TearDown();
  }
  // ProcessEvent runs the handlers before it returns, so a test can look at the editors right
  // after this call.
  void Command(int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    m_main->GetEventHandler()->ProcessEvent(command);
  }
  // Counts by title, which would also find a second editor that the accessors of m_tools do not
  // return.
  static int WindowsTitled(const wxString& title) {
    int count = 0;
    // wxWidgets keeps a destroyed top-level window in this list until its deferred deletion runs,
    // so one already scheduled must not count as open.
    for (wxWindow* window : wxTopLevelWindows)
      if (window->GetLabel() == title && !wxTheApp->IsScheduledForDestruction(window)) ++count;
    return count;
  }

  std::unique_ptr<AccessToolWindows> m_tools;
  std::vector<AccessTool> m_opened;
};

// The same pointer and a single window after the second commands show that the open editor was
// reused.
TEST_F(AccessToolCommands, SecondCommandKeepsOneEditorOfEachKind) {
  const wxString nameTitle = wxString::FromUTF8("門號名稱編輯");
  const wxString groupTitle = wxString::FromUTF8("通行門組設定");
  Command(kDoorNameCommand);
  Command(kDoorGroupCommand);
  CEditDoorName* names = m_tools->DoorNameEditor();
  ASSERT_NE(nullptr, names);
  ASSERT_NE(nullptr, m_tools->GroupEditor());
  Command(kDoorNameCommand);
  Command(kDoorGroupCommand);
  EXPECT_EQ(names, m_tools->DoorNameEditor());
  EXPECT_EQ(1, WindowsTitled(nameTitle));
  EXPECT_EQ(1, WindowsTitled(groupTitle));
  // Four commands but two contexts: one is requested only when an editor is created.
  ASSERT_EQ(2u, m_opened.size());
  EXPECT_EQ(AccessTool::kDoorNames, m_opened[0]);
  EXPECT_EQ(AccessTool::kDoorGroups, m_opened[1]);
}

TEST_F(AccessToolCommands, ExitDestroysTheEditorAndTheNextCommandOpensANewOne) {
  Command(kDoorGroupCommand);
  ASSERT_NE(nullptr, m_tools->GroupEditor());
  Click(*m_tools->GroupEditor(), wxID_CANCEL);
  // The accessor turning null is the sign that the editor is gone; it may take some event
  // handling, hence the wait.
  ASSERT_TRUE(WaitUntil([this] { return m_tools->GroupEditor() == nullptr; }));
  DispatchPending();
  EXPECT_EQ(0, WindowsTitled(wxString::FromUTF8("通行門組設定")));
  Command(kDoorGroupCommand);
  EXPECT_NE(nullptr, m_tools->GroupEditor());
  // The second entry comes from the new editor, which asked for a context of its own.
  EXPECT_EQ(2u, m_opened.size());
}

TEST_F(AccessToolCommands, TimeZoneEditorOpensOnceAndItsExitDestroysIt) {
  const wxString title = wxString::FromUTF8("通行時段編輯");
  Command(kTimeZoneCommand);
  CTimeZoneEdit* zones = m_tools->TimeZoneEditor();
  ASSERT_NE(nullptr, zones);
  Command(kTimeZoneCommand);
  EXPECT_EQ(zones, m_tools->TimeZoneEditor());
  EXPECT_EQ(1, WindowsTitled(title));
  // Comparing the whole vector also proves that the second command asked for no context.
  EXPECT_EQ(std::vector<AccessTool>{AccessTool::kTimeZones}, m_opened);
  Click(*zones, wxID_CANCEL);
  // From here on zones may dangle, so only the accessor and the title are checked.
  ASSERT_TRUE(WaitUntil([this] { return m_tools->TimeZoneEditor() == nullptr; }));
  DispatchPending();
  EXPECT_EQ(0, WindowsTitled(title));
}

// Same course as for time zones, through the command bound by BindHolidayCommand.
TEST_F(AccessToolCommands, HolidayEditorOpensOnceAndItsExitDestroysIt) {
  const wxString title = wxString::FromUTF8("假日設定");
  Command(kHolidayCommand);
  CHolidayEdit* holidays = m_tools->HolidayEditor();
  ASSERT_NE(nullptr, holidays);
  Command(kHolidayCommand);
  EXPECT_EQ(holidays, m_tools->HolidayEditor());
  EXPECT_EQ(1, WindowsTitled(title));
  EXPECT_EQ(std::vector<AccessTool>{AccessTool::kHolidays}, m_opened);
  Click(*holidays, wxID_CANCEL);
  ASSERT_TRUE(WaitUntil([this] { return m_tools->HolidayEditor() == nullptr; }));
  DispatchPending();
  EXPECT_EQ(0, WindowsTitled(title));
}

}  // namespace
}  // namespace vigil::test
