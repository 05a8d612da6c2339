/*
 * Keeps the operator log by loading the whole workbook, writing one row into its first sheet and
 * saving it back under the same path. A missing workbook is started anew, while an unreadable one
 * ends the call before anything is written. The folder comes from the profile.
 */
#include "shell/operator_log.h"

#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/workbook.h"

namespace vigil {

namespace {
constexpr int kPaperA4 = 9;
}

wxString OperatorLogPath(Profile& profile) {
  wxString folder = profile.GetProfileString("Files", "LogPath");
  if (folder.empty()) {
    folder = profile.GetProfileString("Files", "Path");
    // Once stored, a fallback that is not empty stays in use even if "Path" changes later.
    profile.WriteProfileString("Files", "LogPath", folder);
  }
  // No separator is inserted, so the folder must end with one: "/data/" gives
  // "/data/LogVigilClient.xlsx".
  return folder + kOperatorLogFileName;
}

bool AppendOperatorLogRow(Profile& profile, uint16_t action, const wxString& operatorName,
                          const wxString& actionText, const wxDateTime& when) {
  const wxString path = OperatorLogPath(profile);
  Workbook book;
  WorkbookSheet* sheet = nullptr;
  switch (book.Load(path)) {
    case Workbook::LoadResult::Loaded:
      sheet = book.GetSheet(0);
      break;
    case Workbook::LoadResult::Missing:
      break;
    case Workbook::LoadResult::Unreadable:
      // Saving a new book here would throw away every earlier row.
      MessageBox(wxString::Format("The operator log %s cannot be read; it is kept as it is "
                                  "and this entry (%s, %s) is not recorded.\n%s",
                                  path, operatorName, actionText, book.ErrorMessage()),
                 wxString(), MB_OK | MB_ICONWARNING);
      return false;
  }
  int row = 0;
  // Without a sheet, because the file is missing or the loaded book gave none, a new one is added
  // and the entry goes to row 0.
  if (sheet) {
    row = sheet->LastRow();
  } else {
    sheet = book.AddSheet(kOperatorLogSheetName);
    if (!sheet) return false;
    sheet->SetPaper(kPaperA4);
    sheet->SetAutoFitArea(0, 0, -1, -1);
  }
  sheet->WriteStr(row, 0, when.Format("%Y/%m/%d"));
  sheet->WriteStr(row, 1, when.Format("%H:%M:%S"));
  sheet->WriteNum(row, 2, action);
  sheet->WriteStr(row, 3, operatorName);
  sheet->WriteStr(row, 4, actionText);
  // The log names the operators and what they did: for the owner's eyes only.
  if (!book.Save(path, Workbook::FileAccess::OwnerOnly)) {
    MessageBox(wxString::Format("The operator log %s cannot be written; this entry (%s, %s) "
                                "is not recorded.\n%s",
                                path, operatorName, actionText, book.ErrorMessage()),
               wxString(), MB_OK | MB_ICONWARNING);
    return false;
  }
  return true;
}

}  // namespace vigil
