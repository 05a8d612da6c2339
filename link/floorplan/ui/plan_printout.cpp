#include "link/floorplan/ui/plan_printout.h"

#include "link/floorplan/ui/client_doc.h"
#include "link/floorplan/ui/client_view.h"
#include "platform/beep.h"
#include "platform/message_box.h"
#include "shell/frame/print_settings.h"

#include <wx/mdi.h>

namespace vigil {

namespace {

constexpr int kMargin = 50;

// The window the print dialog and the preview belong to: the main window rather than the
// plan's frame, which is a page of the main window's document area.
wxWindow* Owner(CClientView& view) {
  wxWindow* frame = view.GetFrame();
  if (auto* child = wxDynamicCast(frame, wxMDIChildFrame)) return child->GetMDIParent();
  return frame;
}

}  // namespace

PlanPrintout::PlanPrintout(CClientView& view)
    : wxPrintout(view.GetDocument() ? view.GetDocument()->GetUserReadableName() : wxString()), m_view(view) {}

void PlanPrintout::GetPageInfo(int* minPage, int* maxPage, int* selectedFrom, int* selectedTo) {
  *minPage = *maxPage = *selectedFrom = *selectedTo = 1;
}

bool PlanPrintout::OnPrintPage(int) {
  wxDC* dc = GetDC();
  if (!dc) return false;
  Beep(1000, 100);  // the plan's size is taken for the page
  const wxSize plan = m_view.DrawnSize();
  FitThisSizeToPage(wxSize(plan.x + 2 * kMargin, plan.y + 2 * kMargin));
  OffsetLogicalOrigin(kMargin, kMargin);
  m_view.DrawForPrint(*dc);
  return true;
}

void PrintPlan(CClientView& view) {
  wxPrintDialogData data(SharedPrintData());
  wxPrinter printer(&data);
  PlanPrintout printout(view);
  if (printer.Print(Owner(view), &printout, true)) {
    // The printer and paper chosen in the print dialog are the next print's.
    SharedPrintData() = printer.GetPrintDialogData().GetPrintData();
    return;
  }
  if (wxPrinter::GetLastError() == wxPRINTER_ERROR)
    AfxMessageBox("The floor plan could not be printed.", MB_OK | MB_ICONWARNING);
}

wxFrame* PreviewPlan(CClientView& view) {
  wxPrintDialogData data(SharedPrintData());
  auto* preview = new wxPrintPreview(new PlanPrintout(view), new PlanPrintout(view), &data);
  if (!preview->IsOk()) {
    delete preview;
    AfxMessageBox("The print preview could not be made.", MB_OK | MB_ICONWARNING);
    return nullptr;
  }
  const wxString title = view.GetDocument() ? view.GetDocument()->GetUserReadableName() : wxString();
  auto* frame = new wxPreviewFrame(preview, Owner(view), title);
  frame->Initialize();
  frame->Show();
  return frame;
}

}  // namespace vigil
