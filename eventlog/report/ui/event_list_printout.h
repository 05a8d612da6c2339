#pragma once
// The printout of an event or report list: on every page the header (the first title
// line centred, bolder, larger and its characters spaced, the date and time, the second title line, the document's title in red,
// the column titles in blue, dotted rules and "page / pages" at the foot), then as many
// rows as the page holds, each followed by a dotted rule. Lengths are tenths of a
// millimetre; the list's row height and column widths are taken over as such units.
#include "eventlog/decode/event_lookup.h"
#include "eventlog/decode/event_row_table.h"
#include "eventlog/report/print_layout.h"

#include <wx/font.h>
#include <wx/print.h>

#include <optional>
#include <vector>

namespace vigil {

struct EventListPrintSource {
  wxString title;  // the document's title
  std::vector<wxString> columnTitles;
  std::vector<int> columnWidths;
  const EventRowTable* rows = nullptr;
  wxFont font;          // the list font
  int lineHeight = 40;  // the list's row height
  PrintHeaderSettings header;
  wxDateTime now;
  // Where set, the users of the printed rows are read together while the list prints
  // (a preview, which makes a page at a time as it is shown, leaves it unset).
  EventLookup* users = nullptr;
};

class EventListPrintout : public wxPrintout {
 public:
  explicit EventListPrintout(EventListPrintSource source);

  void OnPreparePrinting() override;
  void OnBeginPrinting() override;
  void OnEndPrinting() override;
  void GetPageInfo(int* minPage, int* maxPage, int* fromPage, int* toPage) override;
  bool HasPage(int page) override;
  bool OnPrintPage(int page) override;

  int LinesPerPage() const { return m_linesPerPage; }
  int PageCount() const { return m_pageCount; }

 private:
  // Sets the DC's scale to tenths of a millimetre; the page's size in them.
  wxSize ScaleToTenthsOfMillimetre(wxDC& dc);
  void PrintPageHeader(wxDC& dc, const wxSize& page, int pageNumber);

  EventListPrintSource m_src;
  int m_linesPerPage = 1;
  int m_pageCount = 0;
  bool m_bPrepared = false;
  // While the list prints: its users read together, its rows made in one read pass.
  std::optional<UserBatch> m_userBatch;
  std::optional<EventRowTable::ReadPass> m_readPass;
  EventRow m_row;  // the row being printed
};

enum class PrintOutcome {
  kPrinted,
  kNothingToPrint,  // an empty list: no dialog, no page
  kCancelled,       // the operator cancelled the print dialog
  kFailed,          // no printer, or the print failed (reported)
};

// Prints the list on `printer` (with its dialog when `prompt`).
PrintOutcome PrintEventList(wxPrinterBase& printer, wxWindow* parent, EventListPrintSource source, bool prompt);

}  // namespace vigil
