// Printing event lists into files: the number of pages the rows fill (a PostScript
// printer writing a file), and a printed page of a day list turned into a PDF (ps2pdf)
// and read back with pdftotext.
#include "../../../widgets/gui_test_support.h"
#include "eventlog/report/ui/view_printing.h"
#include "eventlog/ui/event_list_ctrl.h"
#include "report_windows_fixture.h"
#include "platform/profile.h"
#include "shell/frame/command_ids.h"

#include <wx/generic/printps.h>
#include <wx/print.h>

#include <cstdio>
#include <cstdlib>

namespace vigil::test {
namespace {

using widgets::test::WaitUntil;

// A4: 2970 tenths of a millimetre less the top and bottom margins.
constexpr int kA4PrintHeight = 2970 - 2 * kPrintMargin;

wxPrintDialogData FileData(const std::string& path) {
  wxPrintData data;
  data.SetPaperId(wxPAPER_A4);
  data.SetPrintMode(wxPRINT_MODE_FILE);
  data.SetFilename(wxString::FromUTF8(path));
  return wxPrintDialogData(data);
}

size_t PostScriptPages(const std::string& file) {
  const std::string text = ReadFileBytes(file);
  size_t pages = 0;
  for (size_t at = text.find("%%Page:"); at != std::string::npos; at = text.find("%%Page:", at + 1)) ++pages;
  return pages;
}

TEST(EventListPrinting, TheRowsFillWholePagesOfTenLines) {
  struct Case {
    int rows;
    size_t pages;
  };
  const Case cases[] = {{19, 2}, {20, 2}, {21, 3}, {1, 1}};
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    EventRowTable rows;
    for (int r = 0; r < c.rows; ++r) {
      EventRow row;
      row.SetText(0, wxString::Format("row %d", r));
      rows.InsertRow(rows.Count(), std::move(row));
    }
    EventListPrintSource source;
    source.title = "ONE DAY";
    source.columnTitles = {"No."};
    source.columnWidths = {400};
    source.rows = &rows;
    // Twelve lines a page: ten rows below the header's two.
    source.lineHeight = kA4PrintHeight / 12;
    const std::string path = dir.File(wxString::Format("rows%d.ps", c.rows).utf8_string());
    wxPrintDialogData data = FileData(path);
    wxPostScriptPrinter printer(&data);
    ASSERT_EQ(PrintEventList(printer, nullptr, source, false), PrintOutcome::kPrinted);
    EXPECT_EQ(PostScriptPages(path), c.pages);
  }
}

TEST(EventListPrinting, AnEmptyListPrintsNothing) {
  TempDir dir;
  EventRowTable rows;
  EventListPrintSource source;
  source.rows = &rows;
  wxPrintDialogData data = FileData(dir.File("empty.ps"));
  wxPostScriptPrinter printer(&data);
  EXPECT_EQ(PrintEventList(printer, nullptr, source, false), PrintOutcome::kNothingToPrint);
  EXPECT_FALSE(wxFileExists(wxString::FromUTF8(dir.File("empty.ps"))));
}

// The text of the PostScript file `ps` as pdftotext reads it from its PDF.
std::string PdfText(const std::string& ps, const std::string& pdf) {
  const std::string convert = "ps2pdf '" + ps + "' '" + pdf + "'";
  if (std::system(convert.c_str()) != 0) return "ps2pdf failed";
  const std::string command = "pdftotext -layout '" + pdf + "' -";
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return text;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  pclose(pipe);
  return text;
}

TEST_F(ReportWindows, APrintedDayListReadsBackFromItsPdf) {
  AppProfile().WriteProfileInt("Settings", "CheckLine1", 1);
  AppProfile().WriteProfileString("Settings", "TitleLine1", "Vigil Test Site");
  ASSERT_TRUE(RunReportCommand(Commands("20260302.msg"), ID_FILE_ONE_DAY));
  CMsgView* view = ViewOf(0);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(WaitUntil([view] { return view->m_bFilled == 1; }));
  ASSERT_GT(view->Rows().Count(), 0u);
  const std::string ps = dir.File("day.ps");
  wxPrintDialogData data = FileData(ps);
  wxPostScriptPrinter printer(&data);
  ASSERT_EQ(PrintView(*view, printer, false), PrintOutcome::kPrinted);
  const std::string text = PdfText(ps, dir.File("day.pdf"));
  EXPECT_NE(text.find("Vigil Test Site"), std::string::npos) << text;
  // The PostScript printer's standard fonts have no CJK glyphs, so only the Latin texts
  // of the page are checked: the title line, the rows and the page number.
  EXPECT_NE(text.find("Alice"), std::string::npos) << text;
  EXPECT_NE(text.find(view->Rows().Text(0, 0).utf8_string()), std::string::npos) << text;
  EXPECT_NE(text.find("01 / 01"), std::string::npos) << text;
}

}  // namespace
}  // namespace vigil::test
