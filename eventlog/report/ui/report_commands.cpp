/*
 * Carries out the report commands of the menu. BindReportCommands ties each command id to
 * RunReportCommand, which checks the context and picks the steps for that report. Most reports end
 * in ActivateOrOpen, which reuses a window already open or sets the report mode and creates a
 * document; the monthly report instead closes its windows and starts a workbook run. The period,
 * user range and folders come from the profile, so an options dialog has to finish before they are
 * read.
 */
#include "eventlog/report/ui/report_commands.h"

#include "eventlog/ui/event_view_context.h"
#include "eventlog/ui/msg_doc.h"
#include "eventlog/ui/msg_view.h"
#include "eventlog/report/attendance_text.h"
#include "eventlog/report/report_fill.h"
#include "eventlog/report/ui/month_workbook_run.h"
#include "eventlog/report/ui/msg_view_sel.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "platform/workbook.h"
#include "shell/frame/command_ids.h"
#include "widgets/save_path.h"

#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/mdi.h>

#include <algorithm>
#include <vector>

namespace vigil {

namespace {

// An empty path stands for a cancelled choice, and the callers test for it before they open or
// write anything.
wxString ChooseWithDialog(wxWindow* parent, const ReportFileChoice& choice) {
  if (choice.save) return widgets::ChooseSaveFile(parent, {choice.folder, choice.name, choice.filter, {choice.extension}});
  wxFileDialog dialog(parent, wxFileSelectorPromptStr, choice.folder, "*." + choice.extension, choice.filter,
                      wxFD_OPEN);
  return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

// A chooseFile function in the context takes the place of the dialogs and must likewise return an
// empty path for "nothing chosen".
wxString ChooseFile(const ReportCommandContext& c, const ReportFileChoice& choice) {
  return c.chooseFile ? c.chooseFile(c.dialogParent, choice) : ChooseWithDialog(c.dialogParent, choice);
}

// Gathers the documents made by the event log's template into a vector of its own, so callers can
// close documents while they loop over the result without disturbing the loop.
std::vector<CMsgDoc*> ReportDocuments(const ReportCommandContext& c) {
  std::vector<CMsgDoc*> documents;
  for (wxDocument* doc : c.eventLog->GetDocumentManager()->GetDocumentsVector())
    if (auto* report = wxDynamicCast(doc, CMsgDoc); report && doc->GetDocumentTemplate() == c.eventLog)
      documents.push_back(report);
  return documents;
}

// Brings the first window of `mode` (for the reports of one file, of that file) to the
// front, or opens `path` in that mode.
void ActivateOrOpen(const ReportCommandContext& c, int mode, const wxString& path) {
  // Only these modes compare files. For the others one window per mode is enough, and `path`
  // counts only when a new one is created.
  const bool byFile = mode == kViewOneDay || mode == kViewDaily || mode == kViewSupervision;
  for (CMsgDoc* doc : ReportDocuments(c)) {
    if (doc->m_nViewType != mode) continue;
    if (byFile && !wxFileName(doc->GetFilename()).SameAs(wxFileName(path))) continue;
    // The search ends at the first match even if it has no frame to activate, so a second document
    // for the same report is not created.
    if (wxView* view = doc->GetFirstView())
      if (auto* frame = wxDynamicCast(view->GetFrame(), wxMDIChildFrame)) frame->Activate();
    return;
  }
  // CreateDocument is given only the path and flags, so the mode has to be set before the call.
  c.setReportMode(mode);
  c.eventLog->CreateDocument(path, wxDOC_SILENT);
}

wxString ServerFolder(const ReportCommandContext& c) {
  return c.profile->GetProfileString("Files", "Server");
}

// The day file of the report day ("YearStr", "MonthStr", "DayStr").
wxString ReportDayFile(const ReportCommandContext& c) {
  const Profile& p = *c.profile;
  // Folder and name are joined without a separator, so the "Server" entry has to end with one. The
  // day 5 March 2024 gives "20240305.msg".
  return ServerFolder(c) + wxString::Format("%04d%02d%02d.msg", p.GetProfileInt("Settings", "YearStr", 2020),
                                            p.GetProfileInt("Settings", "MonthStr", 1),
                                            p.GetProfileInt("Settings", "DayStr", 1));
}

wxString ChooseDayFile(const ReportCommandContext& c) {
  return ChooseFile(c, {"msg", "Message Records(*.msg)|*.msg", ServerFolder(c), wxString(), false});
}

// Gives false without a dialog when there is no record store to fill its lists from.
bool ChooseOptions(const ReportCommandContext& c) {
  if (c.chooseOptions) return c.chooseOptions();
  CClientRecordStore* store = GetEventViewContext().store;
  return store && RunReportOptionsDialog(*c.profile, *store);
}

// In SQL mode the day is the start date of the report options, which the options
// dialog shows first: the day opens whether the dialog ended with OK or not (cancelled,
// the stored day opens).
void OpenDayEvents(const ReportCommandContext& c, int mode) {
  // Runs before ReportDayFile reads the profile, so a newly confirmed start date is the one
  // opened. The supervision report skips the dialog and takes the stored day.
  if (c.dbMode && mode == kViewOneDay) ChooseOptions(c);
  const wxString path = c.dbMode ? ReportDayFile(c) : ChooseDayFile(c);
  if (!path.empty()) ActivateOrOpen(c, mode, path);
}

void OpenDailyReport(const ReportCommandContext& c) {
  // The monthly, statistics and insurance windows close first, even when the choice
  // is then cancelled.
  for (CMsgDoc* doc : ReportDocuments(c)) {
    // The mode is read before the document is closed, as closing destroys it. The `true` forces
    // the close even where the document itself would refuse.
    const int mode = doc->m_nViewType;
    if (mode == kViewMonthly || mode == kViewStatistics || mode == kViewInsurance)
      c.eventLog->GetDocumentManager()->CloseDocument(doc, true);
  }
  const wxString path = ChooseFile(c, {"dut", "OnDuty Records(*.dut)|*.dut", ServerFolder(c), wxString(), false});
  if (!path.empty()) ActivateOrOpen(c, kViewDaily, path);
}

void WriteMonthlyWorkbook(const ReportCommandContext& c) {
  Profile& p = *c.profile;
  // Both checks come before anything is changed: a refused command leaves the report mode and the
  // open monthly windows alone. StartMonthWorkbook needs the lookup and the store tested next.
  if (MonthWorkbookUnderWay()) {
    AfxMessageBox("A monthly workbook is still being written: start the next one when it is saved.",
                  MB_ICONINFORMATION);
    return;
  }
  if (!GetEventViewContext().lookup || !GetEventViewContext().store) {
    AfxMessageBox("The monthly report cannot read the users: the event log is not set up.", MB_ICONERROR);
    return;
  }
  int first = p.GetProfileInt("Settings", "CardStart", 0);
  int last = p.GetProfileInt("Settings", "CardEnd", 0);
  const int year = p.GetProfileInt("Settings", "YearStr", 1990);
  const int month = p.GetProfileInt("Settings", "MonthStr", 1);
  const int day = p.GetProfileInt("Settings", "DayStr", 1);
  c.setReportMode(kViewMonthly);
  // The monthly windows open now widen the range and close.
  for (CMsgDoc* doc : ReportDocuments(c)) {
    if (doc->m_nViewType != kViewMonthly) continue;
    // Each window's range is taken before its document is closed and gone. With 10 to 20 in the
    // profile and a window open on user 25, the workbook covers 10 to 25.
    first = std::min(first, doc->m_state.options.CardStart);
    last = std::max(last, doc->m_state.options.CardEnd);
    c.eventLog->GetDocumentManager()->CloseDocument(doc, true);
  }
  const wxString dataFolder = p.GetProfileString("Files", "Path");
  // For 1 March 2024 and users 10 to 25 the proposed name is "MonRep240301_00010_00025.xlsx".
  ReportFileChoice choice{"xlsx", "Monthly Report Excel File(*.xlsx)|*.xlsx", dataFolder,
                          wxString::Format("MonRep%02d%02d%02d_%05d_%05d.xlsx", year % 100, month, day, first, last),
                          true};
  const wxString path = ChooseFile(c, choice);
  if (path.empty()) return;
  // The file choice lies between the first check and this call, so a refusal by StartMonthWorkbook
  // itself is reported as well. The values in braces follow the field order of
  // MonthWorkbookRequest.
  if (!StartMonthWorkbook({c.eventLog, c.setReportMode, c.profile, first, last, path}))
    AfxMessageBox("A monthly workbook is still being written: start the next one when it is saved.",
                  MB_ICONINFORMATION);
}

}  // namespace

// True means the command was recognised and carried out as far as the operator let it, a cancelled
// choice included. False means an unknown id or a context without its template, profile or mode
// setter.
bool RunReportCommand(const ReportCommandContext& c, int commandId) {
  if (!c.eventLog || !c.profile || !c.setReportMode) return false;
  switch (commandId) {
    case ID_FILE_ONE_DAY: OpenDayEvents(c, kViewOneDay); return true;
    case ID_FILE_DAILY_REPORT: OpenDailyReport(c); return true;
    case ID_FILE_MONTHLY_REPORT: WriteMonthlyWorkbook(c); return true;
    case ID_FILE_STATISTICS_REPORT: ActivateOrOpen(c, kViewStatistics, ServerFolder(c)); return true;
    case ID_FILE_MULTI_DAY: ActivateOrOpen(c, kViewSeveralDays, ServerFolder(c)); return true;
    case ID_FILE_SEARCH_REPORT: ActivateOrOpen(c, kViewSearch, ServerFolder(c)); return true;
    case ID_FILE_SUPERVISION_REPORT: OpenDayEvents(c, kViewSupervision); return true;
    case ID_FILE_INSURANCE_REPORT:
      ActivateOrOpen(c, kViewInsurance, c.profile->GetProfileString("Files", "Path"));
      return true;
    default: return false;
  }
}

// Each handler keeps its own copy of the context, so the caller's may go away, but the template
// and profile it points to must outlive the bindings. A new command needs its id both in this list
// and in the switch of RunReportCommand.
void BindReportCommands(wxEvtHandler& handler, ReportCommandContext context) {
  for (int id : {ID_FILE_ONE_DAY, ID_FILE_DAILY_REPORT, ID_FILE_MONTHLY_REPORT, ID_FILE_STATISTICS_REPORT,
                 ID_FILE_MULTI_DAY, ID_FILE_SEARCH_REPORT, ID_FILE_SUPERVISION_REPORT, ID_FILE_INSURANCE_REPORT})
    handler.Bind(wxEVT_MENU, [context, id](wxCommandEvent&) { RunReportCommand(context, id); }, id);
}

}  // namespace vigil
