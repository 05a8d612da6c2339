// The save command of the report windows over the test month: every view type's filled
// list saved as text and as a workbook holds the rows the window shows; the command is
// off for the monthly view and for an operator below its access level.
#include "../../../../widgets/gui_test_support.h"
#include "eventlog/report/save/ui/save_list_command.h"
#include "eventlog/ui/event_list_ctrl.h"
#include "eventlog/ui/event_view_context.h"
#include "report_windows_fixture.h"
#include "shell/frame/command_ids.h"
#include "xlsx_peer.h"

#include <wx/filename.h>

namespace vigil::test {
namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class SaveListWindows : public ReportWindows {};

// A command that opens a report, the view type it must lead to, and the day file chosen for it.
// The text is empty for types 3, 4, 5 and 7, whose saved names carry a range instead of one day.
struct ReportCase {
  int command;
  int viewType;
  const char* chosen;
};

const ReportCase kReports[] = {
    {ID_FILE_ONE_DAY, 0, "20260302.msg"},        {ID_FILE_DAILY_REPORT, 1, "20260302.dut"},
    {ID_FILE_STATISTICS_REPORT, 3, ""},          {ID_FILE_MULTI_DAY, 4, ""},
    {ID_FILE_SEARCH_REPORT, 5, ""},              {ID_FILE_SUPERVISION_REPORT, 6, "20260302.msg"},
    {ID_FILE_INSURANCE_REPORT, 7, ""},
};

// Text after the last CR LF is not returned, so a file without its final line end comes out one
// line short and fails the count of lines.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  return lines;
}

TEST_F(SaveListWindows, EveryReportSavesWhatItsListShows) {
  for (const ReportCase& c : kReports) {
    SCOPED_TRACE(c.viewType);
    CMsgView* view = OpenFilled(c.command, c.viewType, c.chosen);
    ASSERT_NE(view, nullptr);
    const size_t rows = view->Rows().Count();
    ASSERT_GT(rows, 0u);
    CMsgDoc* doc = view->Document();
    // The document's file name without folder and extension serves as the day: "20260302.msg"
    // gives "20260302".
    const auto layout = ListSaveLayoutFor(doc->m_nViewType, wxFileName(doc->GetFilename()).GetName(),
                                          doc->m_range.start, doc->m_range.end);
    ASSERT_TRUE(layout);

    const std::string text = dir.File(layout->fileName.utf8_string() + ".txt");
    ASSERT_TRUE(SaveShownList(wxString::FromUTF8(text), *layout, *view->List()));
    const std::vector<std::string> lines = Lines(ReadFileBytes(text));
    ASSERT_EQ(lines.size(), rows + 1);
    // Only the start of the line is compared, because the field may be followed by its padding.
    // The full comparison, cell by cell, is made on the workbook.
    const std::string first = view->Rows().Text(0, 0).utf8_string();
    EXPECT_EQ(lines[1].substr(0, first.size()), first);

    const std::string book = dir.File(layout->fileName.utf8_string() + ".xlsx");
    ASSERT_TRUE(SaveShownList(wxString::FromUTF8(book), *layout, *view->List()));
    const Json::Value sheets = ReadWorkbookWithPeer(book);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(wxString::FromUTF8(sheets[0]["name"].asString()), layout->sheetName);
    const Json::Value& cells = sheets[0]["rows"];
    ASSERT_EQ(cells.size(), rows + 1);
    wxListItem title;
    // The mask tells GetColumn which parts of the column to fill in; here the title's text.
    title.SetMask(wxLIST_MASK_TEXT);
    ASSERT_TRUE(view->List()->GetColumn(0, title));
    EXPECT_EQ(wxString::FromUTF8(cells[0][0].asString()), title.GetText());
    // Row 0 of the sheet holds the titles, so the loop starts at 1 and compares with list row r -
    // 1. Columns are compared only where both the layout and the view have them.
    for (Json::ArrayIndex r = 1; r < cells.size(); ++r)
      for (int column = 0; column < layout->Columns() && column < view->GetColumnCount(); ++column) {
        const wxString shown = view->List()->GetItemText(long(r - 1), column);
        const Json::Value& cell = cells[r][column];
        // A cell the reader gives as null counts as an empty text, since the list shows both
        // alike.
        EXPECT_EQ(cell.isNull() ? wxString() : wxString::FromUTF8(cell.asString()), shown)
            << "row " << r << " column " << column;
      }
    // Forced closing does not stop for a document with changes. Pending events are handled before
    // the next report opens; `view` and `doc` must not be used past this point.
    manager->CloseDocuments(true);
    widgets::test::DispatchPending();
  }
}

// Asks the view as the menu would, with an update event for the command's id, and reads the answer
// from the event; no menu has to be opened.
bool SaveEnabled(CMsgView* view) {
  wxUpdateUIEvent update(33030);
  view->ProcessEvent(update);
  return update.GetEnabled();
}

TEST_F(SaveListWindows, CommandIsOffForTheMonthlyViewAndBelowTheOperatorsLevel) {
  CMsgView* day = OpenFilled(ID_FILE_ONE_DAY, 0, "20260302.msg");
  ASSERT_NE(day, nullptr);
  EXPECT_TRUE(SaveEnabled(day));
  // Changes the type of the open document in place: the state is worked out at each request, not
  // once when the view opens.
  day->Document()->m_nViewType = 2;
  EXPECT_FALSE(SaveEnabled(day));
  // Back to a type that can be saved, so only the operator's level can turn the command off below.
  day->Document()->m_nViewType = 0;
  // A copy with one member replaced, so the rest of the context stays as the fixture set it.
  EventViewContext context = GetEventViewContext();
  // -1 tells "never asked" from a real access byte.
  int askedFor = -1;
  context.operatorHasLevel = [&askedFor](int accessByte) {
    askedFor = accessByte;
    return false;
  };
  SetEventViewContext(context);
  EXPECT_FALSE(SaveEnabled(day));
  // A disabled command alone would not show which right was asked for; the recorded byte does.
  EXPECT_EQ(askedFor, 28);
}

}  // namespace
}  // namespace vigil::test
