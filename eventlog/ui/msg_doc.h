#pragma once
// The document of an event-log or report window. It holds no records: it knows its
// view type, the date it covers (from the day file's name), the report options that
// filter the rows, the department names and, with "SimilarCheck", the users that match
// the search text; the view reads its members directly.
#include "eventlog/decode/event_decoder.h"
#include "eventlog/report/attendance_tables.h"
#include "eventlog/report/duty_day_record.h"
#include "eventlog/report/report_range.h"

#include <wx/docview.h>

#include <optional>

namespace vigil {

class CMsgDoc : public wxDocument {
 public:
  CMsgDoc() = default;

  // Creates the view and frame, then opens the path (the template's CreateDocument
  // alone opens the document, as the program's callers expect).
  bool OnCreate(const wxString& path, long flags) override;
  // View type from the report mode; for a day or attendance file the date of its
  // name; the report options. Does not read the file. False for an empty path.
  bool OnOpenDocument(const wxString& path) override;
  bool OnNewDocument() override { return false; }
  bool OnSaveModified() override { return true; }

  // The report title of the view type, upper-cased: the day of a report of one day
  // file, the range shown of a report of a period.
  wxString GetReportTitle() const;
  // With "SimilarCheck" set, marks every user by where the search text ("SimilarString")
  // occurs in his fields; the rows of unmarked users are left out of the list.
  void MarkSimilarNames();
  // Reads the report options again, as every fill does: the options dialog or another
  // window may have changed them since. A report of one day keeps its day, and the
  // monthly report its user; the users are marked anew for a search text they were not
  // marked for.
  void ReloadReportOptions();
  // Makes the report title the document's title and the window's caption; the
  // supervision report adds "  :  " and `text` (the name of its day file). Hides the
  // toolkit's SetTitle, which would take `text` as the title.
  void SetTitle(const wxString& text);
  // The document's day is today's date of the local clock.
  bool IsToday() const;

  // --- attendance ------------------------------------------------------------------
  // Reloads the shifts, holidays, leave settings, insurance rates, department lists and
  // the current user ("CardStart") for the document's month and year; false when a
  // table could not be read (reported).
  bool LoadAttendanceTables();
  // Reads the attendance settings of the profile again, as each computation takes them
  // as they are set now, and the shifts and duty holidays of (year, month) when they
  // are not the ones held; false when a table could not be read (the store has told
  // why).
  bool PrepareAttendance(int year, int month);
  // Creates, converts and computes the attendance file `path`, named "%04d%02d%02d.dut"
  // by its day; `recomputeAll` also recomputes records already computed or edited. False
  // when the name is not a date or the file cannot be read or written (reported).
  bool ProcessDutyDayFile(const wxString& path, bool recomputeAll);
  // Rewrites an attendance file of the older 28-byte form as `userCount` records.
  static bool ConvertDutyDayFile(const wxString& path, int userCount);
  // Computes m_dutyDay, the record of `user` on m_attendanceDay.
  void ComputeAttendance(int user, int serverDutyType);
  // The index of (month, day) in the duty holidays of the document's year, or none.
  std::optional<int> IsDutyHoliday(int month, int day) const;
  // 1 when (month, day) is a special holiday; 0 when not or when there are none.
  int IsSpecialHoliday(int month, int day) const;
  // Forgets every last entry of the interval rule before a fill.
  void ResetIntervalMarks();
  // Rounds a salary amount to the leave settings' number of decimals.
  void RoundSalary(float& value) const;

  int m_nViewType = 0;
  int m_nYear = 0, m_nMonth = 0, m_nDay = 0;
  EventDocumentState m_state;
  // The period, search switches, statistics categories, monthly switches and
  // supervision doors of the report.
  ReportRange m_range;
  AttendanceTables m_attendance;
  AttendanceDay m_attendanceDay;
  DutyDayRecord m_dutyDay = NewDutyDayRecord();

 private:
  // The monthly report of a user without a search mark shows the user anyway.
  void ShowUnmarkedMonthlyUser();

  bool m_bOpened = false;
  // The search text the users were last marked for; none before the first marking.
  std::optional<wxString> m_markedText;

  wxDECLARE_DYNAMIC_CLASS(CMsgDoc);
};

// Reads a name "%04d%02d%02d" (the file title of a day or attendance file); false when
// it does not read as a date that exists (20240230 is no day).
bool ParseDayFileTitle(const wxString& title, int& year, int& month, int& day);
// Why a title whose first eight characters are digits names no day ("The day
// 2024-02-30 does not exist"); empty for a day and for a title of another form.
wxString MissingDayOfTitle(const wxString& title);

}  // namespace vigil
