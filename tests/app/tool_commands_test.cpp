// The program's own wiring of the tools' commands on a main window, with the program's
// application object, profile and network table: each command opens its tool's window,
// and the tools go with the main window.
#include <gtest/gtest.h>
#include <wx/docview.h>
#include <wx/hyperlink.h>
#include <wx/generic/hyperlink.h>
#include <wx/weakref.h>

#include <memory>
#include <string>
#include <vector>

#include "access/antipassback/ui/card_anti_dialog.h"
#include "access/doorgroup/door_group_editor.h"
#include "access/doorname/door_name_editor.h"
#include "access/holiday/holiday_editor.h"
#include "access/lift/ui/user_floor_area_dialog.h"
#include "access/timezone/time_zone_editor.h"
#include "access/user/editor/ui/card_edit.h"
#include "app/punch_export_commands.h"
#include "app/server_link.h"
#include "app/tool_commands.h"
#include "attendance/export/ui/time_att_para_dialog.h"
#include "attendance/insurance/ui/insurance_rate_dialog.h"
#include "attendance/monthduty/ui/month_duty_editor.h"
#include "attendance/worktime/ui/work_time_editor.h"
#include "eventlog/report/dialogs/ui/report_title_dialog.h"
#include "link/area_node_table.h"
#include "link/camera/ui/picture_frame.h"
#include "link/control/ui/io_control_dialog.h"
#include "link/control/ui/reader_control_dialog.h"
#include "link/download/ui/download_dialog.h"
#include "link/floorplan/points/ui/io_name_dialog.h"
#include "platform/named_semaphore.h"
#include "platform/profile.h"
#include "shell/settings/attendance_settings.h"
#include "shell/settings/ui/card_text_dialog.h"
#include "shell/client_app.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/ui/main_frame.h"
#include "shell/frame/ui/maker_links.h"
#include "shell/settings/language_id.h"
#include "shell/settings/ui/system_para_dialog.h"
#include "end_every_dialog.h"
#include "sim_process.h"
#include "test_support.h"

namespace vigil {
namespace {

// The kind of a dialog the commands open.
std::string Kind(wxDialog* dialog) {
  if (dynamic_cast<CDlgRdrDDC*>(dialog)) return "reader";
  if (dynamic_cast<Dlg435EDDC*>(dialog)) return "io";
  if (dynamic_cast<CDownload*>(dialog)) return "download";
  if (dynamic_cast<CSystemPara*>(dialog)) return "system parameters";
  if (dynamic_cast<DlgCardTextFormat*>(dialog)) return "card text format";
  if (dynamic_cast<DlgEditIOName*>(dialog)) return "io point names";
  if (dynamic_cast<CCardAnti*>(dialog)) return "anti-passback";
  if (dynamic_cast<CDlgInsuranceRate*>(dialog)) return "insurance grades";
  if (dynamic_cast<CDlgTitle*>(dialog)) return "report header";
  return "other: " + dialog->GetTitle().utf8_string();
}

template <typename Window>
std::vector<Window*> OpenWindows() {
  std::vector<Window*> found;
  for (wxWindow* window : wxTopLevelWindows) {
    if (auto* typed = dynamic_cast<Window*>(window); typed && !wxTheApp->IsScheduledForDestruction(typed))
      found.push_back(typed);
  }
  return found;
}

void Dispatch() {
  while (wxTheApp->Pending()) wxTheApp->Dispatch();
  wxTheApp->ProcessIdle();
}

// The program's profile with a data folder of its own, its network table, and its server
// link to a stand-in with the controllers of `network`.
class ProgramWithStandIn {
 public:
  explicit ProgramWithStandIn(const char* network) : m_sim(m_dir.Path(), network) {}
  ~ProgramWithStandIn() { g_pAreaNodeTable = nullptr; }

  // False when the stand-in or the data folder could not be made.
  bool Start() {
    const std::string data = m_dir.File("data") + "/";
    if (!m_sim.Running() || ::mkdir(data.c_str(), 0755) != 0) return false;
    OpenAppProfile(wxString::FromUTF8(m_dir.File("profile.conf")));
    AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(data));
    ProgramServerLink& link = theServerLink();
    g_pAreaNodeTable = m_table.get();
    link.m_linkState.m_strServerPort = m_sim.PortText();
    link.m_jsonClient.SetNetworkTable(m_table.get());
    link.m_jsonClient.SetProfile(&AppProfile());
    return true;
  }
  AreaNodeTable& Table() { return *m_table; }

 private:
  test::TempDir m_dir;
  test::SimProcess m_sim;
  std::unique_ptr<AreaNodeTable> m_table = std::make_unique<AreaNodeTable>();
};

TEST(ToolCommands, EachToolCommandOfTheMainWindowOpensItsWindow) {
  ProgramWithStandIn program(
      R"({"areas": [{"area": 0, "nodes": [{"node": 1, "family": 5}, {"node": 2, "family": 9}]}]})");
  ASSERT_TRUE(program.Start());
  AreaNodeTable* table = &program.Table();

  wxDocManager manager;
  auto* frame = new CMainFrame(&manager);
  BindToolCommands(*frame);
  const auto run = [frame](int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    return frame->GetEventHandler()->ProcessEvent(command);
  };

  {
    test::EndEveryDialog hook(Kind);
    for (int id : {ID_SET_READER_CONTROL, ID_SET_CONTROLLER_NAMES, ID_SET_DOWNLOAD,
                   ID_SET_SYSTEM_PARAMETERS, ID_SET_CARD_TEXT_FORMAT, ID_SET_IO_NAMES,
                   ID_SET_ACCESS_STATUS})
      EXPECT_TRUE(run(id)) << id;
    EXPECT_EQ(hook.opened, (std::vector<std::string>{"reader", "io", "download",
                                                     "system parameters", "card text format",
                                                     "io point names", "anti-passback"}));
  }
  {
    test::EndEveryDialog hook(Kind);
    EXPECT_TRUE(run(ID_SET_REPORT_TITLES));
    EXPECT_EQ(hook.opened, std::vector<std::string>{"report header"});
  }
  // The reader dialog loaded the network through the program's server link.
  EXPECT_EQ(table->area[0].NetFamily[2], 9);

  // The access-rule tools are modeless and single: a second command opens no second one.
  for (int round = 0; round < 2; ++round) {
    for (int id : {ID_SET_DOOR_NAME, ID_SET_DOOR_GROUP, ID_SET_TIME_ZONE, ID_SET_HOLIDAY,
                   ID_SET_PICTURES, ID_SET_CARD_EDIT})
      EXPECT_TRUE(run(id)) << id;
    Dispatch();
    EXPECT_EQ(OpenWindows<CDlgPictureFrame>().size(), 1u) << round;
    EXPECT_EQ(OpenWindows<CCardEdit>().size(), 1u) << round;
    EXPECT_EQ(OpenWindows<CEditDoorName>().size(), 1u) << round;
    EXPECT_EQ(OpenWindows<CGroupEdit>().size(), 1u) << round;
    EXPECT_EQ(OpenWindows<CTimeZoneEdit>().size(), 1u) << round;
    EXPECT_EQ(OpenWindows<CHolidayEdit>().size(), 1u) << round;
  }

  // The work-time tool follows the duty type: the weekly shifts, then, once the weekly
  // editor is closed, the monthly tables. Its close event destroys it whatever the
  // duty type has become meanwhile.
  for (int round = 0; round < 2; ++round) EXPECT_TRUE(run(ID_SET_WORK_TIME));
  Dispatch();
  EXPECT_EQ(OpenWindows<CWorkTime>().size(), 1u);
  AppProfile().WriteProfileInt("Settings", "DutyType", 1);
  wxCommandEvent closed(EVT_WORKTIME_CLOSED);
  closed.SetInt(2);
  frame->GetEventHandler()->ProcessEvent(closed);
  Dispatch();
  EXPECT_TRUE(OpenWindows<CWorkTime>().empty());
  for (int round = 0; round < 2; ++round) EXPECT_TRUE(run(ID_SET_WORK_TIME));
  Dispatch();
  EXPECT_EQ(OpenWindows<CDlgMonthDuty>().size(), 1u);

  // The system parameters dialog closes the work-time tool and runs the insured-salary
  // table from its button.
  {
    test::EndEveryDialog hook([](wxDialog* dialog) {
      const std::string kind = Kind(dialog);
      // The table runs (and is ended) before the system parameters dialog is ended.
      if (dynamic_cast<CSystemPara*>(dialog)) {
        wxCommandEvent click(wxEVT_BUTTON, CSystemPara::IDC_INSURANCE_TABLE);
        dialog->FindWindow(CSystemPara::IDC_INSURANCE_TABLE)->GetEventHandler()->ProcessEvent(click);
      }
      return kind;
    });
    EXPECT_TRUE(run(ID_SET_SYSTEM_PARAMETERS));
    // The table is recorded first: it ran while the parameters dialog was being recorded.
    EXPECT_EQ(hook.opened, (std::vector<std::string>{"insurance grades", "system parameters"}));
  }
  Dispatch();
  EXPECT_TRUE(OpenWindows<CDlgMonthDuty>().empty());
  EXPECT_TRUE(run(ID_SET_WORK_TIME));

  // The tools belong to the main window: they go when it goes.
  frame->Destroy();
  Dispatch();
  EXPECT_TRUE(OpenWindows<CEditDoorName>().empty());
  EXPECT_TRUE(OpenWindows<CGroupEdit>().empty());
  EXPECT_TRUE(OpenWindows<CTimeZoneEdit>().empty());
  EXPECT_TRUE(OpenWindows<CHolidayEdit>().empty());
  EXPECT_TRUE(OpenWindows<CDlgPictureFrame>().empty());
  EXPECT_TRUE(OpenWindows<CCardEdit>().empty());
  EXPECT_TRUE(OpenWindows<CDlgMonthDuty>().empty());
}

// The per-lift floor editor links to its manual, FAQ list and video playlist whether
// the main window's command or the user editor's lift command opens it.
TEST(ToolCommands, LiftFloorsPerLiftLinkToTheirManualFromBothCommands) {
  ProgramWithStandIn program(R"({"areas": [{"area": 0, "nodes": [{"node": 1, "family": 5}]}]})");
  ASSERT_TRUE(program.Start());

  wxDocManager manager;
  auto* frame = new CMainFrame(&manager);
  BindToolCommands(*frame);
  // The links' addresses of each per-lift editor that opens.
  const auto links = [](wxDialog* dialog) -> std::string {
    if (!dynamic_cast<CDlgUserFloorArea*>(dialog)) return "other: " + dialog->GetTitle().utf8_string();
    std::string urls;
    for (int id : {2338, 2339, 2340}) {
      auto* link = dynamic_cast<wxGenericHyperlinkCtrl*>(dialog->FindWindow(id));
      const bool followed = link && link->IsEnabled();
      urls += (urls.empty() ? "" : " ") + (followed ? link->GetURL().utf8_string() : std::string("<none>"));
    }
    return urls;
  };
  const bool chinese = IsChineseSystemLanguage();
  const std::string expected = MakerManualUrl("VigilClientSQL_Lift Floor Setting", chinese).utf8_string() + " " +
                               MakerFaqUrl(71, chinese).utf8_string() + " " + MakerVideoUrl().utf8_string();
  {
    test::EndEveryDialog hook(links);
    wxCommandEvent command(wxEVT_MENU, ID_SET_LIFT_FLOORS);
    EXPECT_TRUE(frame->GetEventHandler()->ProcessEvent(command));
    EXPECT_EQ(hook.opened, std::vector<std::string>{expected});
  }
  wxCommandEvent editor(wxEVT_MENU, ID_SET_CARD_EDIT);
  EXPECT_TRUE(frame->GetEventHandler()->ProcessEvent(editor));
  Dispatch();
  ASSERT_EQ(OpenWindows<CCardEdit>().size(), 1u);
  {
    test::EndEveryDialog hook(links);
    OpenWindows<CCardEdit>().front()->RunToolCommand(CCardEdit::ID_LIFT_FLOORS);
    EXPECT_EQ(hook.opened, std::vector<std::string>{expected});
  }
  frame->Destroy();
  Dispatch();
}

// Presses the convert button of the punch-export parameters dialog.
class ConvertInParametersDialog : public wxModalDialogHook {
 public:
  ConvertInParametersDialog() { Register(); }
  ~ConvertInParametersDialog() override { Unregister(); }
  int opened = 0;

 protected:
  int Enter(wxDialog* dialog) override {
    auto* parameters = dynamic_cast<CTimeAttPara*>(dialog);
    if (parameters) ++opened;
    dialog->CallAfter([dialog, parameters] {
      if (!parameters) return dialog->EndModal(wxID_CANCEL);
      wxCommandEvent convert(wxEVT_BUTTON, wxID_OK);
      parameters->GetEventHandler()->ProcessEvent(convert);
    });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}
};

// The export semaphore belongs to one program, and one program runs per settings file:
// two settings files give two semaphores, so one program's start never removes another's.
TEST(ToolCommands, EachSettingsFileHasAnExportSemaphoreOfItsOwn) {
  test::TempDir dir;
  OpenAppProfile(wxString::FromUTF8(dir.File("first.conf")));
  const wxString first = ProgramPunchExportSemaphore();
  EXPECT_EQ(first, ProgramPunchExportSemaphore());
  OpenAppProfile(wxString::FromUTF8(dir.File("second.conf")));
  EXPECT_NE(first, ProgramPunchExportSemaphore());
  EXPECT_TRUE(first.StartsWith("TarvoSemaphoreVigilClientTrans.")) << first;
}

TEST(ToolCommands, TimeClockConversionExportsTheSavedPeriod) {
  test::TempDir dir;
  const std::string data = dir.File("data") + "/";
  const std::string events = dir.File("events") + "/";
  ASSERT_EQ(0, ::mkdir(data.c_str(), 0755));
  ASSERT_EQ(0, ::mkdir(events.c_str(), 0755));
  OpenAppProfile(wxString::FromUTF8(dir.File("profile.conf")));
  Profile& profile = AppProfile();
  profile.WriteProfileString("Files", "Path", wxString::FromUTF8(data));
  profile.WriteProfileString("Files", "Server", wxString::FromUTF8(events));
  for (const char* key : {"YearStr", "YearEnd"}) profile.WriteProfileInt("Settings", key, 2024);
  for (const char* key : {"MonthStr", "MonthEnd"}) profile.WriteProfileInt("Settings", key, 5);
  for (const char* key : {"DayStr", "DayEnd"}) profile.WriteProfileInt("Settings", key, 10);
  // One swipe (a punch) at 08:30:15 on 2024-05-10.
  EventRecord swipe{};
  swipe.LOG_CODE = 11, swipe.second = 15, swipe.minute = 30, swipe.hour = 8;
  swipe.day = 10, swipe.month = 5, swipe.year = 24, swipe.LOG_TYPE = 1, swipe.CTL_TYPE = 1;
  reinterpret_cast<uint8_t*>(&swipe)[19] = 3;
  test::WriteFileBytes(events + "20240510.msg", std::string(reinterpret_cast<const char*>(&swipe), sizeof swipe));

  wxDocManager manager;
  auto* frame = new CMainFrame(&manager);
  BindToolCommands(*frame);
  {
    ConvertInParametersDialog hook;
    wxCommandEvent command(wxEVT_MENU, ID_TIME_CLOCK_CONVERT);
    EXPECT_TRUE(frame->GetEventHandler()->ProcessEvent(command));
    EXPECT_EQ(hook.opened, 1);
  }
  EXPECT_EQ(test::ReadFileBytes(data + "20240510.txt"), "240510,0830,1,3,0000000000,\r\n");
  frame->Destroy();
  Dispatch();
}

// The live tail's export follows the immediate-export switch as it is written, within
// one run: a punch after the switch is turned off is not exported, one after it is
// turned on again is.
TEST(ToolCommands, LivePunchExportFollowsTheSwitchAsItIsWritten) {
  test::TempDir dir;
  const std::string data = dir.File("data") + "/";
  ASSERT_EQ(0, ::mkdir(data.c_str(), 0755));
  OpenAppProfile(wxString::FromUTF8(dir.File("profile.conf")));
  Profile& profile = AppProfile();
  profile.WriteProfileString("Files", "Path", wxString::FromUTF8(data));
  profile.WriteProfileInt("Settings", "ATT_CHK_IMMTEXT", 1);
  LoadAttendanceSettings(profile, theApp().m_attPara);
  const wxString semaphoreName = ProgramPunchExportSemaphore();
  NamedSemaphore::Remove(semaphoreName);
  NamedSemaphore semaphore;
  ASSERT_TRUE(semaphore.Create(semaphoreName, 1)) << semaphore.LastError();

  const auto live = MakeLivePunchExport();
  // A swipe (a punch) at 08:mm:15 on 2024-05-10.
  const auto punch = [&](int minute) {
    EventRecord swipe{};
    swipe.LOG_CODE = 11, swipe.second = 15, swipe.minute = uint8_t(minute), swipe.hour = 8;
    swipe.day = 10, swipe.month = 5, swipe.year = 24, swipe.LOG_TYPE = 1, swipe.CTL_TYPE = 1;
    reinterpret_cast<uint8_t*>(&swipe)[19] = 3;
    live(swipe, 2024, 5, 10);
  };
  punch(1);
  profile.WriteProfileInt("Settings", "ATT_CHK_IMMTEXT", 0);
  punch(2);
  profile.WriteProfileInt("Settings", "ATT_CHK_IMMTEXT", 1);
  punch(3);
  EXPECT_EQ(test::ReadFileBytes(data + "20240510.txt"),
            "240510 0801 1 3 0000000000 \r\n"
            "240510 0803 1 3 0000000000 \r\n");
  NamedSemaphore::Remove(semaphoreName);
}

}  // namespace
}  // namespace vigil
