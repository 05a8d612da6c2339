#include "link/floorplan/ui/plan_printout.h"

#include "link/floorplan/ui/client_doc.h"
#include "link/floorplan/ui/client_view.h"
#include "platform/message_box.h"

namespace vigil {

namespace {
constexpr int kMargin = 50;
}  // namespace

PlanPrintout::PlanPrintout(CClientView& view)
    : wxPrintout(view.GetDocument() ? view.GetDocument()->GetUserReadableName() : wxString()), m_view(view) {}

void PlanPrintout::GetPageInfo(int* minPage, int* maxPage, int* selectedFrom, int* selectedTo) {
  *minPage = *maxPage = *selectedFrom = *selectedTo = 1;
}

bool PlanPrintout::OnPrintPage(int) {
  wxDC* dc = GetDC();
  if (!dc) return false;
  const wxSize plan = m_view.DrawnSize();
  FitThisSizeToPage(wxSize(plan.x + 2 * kMargin, plan.y + 2 * kMargin));
  OffsetLogicalOrigin(kMargin, kMargin);
  m_view.DrawForPrint(*dc);
  return true;
}

void PrintPlan(CClientView& view) {
  wxPrinter printer;
  PlanPrintout printout(view);
  if (!printer.Print(view.GetFrame(), &printout, true) && wxPrinter::GetLastError() == wxPRINTER_ERROR)
    AfxMessageBox("The floor plan could not be printed.", MB_OK | MB_ICONWARNING);
}

}  // namespace vigil
