/*
 * Gathers what a list window shows into a print source and sends it to a printer or to a preview
 * window. Each path goes through PrintSourceOf, which takes the title, font and column layout but
 * only points at the view's rows, so a source must not be used after the view is gone. The
 * program's shared printer set-up is copied before use and is changed only after a completed
 * print.
 */
#include "eventlog/report/ui/view_printing.h"

#include "eventlog/ui/event_list_ctrl.h"
#include "eventlog/ui/event_view_context.h"
#include "eventlog/ui/msg_doc.h"
#include "eventlog/ui/msg_view.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "shell/frame/print_settings.h"

#include <wx/mdi.h>

namespace vigil {

namespace {

// The window that the preview belongs to: the main window rather than the view's frame,
// which is a page of the main window's document area.
wxWindow* PreviewOwner(const CMsgView& view) {
  wxWindow* frame = view.GetFrame();
  if (auto* child = wxDynamicCast(frame, wxMDIChildFrame)) return child->GetMDIParent();
  return frame;
}

}  // namespace

EventListPrintSource PrintSourceOf(const CMsgView& view) {
  EventListPrintSource source;
  source.title = view.Document() ? view.Document()->GetTitle() : wxString();
  source.rows = &view.Rows();
  source.header = LoadPrintHeaderSettings(AppProfile());
  source.now = wxDateTime::Now();
  source.users = GetEventViewContext().lookup;
  if (EventListCtrl* list = view.List()) {
    source.font = list->GetFont();
    wxRect row;
    // An empty list has no row to measure, so lineHeight then keeps the source's default.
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

PrintOutcome PrintView(const CMsgView& view, wxPrinterBase& printer, bool prompt) {
  return PrintEventList(printer, view.GetFrame(), PrintSourceOf(view), prompt);
}

PrintOutcome PrintViewOnSetUpPrinter(const CMsgView& view, bool prompt) {
  wxPrintDialogData data(SharedPrintData());
  wxPrinter printer(&data);
  const PrintOutcome outcome = PrintView(view, printer, prompt);
  // Any outcome but kPrinted leaves the shared set-up as it was.
  if (outcome == PrintOutcome::kPrinted) SharedPrintData() = printer.GetPrintDialogData().GetPrintData();
  return outcome;
}

wxFrame* PreviewView(const CMsgView& view) {
  if (view.Rows().Count() == 0) return nullptr;
  wxPrintDialogData data(SharedPrintData());
  // The preview makes a page as it is shown: its rows read their users one at a time.
  EventListPrintSource shown = PrintSourceOf(view);
  shown.users = nullptr;
  // The first printout draws the pages on screen; the second, which keeps the user lookup, serves
  // the preview's print button. The preview owns both, so deleting it below frees them too.
  auto* preview = new wxPrintPreview(new EventListPrintout(shown), new EventListPrintout(PrintSourceOf(view)), &data);
  const wxString title = shown.title;
  if (!preview->IsOk()) {
    delete preview;
    AfxMessageBox("The print preview could not be made.", MB_OK | MB_ICONWARNING);
    return nullptr;
  }
  auto* frame = new wxPreviewFrame(preview, PreviewOwner(view), title);
  // Initialize builds the frame's canvas and control bar, so it has to come before Show.
  frame->Initialize();
  frame->Show();
  return frame;
}

}  // namespace vigil
