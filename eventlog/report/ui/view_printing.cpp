#include "eventlog/report/ui/view_printing.h"

#include "eventlog/ui/event_list_ctrl.h"
#include "eventlog/ui/msg_doc.h"
#include "eventlog/ui/msg_view.h"
#include "platform/profile.h"

namespace vigil {

EventListPrintSource PrintSourceOf(const CMsgView& view) {
  EventListPrintSource source;
  source.title = view.Document() ? view.Document()->GetTitle() : wxString();
  source.rows = &view.Rows();
  source.header = LoadPrintHeaderSettings(AppProfile());
  source.now = wxDateTime::Now();
  if (EventListCtrl* list = view.List()) {
    source.font = list->GetFont();
    wxRect row;
    if (list->GetItemCount() > 0 && list->GetItemRect(0, row)) source.lineHeight = row.height;
    for (int c = 0; c < list->GetColumnCount(); ++c) {
      wxListItem column;
      column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH);
      list->GetColumn(c, column);
      source.columnTitles.push_back(column.GetText());
      source.columnWidths.push_back(list->GetColumnWidth(c));
    }
  }
  return source;
}

bool PrintView(const CMsgView& view, wxPrinterBase& printer, bool prompt) {
  return PrintEventList(printer, view.GetFrame(), PrintSourceOf(view), prompt);
}

}  // namespace vigil
