#pragma once
// The printed floor plan: the background picture and the objects' symbols as the plan
// view shows them (labels are not printed), 50 units in from the page's corner, scaled
// to fit the page. One page.
#include <wx/print.h>

namespace vigil {

class CClientView;

class PlanPrintout : public wxPrintout {
 public:
  explicit PlanPrintout(CClientView& view);

  bool OnPrintPage(int page) override;
  bool HasPage(int page) override { return page == 1; }
  void GetPageInfo(int* minPage, int* maxPage, int* selectedFrom, int* selectedTo) override;

 private:
  CClientView& m_view;
};

// The print command of a plan window: the print dialog, then the page.
void PrintPlan(CClientView& view);

}  // namespace vigil
