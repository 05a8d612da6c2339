#include "eventlog/report/ui/month_workbook_run.h"

#include "datastore/client_record_store.h"
#include "eventlog/report/attendance_text.h"
#include "eventlog/report/list_columns.h"
#include "eventlog/report/month_workbook.h"
#include "eventlog/report/report_fill.h"
#include "eventlog/ui/event_view_context.h"
#include "eventlog/view/report_options_profile.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "platform/workbook.h"

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <vector>

namespace vigil {

namespace {

// Monthly windows that open, and stay open, for the first users written.
constexpr int kOpenMonthlyWindows = 10;
// Users are written for this long, then the event loop has its turn.
constexpr std::chrono::milliseconds kSlice{40};
// How often the end of the workbook's saving is looked for.
constexpr int kSavePollMs = 20;

wxString NameOf(const UserRecord& user) {
  wxString name = LoadU16Field(user.name);
  while (name.EndsWith("\t") || name.EndsWith(" ")) name.RemoveLast();
  return name;
}

// Why the users of a monthly workbook's range were passed over.
struct MonthlySkips {
  int unnamed = 0;     // no name, or one that begins with "null"
  int department = 0;  // not of the department(s) the options choose
  int notShown = 0;    // the month is not shown (a validity that ended, with the option)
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
      if (filter.Department2)
        which += wxString(which.empty() ? "" : ", ") + wxString::Format("department 2 = %d", filter.DepSel2);
      why.Add(wxString::Format("%d not of the chosen department (%s)", skips.department, which));
    }
    if (skips.notShown)
      why.Add(wxString::Format("%d whose month did not open (a card that expired before the report's start)",
                               skips.notShown));
    for (size_t i = 0; i < why.size(); ++i) text += (i == 0 ? ": " : ", ") + why[i];
  }
  return text + ".\nThe users and departments of the report are chosen in the report options.";
}

class MonthWorkbookRun;
MonthWorkbookRun* g_run = nullptr;

class MonthWorkbookRun : public wxEvtHandler {
 public:
  explicit MonthWorkbookRun(const MonthWorkbookRequest& request)
      : m_request(request), m_profile(*request.profile), m_timer(this) {
    Bind(wxEVT_TIMER, &MonthWorkbookRun::OnSliceTimer, this);
    const EventViewContext& context = GetEventViewContext();
    m_store = context.store;
    m_lookup = context.lookup;
    m_serverDutyType = ServerDutyType(context);
    LoadReportOptions(m_profile, m_state.options);
    m_range = LoadReportRange(m_profile);
    m_year = m_profile.GetProfileInt("Settings", "YearStr", 1990);
    m_month = m_profile.GetProfileInt("Settings", "MonthStr", 1);
    m_day = m_profile.GetProfileInt("Settings", "DayStr", 1);
    m_state.viewType = kViewMonthly;
    for (int i = 0; i < kDepartmentCount; ++i) {
      m_state.depNames[size_t(i)] = LoadU16Field(m_store->m_depNames[i]);
      m_state.dep2Names[size_t(i)] = LoadU16Field(m_store->m_dep2Names[i]);
    }
    m_filter.Department = m_state.options.Department;
    m_filter.Department2 = m_state.options.Department2;
    m_filter.DepSel = m_state.options.DepSel;
    m_filter.DepSel2 = m_state.options.DepSel2;
    m_sources = StoreReportSources(*m_store, m_lookup, m_profile, m_serverDutyType);
    m_sources.reportError = [this](const wxString& message) { m_errors.push_back(message); };
    m_address = std::max(request.first, 0);
    m_last = std::min(request.last, kUserFileRecords - 1);
  }

  void Start() { Slice(); }

 private:
  // The titles of the monthly list's columns, as its window shows them.
  std::vector<wxString> Titles() const {
    std::vector<wxString> titles;
    for (const ColumnDef& column : ListColumns(kViewMonthly, m_serverDutyType, m_profile, m_tables.leave))
      titles.push_back(column.title);
    return titles;
  }

  void Slice() {
    const auto end = std::chrono::steady_clock::now() + kSlice;
    while (m_address <= m_last && std::chrono::steady_clock::now() < end) {
      // Opening a window is a turn's work of its own.
      if (WriteUser(m_address++)) break;
    }
    if (m_address <= m_last) {
      m_timer.StartOnce(1);
      return;
    }
    Finish();
  }

  // Writes the sheet of `address` when the options select the user; true when its
  // window was opened.
  bool WriteUser(int address) {
    UserRecord user{};
    if (!m_lookup->ReadUserRecord(address, user) || !IsMonthWorkbookUser(NameOf(user))) {
      ++m_skips.unnamed;
      return false;
    }
    if (!PassesUserFilters(user, m_filter, 0)) {
      ++m_skips.department;
      return false;
    }
    if (m_state.options.ExpiryUser && ValidityEndsBefore(user, m_year, m_month, m_day)) {
      ++m_skips.notShown;
      return false;
    }
    if (!m_tablesLoaded) {
      // A table that cannot be read is reported by the store and left empty, as for a
      // monthly window.
      LoadAttendanceTables(*m_store, *m_lookup, m_year, m_month, address, m_tables);
      m_titles = Titles();
      m_tablesLoaded = true;
    }
    m_state.options.CardStart = m_state.options.CardEnd = address;
    m_tables.currentUser = user;
    ReportJob job;
    job.viewType = kViewMonthly;
    job.range = m_range;
    job.state = &m_state;
    job.tables = &m_tables;
    EventRowTable rows;
    EventRecord buffer{};
    ReportFill(m_sources, job, rows, nullptr, buffer).Run();
    MonthSheetUser sheetUser;
    sheetUser.name = NameOf(user);
    sheetUser.employId = LoadU16Field(user.employId);
    const size_t department = size_t(FirstDepartment(user));
    if (department < m_state.depNames.size()) sheetUser.department = m_state.depNames[department];
    wxString error;
    if (!WriteMonthSheet(m_book, sheetUser, m_titles, rows, error)) m_errors.push_back(error);
    if (++m_written > kOpenMonthlyWindows) return false;
    m_profile.WriteProfileInt("Settings", "CardStart", address);
    m_request.setReportMode(kViewMonthly);
    m_request.eventLog->CreateDocument(m_sources.serverFolder, wxDOC_SILENT);
    return true;
  }

  void Finish() {
    m_profile.WriteProfileInt("Settings", "CardStart", m_request.first);
    if (!m_errors.empty()) {
      wxString text = m_errors.front();
      if (m_errors.size() > 1) text += wxString::Format("\n\n(%zu further failures like it)", m_errors.size() - 1);
      AfxMessageBox(text, MB_ICONERROR);
    }
    // Without a user there is no workbook, and a file already there stays as it was; the
    // operator is told why nobody was written.
    if (m_written == 0) {
      AfxMessageBox(NothingWrittenText(m_request.first, m_request.last, m_skips, m_filter), MB_ICONINFORMATION);
      End();
      return;
    }
    // The book of every user's sheet is written out by a thread of its own, while the
    // windows go on answering; nothing else touches the book meanwhile.
    m_saving = std::async(std::launch::async, [this] { return m_book.Save(m_request.path); });
    Unbind(wxEVT_TIMER, &MonthWorkbookRun::OnSliceTimer, this);
    Bind(wxEVT_TIMER, &MonthWorkbookRun::OnSaveTimer, this);
    m_timer.StartOnce(kSavePollMs);
  }

  void OnSliceTimer(wxTimerEvent&) { Slice(); }

  void OnSaveTimer(wxTimerEvent&) {
    if (m_saving.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      m_timer.StartOnce(kSavePollMs);
      return;
    }
    if (!m_saving.get()) AfxMessageBox(m_request.path + ": " + m_book.ErrorMessage(), MB_ICONERROR);
    End();
  }

  void End() {
    g_run = nullptr;
    MonthWorkbookRun* self = this;
    wxTheApp->CallAfter([self] { delete self; });
  }

  MonthWorkbookRequest m_request;
  Profile& m_profile;
  wxTimer m_timer;
  CClientRecordStore* m_store = nullptr;
  EventLookup* m_lookup = nullptr;
  int m_serverDutyType = 0;
  int m_year = 0, m_month = 0, m_day = 0;
  EventDocumentState m_state;
  ReportRange m_range;
  ReportOptions m_filter;
  AttendanceTables m_tables;
  bool m_tablesLoaded = false;
  ReportSources m_sources;
  std::vector<wxString> m_titles;
  Workbook m_book;
  int m_address = 0, m_last = -1;
  int m_written = 0;
  MonthlySkips m_skips;
  std::vector<wxString> m_errors;
  std::future<bool> m_saving;
};

}  // namespace

bool StartMonthWorkbook(const MonthWorkbookRequest& request) {
  if (g_run) return false;
  g_run = new MonthWorkbookRun(request);
  g_run->Start();
  return true;
}

bool MonthWorkbookUnderWay() { return g_run != nullptr; }

}  // namespace vigil
