/*
 * Writes one user's monthly list into a new sheet of an open workbook. The sheet name is settled
 * first against the sheets already there, then the sheet is added, and the cells are filled only
 * once that has succeeded. The user's department and name take the first two columns, which shifts
 * the list to the right.
 */
#include "eventlog/report/month_workbook.h"

#include "platform/text_cut.h"
#include "resources/string_table.h"

#include <algorithm>

namespace vigil {

namespace {

constexpr uint32_t kDepartmentTitle = 10275;  // "部門 1"
constexpr uint32_t kNameTitle = 10244;        // "名稱"
constexpr size_t kTitleChars = 50;
constexpr int kFirstListColumn = 2;
constexpr size_t kSheetNameChars = 31;

bool SheetNameTaken(Workbook& book, const wxString& name) {
  for (int i = 0; i < book.SheetCount(); ++i)
    if (book.GetSheet(i)->Name().CmpNoCase(name) == 0) return true;
  return false;
}

}  // namespace

// The prefix test minds letter case: "null5" is refused, "Null5" is taken.
bool IsMonthWorkbookUser(const wxString& name) {
  return !name.empty() && !name.StartsWith("null");
}

wxString MonthSheetName(Workbook& book, const MonthSheetUser& user) {
  wxString base = user.name + "-" + user.employId;
  for (wxString::iterator it = base.begin(); it != base.end(); ++it)
    if (wxString(":\\/?*[]").Find(*it) != wxNOT_FOUND) *it = '_';
  base = CutToUtf16Units(base, kSheetNameChars);
  wxString name = base;
  // Each try cuts the base afresh, so suffixes never pile up: a base of 31 characters keeps 27
  // before " (2)" and 26 before " (10)".
  for (int n = 2; SheetNameTaken(book, name); ++n) {
    const wxString suffix = wxString::Format(" (%d)", n);
    name = CutToUtf16Units(base, kSheetNameChars - suffix.length()) + suffix;
  }
  return name;
}

bool WriteMonthSheet(Workbook& book, const MonthSheetUser& user, const std::vector<wxString>& columnTitles,
                     const EventRowTable& rows, wxString& error) {
  const wxString sheetName = MonthSheetName(book, user);
  WorkbookSheet* sheet = book.AddSheet(sheetName);
  if (!sheet) {
    error = sheetName + " " +
            (book.ErrorMessage().empty() ? wxString("cannot be a sheet name (taken, too long or with : \\ / ? * [ ])")
                                         : book.ErrorMessage());
    return false;
  }
  sheet->WriteStr(0, 0, LoadResString(kDepartmentTitle));
  sheet->WriteStr(0, 1, LoadResString(kNameTitle));
  if (!user.department.empty()) sheet->WriteStr(1, 0, user.department);
  sheet->WriteStr(1, 1, wxString::Format("%s[%s]", user.name, user.employId));
  // This count also limits the cells below, so a list column beyond the titles is not written,
  // while one with an empty title is.
  const int columns = std::min<int>(int(columnTitles.size()), kMaxListColumns);
  for (int c = 0; c < columns; ++c)
    if (!columnTitles[size_t(c)].empty())
      sheet->WriteStr(0, c + kFirstListColumn, CutToUtf16Units(columnTitles[size_t(c)], kTitleChars));
  // List row 0 lands in sheet row 1, beside the user's department and name.
  for (size_t r = 0; r < rows.Count(); ++r)
    for (int c = 0; c < columns; ++c)
      if (const wxString& text = rows.Text(r, c); !text.empty())
        sheet->WriteStr(int(r) + 1, c + kFirstListColumn, text);
  return true;
}

}  // namespace vigil
