// The print commands of the event windows in real windows over the test month, printing
// into PostScript files through the toolkit's own dialogs: a monthly view prints every
// open monthly view after one print dialog (nothing after a cancelled one, an empty list
// passed over), the search list prints nothing, the direct print asks nothing, the print
// preview shows the pages and goes with its window, and the print set-up's paper and
// orientation are the ones printed with.
#include "../../../widgets/gui_test_support.h"
#include "file_print_factory.h"
#include "platform/profile.h"
#include "report_windows_fixture.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/print_settings.h"
#include "shell/frame/ui/print_setup_dialog.h"

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/generic/prntdlgg.h>
#include <wx/paper.h>
#include <wx/print.h>
#include <wx/radiobox.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>

#include <algorithm>

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::DispatchPending;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;
using widgets::test::WaitUntil;

bool Command(wxEvtHandler& target, int id) {
  wxCommandEvent command(wxEVT_MENU, id);
  return target.ProcessEvent(command);
}

size_t Pages(const std::string& file) {
  const std::string text = ReadFileBytes(file);
  size_t pages = 0;
  for (size_t at = text.find("%%Page:"); at != std::string::npos; at = text.find("%%Page:", at + 1)) ++pages;
  return pages;
}

class PrintCommands : public ReportWindows {
 protected:
  // The monthly windows of Ann, Ben, Cat, Dan and Alice, filled.
  std::vector<CMsgView*> OpenMonthlyViews() {
    std::vector<CMsgView*> views;
    if (!RunReportCommand(Commands("MonRep.xlsx"), ID_FILE_MONTHLY_REPORT)) return views;
    if (!WaitUntil([] { return !MonthWorkbookUnderWay(); })) return views;
    for (CMsgDoc* doc : Docs()) {
      auto* view = wxDynamicCast(doc->GetFirstView(), CMsgView);
      if (view && WaitUntil([view] { return view->m_bFilled == 1; }) && view->Rows().Count() > 0)
        views.push_back(view);
    }
    return views;
  }

  FilePrinting printing{dir.Path()};
};

TEST_F(PrintCommands, AMonthlyViewPrintsEveryOpenMonthlyViewAfterOneDialog) {
  std::vector<CMsgView*> monthly = OpenMonthlyViews();
  ASSERT_EQ(monthly.size(), 5u);
  // An empty monthly list among them: a user range that ends before it starts.
  AppProfile().WriteProfileInt("Settings", "CardStart", 60000);
  AppProfile().WriteProfileInt("Settings", "CardEnd", 60000);
  reportMode = 2;
  ASSERT_NE(eventLog->CreateDocument(wxString::FromUTF8(month.folder), wxDOC_SILENT), nullptr);
  CMsgView* empty = ViewOf(2);
  ASSERT_TRUE(WaitUntil([empty] { return empty->m_bFilled == 1; }));
  ASSERT_EQ(empty->Rows().Count(), 0u);
  // A one-day list is not part of the batch.
  ASSERT_NE(OpenFilled(ID_FILE_ONE_DAY, 0, "20260302.msg"), nullptr);

  int dialogs = 0;
  OnEveryDialog confirm([&dialogs](wxDialog* shown) {
    ++dialogs;
    EXPECT_NE(dynamic_cast<wxGenericPrintDialog*>(shown), nullptr);
    shown->EndModal(wxID_OK);
  });
  reportMode = -1;
  ASSERT_TRUE(Command(*monthly[2], ID_PRINT));
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(printing.Log().prompted, (std::vector<bool>{true, false, false, false, false}));
  ASSERT_EQ(printing.Log().files.size(), 5u);
  for (const std::string& file : printing.Log().files) EXPECT_GE(Pages(file), 1u) << file;
  EXPECT_EQ(monthly[2]->m_bPrintCancelled, 0);
  for (CMsgView* view : monthly) EXPECT_EQ(view->m_bBatchPrint, 0);
  EXPECT_EQ(reportMode, 2);
}

TEST_F(PrintCommands, ACancelledDialogPrintsNoMonthlyView) {
  std::vector<CMsgView*> monthly = OpenMonthlyViews();
  ASSERT_EQ(monthly.size(), 5u);
  {
    OnEveryDialog cancel([](wxDialog* shown) { shown->EndModal(wxID_CANCEL); });
    ASSERT_TRUE(Command(*monthly[0], ID_PRINT));
  }
  EXPECT_EQ(printing.Log().prompted, std::vector<bool>{true});
  EXPECT_TRUE(printing.Log().files.empty());
  EXPECT_EQ(monthly[0]->m_bPrintCancelled, 1);
  // With only one monthly view open, nothing follows its print.
  for (size_t i = 1; i < monthly.size(); ++i) monthly[i]->GetDocument()->DeleteAllViews();
  DispatchPending();
  OnEveryDialog confirm([](wxDialog* shown) { shown->EndModal(wxID_OK); });
  ASSERT_TRUE(Command(*monthly[0], ID_PRINT));
  EXPECT_EQ(printing.Log().prompted, (std::vector<bool>{true, true}));
  EXPECT_EQ(printing.Log().files.size(), 1u);
}

TEST_F(PrintCommands, TheSearchListPrintsNothingAndTheDirectPrintAsksNothing) {
  OnEveryDialog confirm([](wxDialog* shown) { shown->EndModal(wxID_OK); });
  CMsgView* search = OpenFilled(ID_FILE_SEARCH_REPORT, 5, "");
  ASSERT_NE(search, nullptr);
  ASSERT_GT(search->Rows().Count(), 0u);
  ASSERT_TRUE(Command(*search, ID_PRINT));
  EXPECT_TRUE(printing.Log().prompted.empty());

  CMsgView* day = OpenFilled(ID_FILE_ONE_DAY, 0, "20260302.msg");
  ASSERT_NE(day, nullptr);
  ASSERT_TRUE(Command(*day, ID_PRINT));
  ASSERT_TRUE(Command(*day, ID_FILE_PRINT_DIRECT));
  EXPECT_EQ(printing.Log().prompted, (std::vector<bool>{true, false}));
  ASSERT_EQ(printing.Log().files.size(), 2u);
  EXPECT_EQ(Pages(printing.Log().files[0]), 1u);
  EXPECT_EQ(Pages(printing.Log().files[1]), 1u) << ReadFileBytes(printing.Log().files[1]).substr(0, 600);
}

TEST_F(PrintCommands, ThePreviewShowsTheListsPagesAndClosesWithItsWindow) {
  CMsgView* day = OpenFilled(ID_FILE_ONE_DAY, 0, "20260302.msg");
  ASSERT_NE(day, nullptr);
  // The window's file menu offers the preview beside the print command.
  wxMenuBar* bar = day->GetFrame() ? static_cast<wxFrame*>(day->GetFrame())->GetMenuBar() : nullptr;
  ASSERT_NE(bar, nullptr);
  EXPECT_NE(bar->FindItem(ID_FILE_PRINT_PREVIEW), nullptr);
  EXPECT_NE(bar->FindItem(ID_PRINT), nullptr);

  ASSERT_TRUE(Command(*day, ID_FILE_PRINT_PREVIEW));
  wxPreviewFrame* preview = nullptr;
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* found = dynamic_cast<wxPreviewFrame*>(window)) preview = found;
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->GetTitle(), day->GetDocument()->GetTitle());
  wxPreviewCanvas* canvas = nullptr;
  for (wxWindow* child : preview->GetChildren())
    if (auto* found = dynamic_cast<wxPreviewCanvas*>(child)) canvas = found;
  ASSERT_NE(canvas, nullptr);
  // The toolkit draws the page after the canvas's first paint: the document's title in
  // red and the column titles in blue on the white page.
  const auto pagePixels = [canvas](bool red) {
    const wxImage shown = CaptureWindow(canvas).ConvertToImage();
    int count = 0;
    for (int y = 0; y < shown.GetHeight(); ++y)
      for (int x = 0; x < shown.GetWidth(); ++x) {
        const int r = shown.GetRed(x, y), g = shown.GetGreen(x, y), b = shown.GetBlue(x, y);
        count += red ? r - std::max(g, b) > 40 : b - std::max(r, g) > 40;
      }
    return count;
  };
  ASSERT_TRUE(WaitForPaint({canvas}));
  EXPECT_TRUE(WaitUntil([&] { return pagePixels(true) > 5 && pagePixels(false) > 20; }))
      << pagePixels(true) << " red, " << pagePixels(false) << " blue";
  ASSERT_NE(preview->GetStatusBar(), nullptr);
  EXPECT_EQ(preview->GetStatusBar()->GetStatusText(), "Page 1 of 1");
  SaveScreenshot(CaptureWindow(preview), "report-print-preview");
  EXPECT_TRUE(printing.Log().files.empty()) << "a preview prints nothing";

  wxWeakRef<wxPreviewFrame> open(preview);
  manager->CloseDocuments(true);
  EXPECT_TRUE(WaitUntil([&open] {
    wxTheApp->ProcessIdle();
    return !open;
  }));
}

TEST_F(PrintCommands, ThePrintSetUpsPaperAndOrientationAreTheOnesPrintedWith) {
  bool shown = false;
  {
    OnEveryDialog setUp([&shown](wxDialog* dialog) {
      auto* page = dynamic_cast<wxGenericPageSetupDialog*>(dialog);
      ASSERT_NE(page, nullptr);
      shown = true;
      page->m_orientationRadioBox->SetSelection(1);  // landscape
      const int a5 = page->m_paperTypeChoice->FindString(wxThePrintPaperDatabase->ConvertIdToName(wxPAPER_A5));
      ASSERT_NE(a5, wxNOT_FOUND);
      page->m_paperTypeChoice->SetSelection(a5);
      ASSERT_TRUE(WaitForPaint({dialog}));
      SaveScreenshot(CaptureWindow(dialog), "print-setup");
      ClickOk(dialog);
    });
    EXPECT_TRUE(RunPrintSetup(parent));
  }
  ASSERT_TRUE(shown);
  EXPECT_EQ(SharedPrintData().GetOrientation(), wxLANDSCAPE);
  EXPECT_EQ(SharedPrintData().GetPaperId(), wxPAPER_A5);

  // A cancelled set-up keeps the choice.
  {
    OnEveryDialog cancel([](wxDialog* dialog) { dialog->EndModal(wxID_CANCEL); });
    EXPECT_FALSE(RunPrintSetup(parent));
  }
  EXPECT_EQ(SharedPrintData().GetPaperId(), wxPAPER_A5);

  CMsgView* day = OpenFilled(ID_FILE_ONE_DAY, 0, "20260302.msg");
  ASSERT_NE(day, nullptr);
  ASSERT_TRUE(Command(*day, ID_FILE_PRINT_DIRECT));
  ASSERT_EQ(printing.Log().files.size(), 1u);
  EXPECT_EQ(printing.Log().setups[0].GetPaperId(), wxPAPER_A5);
  EXPECT_EQ(Pages(printing.Log().files[0]), 1u);
  const std::string page = ReadFileBytes(printing.Log().files[0]);
  EXPECT_NE(page.find("%%Orientation: Landscape"), std::string::npos) << page.substr(0, 400);
}

}  // namespace
}  // namespace vigil::test
