#include "eventlog/report/ui/report_commands.h"

#include "eventlog/ui/event_view_context.h"
#include "eventlog/ui/msg_doc.h"
#include "eventlog/ui/msg_view.h"
#include "eventlog/report/attendance_text.h"
#include "eventlog/report/month_workbook.h"
#include "eventlog/report/report_fill.h"
#include "eventlog/report/ui/msg_view_sel.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "platform/workbook.h"
#include "shell/frame/command_ids.h"

#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/mdi.h>

#include <algorithm>
#include <vector>

namespace vigil {

namespace {

// Monthly windows that stay open while the workbook is written.
constexpr int kOpenMonthlyWindows = 10;

wxString ChooseWithDialog(wxWindow* parent, const ReportFileChoice& choice) {
  const long style = choice.save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN;
  wxFileDialog dialog(parent, wxFileSelectorPromptStr, choice.folder,
                      choice.save ? choice.name : "*." + choice.extension, choice.filter, style);
  return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

wxString ChooseFile(const ReportCommandContext& c, const ReportFileChoice& choice) {
  return c.chooseFile ? c.chooseFile(c.dialogParent, choice) : ChooseWithDialog(c.dialogParent, choice);
}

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
  const bool byFile = mode == kViewOneDay || mode == kViewDaily || mode == kViewSupervision;
  for (CMsgDoc* doc : ReportDocuments(c)) {
    if (doc->m_nViewType != mode) continue;
    if (byFile && !wxFileName(doc->GetFilename()).SameAs(wxFileName(path))) continue;
    if (wxView* view = doc->GetFirstView())
      if (auto* frame = wxDynamicCast(view->GetFrame(), wxMDIChildFrame)) frame->Activate();
    return;
  }
  c.setReportMode(mode);
  c.eventLog->CreateDocument(path, wxDOC_SILENT);
}

wxString ServerFolder(const ReportCommandContext& c) {
  return c.profile->GetProfileString("Files", "Server");
}

// The day file of the report day ("YearStr", "MonthStr", "DayStr").
wxString ReportDayFile(const ReportCommandContext& c) {
  const Profile& p = *c.profile;
  return ServerFolder(c) + wxString::Format("%04d%02d%02d.msg", p.GetProfileInt("Settings", "YearStr", 2020),
                                            p.GetProfileInt("Settings", "MonthStr", 1),
                                            p.GetProfileInt("Settings", "DayStr", 1));
}

wxString ChooseDayFile(const ReportCommandContext& c) {
  return ChooseFile(c, {"msg", "Message Records(*.msg)|*.msg", ServerFolder(c), wxString(), false});
}

bool ChooseOptions(const ReportCommandContext& c) {
  if (c.chooseOptions) return c.chooseOptions();
  CClientRecordStore* store = GetEventViewContext().store;
  return store && RunReportOptionsDialog(*c.profile, *store);
}

// In SQL mode the day comes from the start date of the report options, confirmed first.
void OpenDayEvents(const ReportCommandContext& c, int mode) {
  if (c.dbMode && mode == kViewOneDay && !ChooseOptions(c)) return;
  const wxString path = c.dbMode ? ReportDayFile(c) : ChooseDayFile(c);
  if (!path.empty()) ActivateOrOpen(c, mode, path);
}

void OpenDailyReport(const ReportCommandContext& c) {
  // The monthly, statistics and insurance windows close first, even when the choice
  // is then cancelled.
  for (CMsgDoc* doc : ReportDocuments(c)) {
    const int mode = doc->m_nViewType;
    if (mode == kViewMonthly || mode == kViewStatistics || mode == kViewInsurance)
      c.eventLog->GetDocumentManager()->CloseDocument(doc, true);
  }
  const wxString path = ChooseFile(c, {"dut", "OnDuty Records(*.dut)|*.dut", ServerFolder(c), wxString(), false});
  if (!path.empty()) ActivateOrOpen(c, kViewDaily, path);
}

wxString NameOf(const UserRecord& user) {
  wxString name = LoadU16Field(user.name);
  while (name.EndsWith("\t") || name.EndsWith(" ")) name.RemoveLast();
  return name;
}

// Why the users of a monthly workbook's range were passed over.
struct MonthlySkips {
  int unnamed = 0;       // no name, or one that begins with "null"
  int department = 0;    // not of the department(s) the options choose
  int notShown = 0;      // the month did not open (a validity that ended, with the option)
};

// The operator's answer when no user's month was written.
wxString NothingWrittenText(int first, int last, const MonthlySkips& skips, const ReportOptions& filter) {
  wxString text = "No monthly report was written: ";
  if (first > last) {
    text += wxString::Format("the user range %05d to %05d holds no user", first, last);
  } else {
    text += wxString::Format("no user from %05d to %05d was selected", first, last);
    wxArrayString why;
    if (skips.unnamed) why.Add(wxString::Format("%d without a name", skips.unnamed));
    if (skips.department) {
      wxString which;
      if (filter.Department) which += wxString::Format("department 1 = %d", filter.DepSel);
      if (filter.Department2) which += wxString(which.empty() ? "" : ", ") + wxString::Format("department 2 = %d", filter.DepSel2);
      why.Add(wxString::Format("%d not of the chosen department (%s)", skips.department, which));
    }
    if (skips.notShown)
      why.Add(wxString::Format("%d whose month did not open (a card that expired before the report's start)",
                               skips.notShown));
    for (size_t i = 0; i < why.size(); ++i) text += (i == 0 ? ": " : ", ") + why[i];
  }
  return text + ".\nThe users and departments of the report are chosen in the report options.";
}

void WriteMonthlyWorkbook(const ReportCommandContext& c) {
  Profile& p = *c.profile;
  EventLookup* lookup = GetEventViewContext().lookup;
  if (!lookup) {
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
    first = std::min(first, doc->m_state.options.CardStart);
    last = std::max(last, doc->m_state.options.CardEnd);
    c.eventLog->GetDocumentManager()->CloseDocument(doc, true);
  }
  const wxString dataFolder = p.GetProfileString("Files", "Path");
  ReportFileChoice choice{"xlsx", "Monthly Report Excel File(*.xlsx)|*.xlsx", dataFolder,
                          wxString::Format("MonRep%02d%02d%02d_%05d_%05d.xlsx", year % 100, month, day, first, last),
                          true};
  const wxString path = ChooseFile(c, choice);
  if (path.empty()) return;
  ReportOptions filter;
  filter.Department = p.GetProfileInt("Settings", "Department", 0);
  filter.Department2 = p.GetProfileInt("Settings", "Department2", 0);
  filter.DepSel = p.GetProfileInt("Settings", "DepSel", 0);
  filter.DepSel2 = p.GetProfileInt("Settings", "DepSel2", 0);
  Workbook book;
  int written = 0;
  MonthlySkips skips;
  const int rangeEnd = last;
  last = std::min(last, kUserFileRecords - 1);
  for (int address = std::max(first, 0); address <= last; ++address) {
    UserRecord user{};
    if (!lookup->ReadUserRecord(address, user) || !IsMonthWorkbookUser(NameOf(user))) {
      ++skips.unnamed;
      continue;
    }
    if (!PassesUserFilters(user, filter, 0)) {
      ++skips.department;
      continue;
    }
    p.WriteProfileInt("Settings", "CardStart", address);
    c.setReportMode(kViewMonthly);
    wxDocument* doc = c.eventLog->CreateDocument(ServerFolder(c), wxDOC_SILENT);
    auto* view = doc ? wxDynamicCast(doc->GetFirstView(), CMsgView) : nullptr;
    if (!view) {
      ++skips.notShown;
      continue;
    }
    wxString error;
    if (!view->ExportMonthToWorkbook(book, error)) AfxMessageBox(error, MB_ICONERROR);
    if (++written > kOpenMonthlyWindows) c.eventLog->GetDocumentManager()->CloseDocument(doc, true);
  }
  p.WriteProfileInt("Settings", "CardStart", first);
  // Without a user there is no workbook, and a file already there stays as it was; the
  // operator is told why nobody was written.
  if (written == 0) {
    AfxMessageBox(NothingWrittenText(first, rangeEnd, skips, filter), MB_ICONINFORMATION);
    return;
  }
  if (!book.Save(path)) AfxMessageBox(path + ": " + book.ErrorMessage(), MB_ICONERROR);
}

}  // namespace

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

void BindReportCommands(wxEvtHandler& handler, ReportCommandContext context) {
  for (int id : {ID_FILE_ONE_DAY, ID_FILE_DAILY_REPORT, ID_FILE_MONTHLY_REPORT, ID_FILE_STATISTICS_REPORT,
                 ID_FILE_MULTI_DAY, ID_FILE_SEARCH_REPORT, ID_FILE_SUPERVISION_REPORT, ID_FILE_INSURANCE_REPORT})
    handler.Bind(wxEVT_MENU, [context, id](wxCommandEvent&) { RunReportCommand(context, id); }, id);
}

}  // namespace vigil
