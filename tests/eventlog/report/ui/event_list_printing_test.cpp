// Printing event lists into files: the number of pages the rows fill (a PostScript
// printer writing a file), and a printed page of a day list turned into a PDF (ps2pdf)
// and read back with pdftotext.
#include "../../../widgets/gui_test_support.h"
#include "eventlog/report/ui/view_printing.h"
#include "eventlog/ui/event_list_ctrl.h"
#include "report_windows_fixture.h"
#include "platform/profile.h"
#include "shell/frame/command_ids.h"

#include <wx/dcmemory.h>
#include <wx/generic/printps.h>
#include <wx/print.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace vigil::test {
namespace {

using widgets::test::SaveScreenshot;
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

// The leftmost and rightmost columns of black ink (not the red title or the blue
// column titles) in rows `top` to `bottom` of `image`; {-1, -1} without any.
std::pair<int, int> BlackInk(const wxImage& image, int top, int bottom) {
  std::pair<int, int> ink{-1, -1};
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
      if (r >= 160 || std::abs(r - g) > 30 || std::abs(g - b) > 30) continue;
      if (ink.first < 0 || x < ink.first) ink.first = x;
      ink.second = std::max(ink.second, x);
    }
  return ink;
}

// The first title line is printed centred, bolder and 1.3 times as high as the list
// font, its characters 5 units further apart than the font sets them: its ink is
// 5 units wider for each gap between characters than the same text drawn whole.
TEST(EventListPrinting, TheFirstTitleLineSpacesItsCharacters) {
  const wxString line1 = "Vigil Test Site";
  EventRowTable rows;
  EventRow row;
  row.SetText(0, "row");
  rows.InsertRow(0, std::move(row));
  EventListPrintSource source;
  source.title = "ONE DAY";
  source.columnTitles = {"No."};
  source.columnWidths = {400};
  source.rows = &rows;
  source.lineHeight = 80;
  source.font = wxFont(wxFontInfo().FaceName("DejaVu Sans"));
  source.header.checkLine1 = 1;
  source.header.titleLine1 = line1;
  // A page of A4 drawn one pixel to the tenth of a millimetre.
  wxBitmap page(2100, 2970, 24);
  wxMemoryDC dc(page);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  EventListPrintout printout(source);
  printout.SetDC(&dc);
  printout.SetPageSizeMM(210, 297);
  printout.SetPageSizePixels(2100, 2970);
  printout.OnPreparePrinting();
  printout.OnBeginPrinting();
  ASSERT_TRUE(printout.OnPrintPage(1));
  printout.OnEndPrinting();
  dc.SelectObject(wxNullBitmap);
  const wxImage printed = page.ConvertToImage();
  const std::pair<int, int> spaced = BlackInk(printed, kPrintMargin, kPrintMargin + source.lineHeight - 2);
  ASSERT_GE(spaced.first, 0) << "no first title line";

  // The same text drawn whole in the title line's font: the list font at the row's
  // size, bolder and 1.3 times as high.
  wxBitmap whole(2100, 200, 24);
  wxMemoryDC wholeDc(whole);
  wholeDc.SetBackground(*wxWHITE_BRUSH);
  wholeDc.Clear();
  wxFont listFont = source.font;
  listFont.SetPixelSize(wxSize(0, source.lineHeight * 7 / 10));
  wholeDc.SetFont(listFont);
  wxFont font = wholeDc.GetFont();
  font.SetNumericWeight(font.GetNumericWeight() + 200);
  font.SetPixelSize(wxSize(0, wholeDc.GetFont().GetPixelSize().y * 13 / 10));
  wholeDc.SetFont(font);
  wholeDc.SetTextForeground(*wxBLACK);
  wholeDc.DrawText(line1, 100, 10);
  wholeDc.SelectObject(wxNullBitmap);
  const std::pair<int, int> plain = BlackInk(whole.ConvertToImage(), 0, 200);
  ASSERT_GE(plain.first, 0);

  const int gaps = int(line1.length()) - 1;
  EXPECT_NEAR((spaced.second - spaced.first) - (plain.second - plain.first), 5 * gaps, 2);
  // Centred across the page.
  EXPECT_NEAR(spaced.first + spaced.second, 2100, 6);
  SaveScreenshot(wxBitmap(printed.GetSubImage(wxRect(0, 0, 2100, 400))), "report-print-title-line");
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
  // The title line's characters are set apart: pdftotext may read blanks between them.
  std::string letters;
  for (char ch : text)
    if (ch != ' ') letters += ch;
  EXPECT_NE(letters.find("VigilTestSite"), std::string::npos) << text;
  // The PostScript printer's standard fonts have no CJK glyphs, so only the Latin texts
  // of the page are checked: the title line, the rows and the page number.
  EXPECT_NE(text.find("Alice"), std::string::npos) << text;
  EXPECT_NE(text.find(view->Rows().Text(0, 0).utf8_string()), std::string::npos) << text;
  EXPECT_NE(text.find("01 / 01"), std::string::npos) << text;
}

}  // namespace
}  // namespace vigil::test
