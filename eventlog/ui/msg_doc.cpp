#include "eventlog/ui/msg_doc.h"

#include "datastore/client_record_store.h"
#include "eventlog/ui/event_view_context.h"
#include "eventlog/ui/msg_view.h"
#include "eventlog/view/report_options_profile.h"
#include "eventlog/view/search_marks.h"
#include "platform/calendar_date.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "resources/string_table.h"

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>

namespace vigil {

wxIMPLEMENT_DYNAMIC_CLASS(CMsgDoc, wxDocument);

bool ParseDayFileTitle(const wxString& title, int& year, int& month, int& day) {
  const std::optional<CalendarDate> date = ReadDayName(title.Left(8));
  if (!date) return false;
  year = date->year;
  month = date->month;
  day = date->day;
  return true;
}

wxString MissingDayOfTitle(const wxString& title) {
  const std::optional<CalendarDate> date = ReadEightDigitDate(title.Left(8));
  if (!date || DateExists(date->year, date->month, date->day)) return wxString();
  return MissingDateText("The day", date->year, date->month, date->day);
}

bool CMsgDoc::OnCreate(const wxString& path, long flags) {
  if (!wxDocument::OnCreate(path, flags)) return false;
  if (path.empty() || (flags & wxDOC_NEW)) return false;
  return OnOpenDocument(path);
}

bool CMsgDoc::OnOpenDocument(const wxString& path) {
  if (m_bOpened) return true;
  if (path.empty()) return false;
  const EventViewContext& context = GetEventViewContext();
  m_nViewType = context.reportMode ? context.reportMode() : 0;
  Profile& profile = AppProfile();
  // The reports of one day file take their day from its name; the one-day list and the
  // daily report also make it the start date of the options. The supervision report
  // leaves the options' start date as it is.
  if (m_nViewType == 0 || m_nViewType == 1 || m_nViewType == 6) {
    int y = 0, m = 0, d = 0;
    // A name of eight digits that make no date is refused: no day is computed for it.
    const wxString missing = MissingDayOfTitle(wxFileName(path).GetName());
    if (!missing.empty()) {
      AfxMessageBox(wxString::Format("%s: %s.", path, missing), MB_OK | MB_ICONERROR);
      return false;
    }
    if (ParseDayFileTitle(wxFileName(path).GetName(), y, m, d)) {
      m_nYear = y;
      m_nMonth = m;
      m_nDay = d;
      if (m_nViewType != 6) {
        profile.WriteProfileInt("Settings", "YearStr", y);
        profile.WriteProfileInt("Settings", "MonthStr", m);
        profile.WriteProfileInt("Settings", "DayStr", d);
      }
    }
  }
  if (m_nYear == 0) {
    m_nYear = profile.GetProfileInt("Settings", "YearStr", kDefaultReportStart.year);
    m_nMonth = profile.GetProfileInt("Settings", "MonthStr", kDefaultReportStart.month);
    m_nDay = profile.GetProfileInt("Settings", "DayStr", kDefaultReportStart.day);
  }
  LoadReportOptions(profile, m_state.options);
  m_range = LoadReportRange(profile);
  m_state.viewType = m_nViewType;
  if (context.store) {
    // The record store keeps both department lists as they were last read or written.
    for (int i = 0; i < kDepartmentCount; ++i) {
      m_state.depNames[static_cast<size_t>(i)] = LoadU16Field(context.store->m_depNames[i]);
      m_state.dep2Names[static_cast<size_t>(i)] = LoadU16Field(context.store->m_dep2Names[i]);
    }
  }
  // Only the attendance views compute against the duty and payroll tables.
  if (m_nViewType == 1 || m_nViewType == 2 || m_nViewType == 3 || m_nViewType == 7)
    LoadAttendanceTables();
  MarkSimilarNames();
  if (m_nViewType == 2) {
    // The monthly report of one user: an expired user is refused when the options ask
    // for it.
    ShowUnmarkedMonthlyUser();
    if (m_state.options.ExpiryUser &&
        ValidityEndsBefore(m_attendance.currentUser, m_nYear, m_nMonth, m_nDay))
      return false;
  }
  SetFilename(path, false);
  SetTitle(wxFileName(path).GetName());
  m_bOpened = true;
  for (wxView* view : GetViewsVector())
    if (auto* msgView = wxDynamicCast(view, CMsgView)) msgView->OnInitialUpdate();
  return true;
}

void CMsgDoc::MarkSimilarNames() {
  const EventViewContext& context = GetEventViewContext();
  if (!m_state.options.SimilarCheck || !context.lookup) return;
  wxBusyCursor wait;
  const wxString text = AppProfile().GetProfileString("Settings", "SimilarString");
  m_markedText = text;
  if (!MarkSearchMatches(*context.lookup, context.store ? context.store->m_nMaxUsers : 0, text, m_state.depNames,
                         m_state.searchMarks))
    wxLogError("The user table could not be read to the end: the search marks only the users read.");
}

void CMsgDoc::ShowUnmarkedMonthlyUser() {
  const int user = m_state.options.CardStart;
  const bool marked = user >= 0 && size_t(user) < m_state.searchMarks.size() && m_state.searchMarks[size_t(user)] != 0;
  if (m_state.options.SimilarCheck && !marked) m_state.options.SimilarCheck = 0;
}

void CMsgDoc::ReloadReportOptions() {
  Profile& profile = AppProfile();
  const ReportDate start = m_range.start, end = m_range.end;
  const int user = m_state.options.CardStart;
  LoadReportOptions(profile, m_state.options);
  m_range = LoadReportRange(profile);
  if (m_nViewType == 0 || m_nViewType == 1) {
    m_range.start = start;
    m_range.end = end;
  }
  if (m_state.options.SimilarCheck && m_markedText != profile.GetProfileString("Settings", "SimilarString"))
    MarkSimilarNames();
  if (m_nViewType == 2) {
    m_state.options.CardStart = user;
    m_state.options.CardEnd = std::max(m_state.options.CardEnd, user);
    ShowUnmarkedMonthlyUser();
  }
}

void CMsgDoc::SetTitle(const wxString& text) {
  wxString title = GetReportTitle();
  if (m_nViewType == 6) title += "  :  " + text;
  wxDocument::SetTitle(title);
  // The window's caption follows the title.
  OnChangeFilename(true);
}

bool CMsgDoc::IsToday() const {
  const wxDateTime now = wxDateTime::Now();
  return m_nYear == now.GetYear() && m_nMonth == now.GetMonth() + 1 && m_nDay == now.GetDay();
}

wxString CMsgDoc::GetReportTitle() const {
  Profile& profile = AppProfile();
  auto date = [](const ReportDate& d) { return wxString::Format("%04d/%02d/%02d", d.year, d.month, d.day); };
  // A report of one day names its day; a report of a period the range it shows.
  const wxString day = date({m_nYear, m_nMonth, m_nDay});
  const wxString range = date(m_range.start) + " -- " + date(m_range.end);
  wxString title;
  switch (m_nViewType) {
    case 0: title = LoadResString(10284) + day; break;
    case 1: title = LoadResString(10283) + day; break;
    case 3: title = LoadResString(10281) + range; break;
    case 4: title = LoadResString(10284) + range; break;
    case 5: title = LoadResString(10298) + range; break;
    case 6: title = profile.GetProfileString("Settings", "TitleString", "Title"); break;
    case 7:
      title = LoadResString(10358) + wxString::Format("%04d/%02d -- %04d/%02d", m_range.start.year,
                                                      m_range.start.month, m_range.end.year, m_range.end.month);
      break;
    default: {
      // The monthly report of one user: "CardStart", with the name, employee number and
      // department of the user's record.
      const int user = m_state.options.CardStart;
      UserRecord rec{};
      const EventViewContext& context = GetEventViewContext();
      if (context.lookup) context.lookup->ReadUserRecord(user, rec);
      const size_t department = rec.dep1 + 256u * (rec.gender >> 6);
      const wxString depName = department < m_state.depNames.size() ? m_state.depNames[department] : wxString();
      title = LoadResString(10282) + range +
              wxString::Format("(%04d:%s %s %s)", user, LoadU16Field(rec.name), LoadU16Field(rec.employId),
                               depName);
      break;
    }
  }
  return title.Upper();
}

}  // namespace vigil
