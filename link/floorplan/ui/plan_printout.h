#pragma once
// The printed floor plan: the background picture and the objects' symbols as the plan
// view shows them (labels are not printed), 50 units in from the page's corner, scaled
// to fit the page. One page; a short low beep (1,000 Hz, 100 ms) as it is printed.
#include <wx/print.h>

class wxFrame;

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

// The print commands of a plan window, on the program's printer set-up: print (the print
// dialog, then the page) and print preview (the toolkit's preview window, from which the
// page can be printed too). The
// preview draws through the view: the view closes it when it closes itself.
void PrintPlan(CClientView& view);
// The preview's window; none after a message when no preview could be made.
wxFrame* PreviewPlan(CClientView& view);

}  // namespace vigil
