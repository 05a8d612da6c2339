#include "app/tool_commands.h"

#include "access/antipassback/ui/card_anti_dialog.h"
#include "access/common/access_tool_windows.h"
#include "access/lift/ui/user_floor_area_dialog.h"
#include "access/user/editor/ui/card_edit_command.h"
#include "app/access_tool_context.h"
#include "app/attendance_tool_context.h"
#include "app/card_edit_context.h"
#include "app/control_commands.h"
#include "app/floor_plan_registration.h"
#include "app/picture_command.h"
#include "app/punch_export_commands.h"
#include "app/server_link.h"
#include "app/worker/program_worker.h"
#include "attendance/insurance/ui/insurance_rate_dialog.h"
#include "attendance/salary/ui/salary_command.h"
#include "attendance/worktime/ui/work_time_windows.h"
#include "eventlog/report/dialogs/ui/report_title_dialog.h"
#include "eventlog/report/ui/msg_view_sel.h"
#include "eventlog/report/ui/report_commands.h"
#include "eventlog/ui/msg_doc.h"
#include "link/area_node_table.h"
#include "link/download/ui/download_command.h"
#include "link/floorplan/points/io_point_names.h"
#include "link/floorplan/points/ui/io_name_dialog.h"
#include "platform/profile.h"
#include "shell/client_app.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/ui/main_frame.h"
#include "shell/frame/ui/print_setup_dialog.h"
#include "shell/settings/language_id.h"
#include "shell/settings/ui/card_text_dialog.h"
#include "shell/settings/ui/system_para_dialog.h"

#include <memory>
#include <vector>

namespace vigil {

void BindToolCommands(CMainFrame& frame) {
  frame.KeepWithWindow(BindControlCommands(frame, ProgramDirectControlContext()));
  // The access-rule editors (door names, door groups, time zones, holidays), owned by
  // the window whose commands open them.
  auto accessTools = std::make_shared<AccessToolWindows>(
      frame, ID_SET_DOOR_NAME, ID_SET_DOOR_GROUP,
      [&frame](AccessTool tool) { return MakeAccessToolContext(tool, &frame); });
  accessTools->BindTimeZoneCommand(ID_SET_TIME_ZONE);
  accessTools->BindHolidayCommand(ID_SET_HOLIDAY);
  // The event lists name doors and count holidays: closing those editors updates them.
  accessTools->SetClosedHook([&frame](AccessTool tool) {
    if (tool == AccessTool::kDoorNames || tool == AccessTool::kHolidays) frame.UpdateEventLogViews();
  });
  frame.KeepWithWindow(std::move(accessTools));
  // The user and card editor; its users are those the event lists name.
  auto cardEdit = std::make_shared<CardEditCommand>(frame, ID_SET_CARD_EDIT,
                                                    [&frame] { return MakeCardEditContext(&frame); });
  cardEdit->SetClosedHook([&frame] { frame.UpdateEventLogViews(); });
  // The scheduled card text jobs run through the editor while it is open.
  OpenCardEditor openCardEditor = [command = cardEdit.get()] { return command->OpenEditor(); };
  frame.KeepWithWindow(std::move(cardEdit));
  // The weekly or monthly shift editor, by the installation's duty type; the shifts are
  // those the attendance lists compute with.
  auto workTime = std::make_shared<WorkTimeWindows>(frame, ID_SET_WORK_TIME,
                                                    [&frame] { return MakeWorkTimeToolContext(&frame); });
  workTime->SetClosedHook([&frame] { frame.UpdateEventLogViews(); });
  frame.KeepWithWindow(std::move(workTime));
  // Download to controllers, with the server's polling paused meanwhile.
  frame.Bind(wxEVT_MENU, [&frame](wxCommandEvent&) {
    RunDownloadCommand(&frame, theServerLink().m_jsonClient, theApp(), *g_pAreaNodeTable, AppProfile());
  }, ID_SET_DOWNLOAD);
  // System parameters: the report windows close first (their figures depend on the
  // parameters); the one-day event lists stay open.
  frame.Bind(wxEVT_MENU, [&frame](wxCommandEvent&) {
    std::vector<wxDocument*> reports;
    for (wxDocument* document : frame.GetDocumentManager()->GetDocumentsVector()) {
      const auto* events = wxDynamicCast(document, CMsgDoc);
      if (events && events->m_nViewType != 0) reports.push_back(document);
    }
    for (wxDocument* report : reports) {
      if (report->Close()) report->DeleteAllViews();
    }
    CSystemPara dialog(nullptr, AppProfile(), theApp(), IsChineseSystemLanguage(), [](wxWindow* parent) {
      CDlgInsuranceRate insuranceTable(parent, theApp());
      insuranceTable.ShowModal();
    });
    dialog.ShowModal();
  }, ID_SET_SYSTEM_PARAMETERS);
  // The layout and schedule of the user text file. The scheduled worker reads the times
  // from the profile at every minute's pass, so the saved times need no reload.
  frame.Bind(wxEVT_MENU, [](wxCommandEvent&) {
    DlgCardTextFormat dialog(nullptr, AppProfile(), IsChineseSystemLanguage(), {});
    dialog.ShowModal();
  }, ID_SET_CARD_TEXT_FORMAT);
  // The report header: title lines, print time, date, time and calendar forms.
  frame.Bind(wxEVT_MENU, [&frame](wxCommandEvent&) {
    CDlgTitle dialog(&frame, AppProfile());
    dialog.ShowModal();
  }, ID_SET_REPORT_TITLES);
  // Salary data: one window, brought to the front when open.
  frame.KeepWithWindow(BindSalaryCommand(frame, ID_SET_SALARY, theApp(), theApp().m_odbc));
  // The camera window.
  BindPictureCommand(frame);
  // The names of the controllers' inputs and outputs, kept by the record store.
  frame.Bind(wxEVT_MENU, [](wxCommandEvent&) {
    RecordStoreIoPointNames names(theApp());
    DlgEditIOName dialog(nullptr, names, IsChineseSystemLanguage());
    dialog.ShowModal();
  }, ID_SET_IO_NAMES);
  // The event-log and report windows of the File menu.
  ReportCommandContext reports;
  reports.eventLog = theApp().m_pMsgDocTemplate;
  reports.setReportMode = [](int mode) { theApp().m_nReportMode = mode; };
  reports.dbMode = theApp().m_bDbMode;
  reports.profile = &AppProfile();
  reports.dialogParent = &frame;
  BindReportCommands(frame, std::move(reports));
  // The report options. An active event or report window runs the command itself and
  // fills its list anew; from here (no such window, or a plan in front) the options are
  // kept for the reports opened next.
  frame.Bind(wxEVT_MENU, [](wxCommandEvent&) { RunReportOptionsDialog(AppProfile(), theApp()); },
             ID_VIEW_PARAMETERS);
  // The anti-passback map of one controller, read and changed in a modal window.
  frame.Bind(wxEVT_MENU, [&frame](wxCommandEvent&) {
    CCardAnti dialog(MakeAccessToolContext(AccessTool::kAntiPassback, &frame));
    dialog.ShowModal();
  }, ID_SET_ACCESS_STATUS);
  // The punch export: its semaphore and the manual time-clock conversion.
  BindPunchExportCommands(frame);
  // Lift floors per lift, with user 1 shown first.
  frame.Bind(wxEVT_MENU, [&frame](wxCommandEvent&) {
    CClientApp& app = theApp();
    UserFloorAreaContext context;
    context.store = &app;
    context.link = &theServerLink().m_jsonClient;
    context.table = g_pAreaNodeTable;
    context.userCount = InstallationUsers(app);
    context.chooseFile = &ChooseFileInDataFolder;
    context.help = LiftFloorsHelpLinks();
    context.loadNetwork = [] { theServerLink().m_jsonClient.ConnectAndLoadNetwork(false); };
    RunLiftFloorsPerLift(&frame, std::move(context));
  }, ID_SET_LIFT_FLOORS);
  // The floor plans' File-menu commands: a new plan, open a plan.
  BindFloorPlanCommands(frame);
  // The printer set-up of every printout, also from the event and plan windows' menus.
  frame.Bind(wxEVT_MENU, [&frame](wxCommandEvent&) { RunPrintSetup(&frame); }, ID_FILE_PRINT_SETUP_CMD);
  // The scheduled punch export and card text jobs: the close waits for a pass under way.
  RunProgramWorkerWithWindow(frame, [] { return wxDateTime::Now(); }, std::move(openCardEditor));
}

}  // namespace vigil
