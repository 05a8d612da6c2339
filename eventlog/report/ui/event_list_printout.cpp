#include "eventlog/report/ui/event_list_printout.h"

#include "platform/message_box.h"

#include <wx/dc.h>

#include <algorithm>

namespace vigil {

namespace {

const wxColour kRuleColour(120, 120, 120);
constexpr int kHeaderLines = 2;
// The first title line sets its characters this much further apart.
constexpr int kTitleLine1Spacing = 5;

int SpacedTextWidth(wxDC& dc, const wxString& text, int extra) {
  return dc.GetTextExtent(text).x + extra * int(text.empty() ? 0 : text.length() - 1);
}

// Draws `text` with `extra` more between its characters: each one where it stands in
// the text drawn whole, moved by the spacing before it.
void DrawSpacedText(wxDC& dc, const wxString& text, int x, int y, int extra) {
  for (size_t i = 0; i < text.length(); ++i)
    dc.DrawText(wxString(text[i]), x + dc.GetTextExtent(text.Left(i)).x + extra * int(i), y);
}

void DottedRule(wxDC& dc, int x1, int x2, int y) {
  dc.SetPen(wxPen(kRuleColour, 1, wxPENSTYLE_DOT));
  dc.DrawLine(x1, y, x2, y);
}

}  // namespace

EventListPrintout::EventListPrintout(EventListPrintSource source)
    : wxPrintout(source.title), m_src(std::move(source)) {}

wxSize EventListPrintout::ScaleToTenthsOfMillimetre(wxDC& dc) {
  int widthPixels = 0, heightPixels = 0, widthMM = 0, heightMM = 0;
  GetPageSizePixels(&widthPixels, &heightPixels);
  GetPageSizeMM(&widthMM, &heightMM);
  const wxSize page(std::max(widthMM, 1) * 10, std::max(heightMM, 1) * 10);
  int dcWidth = 0, dcHeight = 0;
  dc.GetSize(&dcWidth, &dcHeight);
  // The DC may be smaller than the page (a preview); the page is fitted to it.
  const double scale = std::min(double(dcWidth > 0 ? dcWidth : widthPixels) / page.x,
                                double(dcHeight > 0 ? dcHeight : heightPixels) / page.y);
  dc.SetUserScale(scale, scale);
  return page;
}

void EventListPrintout::OnPreparePrinting() {
  int widthMM = 0, heightMM = 0;
  GetPageSizeMM(&widthMM, &heightMM);
  const int printHeight = heightMM * 10 - 2 * kPrintMargin;
  m_linesPerPage = PrintLinesPerPage(printHeight, m_src.lineHeight);
  m_pageCount = PrintPageCount(m_src.rows ? int(m_src.rows->Count()) : 0, m_linesPerPage);
  m_bPrepared = true;
}

void EventListPrintout::OnBeginPrinting() {
  m_userBatch.emplace(m_src.users);
  if (m_src.rows) m_readPass.emplace(*m_src.rows);
  wxPrintout::OnBeginPrinting();
}

void EventListPrintout::OnEndPrinting() {
  wxPrintout::OnEndPrinting();
  m_readPass.reset();
  m_userBatch.reset();
}

void EventListPrintout::GetPageInfo(int* minPage, int* maxPage, int* fromPage, int* toPage) {
  // A print without the dialog asks for the pages before the page's size is known: a
  // page holds at least one row, so the rows bound them, and the print stops after the
  // last page there is.
  const int pages = m_bPrepared ? m_pageCount : (m_src.rows ? int(m_src.rows->Count()) : 0);
  *minPage = *fromPage = pages > 0 ? 1 : 0;
  *maxPage = *toPage = pages;
}

bool EventListPrintout::HasPage(int page) { return page >= 1 && page <= m_pageCount; }

void EventListPrintout::PrintPageHeader(wxDC& dc, const wxSize& page, int pageNumber) {
  const int top = kPrintMargin;
  const int line = m_src.lineHeight;
  const int right = page.x - kPrintMargin;
  const PrintHeaderSettings& h = m_src.header;
  if (h.checkLine2 && !h.titleLine2.empty()) {
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(h.titleLine2, right - dc.GetTextExtent(h.titleLine2).x, top / 2);
  }
  if (h.checkLine1 && !h.titleLine1.empty()) {
    const wxFont previous = dc.GetFont();
    wxFont bold = previous;
    if (previous.GetNumericWeight() < 700) bold.SetNumericWeight(previous.GetNumericWeight() + 200);
    bold.SetPixelSize(wxSize(0, previous.GetPixelSize().y * 13 / 10));
    dc.SetFont(bold);
    DrawSpacedText(dc, h.titleLine1, (page.x - SpacedTextWidth(dc, h.titleLine1, kTitleLine1Spacing)) / 2, top,
                   kTitleLine1Spacing);
    dc.SetFont(previous);
  }
  if (h.checkTime) {
    const wxString clock = PrintHeaderClock(h, m_src.now);
    dc.DrawText(clock, right - dc.GetTextExtent(clock).x, top);
  }
  dc.SetTextForeground(*wxRED);
  dc.DrawText(m_src.title, kPrintMargin, top);
  dc.SetTextForeground(*wxBLUE);
  int x = kPrintMargin;
  for (size_t c = 0; c < m_src.columnTitles.size() && c < m_src.columnWidths.size(); ++c) {
    dc.DrawText(m_src.columnTitles[c], x, top + line);
    x += m_src.columnWidths[c];
  }
  DottedRule(dc, kPrintMargin, right, top + line);
  DottedRule(dc, kPrintMargin, right, top + 2 * line);
  DottedRule(dc, kPrintMargin, right, page.y - kPrintMargin - 1);
  dc.SetTextForeground(kRuleColour);
  const wxString folio = wxString::Format("%02d / %02d", pageNumber, m_pageCount);
  dc.DrawText(folio, right - dc.GetTextExtent(folio).x, page.y - kPrintMargin);
  dc.SetTextForeground(*wxBLACK);
}

bool EventListPrintout::OnPrintPage(int page) {
  wxDC* dc = GetDC();
  if (!dc || !m_src.rows || !HasPage(page)) return false;
  const wxSize size = ScaleToTenthsOfMillimetre(*dc);
  wxFont font = m_src.font.IsOk() ? m_src.font : *wxNORMAL_FONT;
  font.SetPixelSize(wxSize(0, std::max(m_src.lineHeight * 7 / 10, 1)));
  dc->SetFont(font);
  dc->SetBackgroundMode(wxTRANSPARENT);
  PrintPageHeader(*dc, size, page);
  const int right = size.x - kPrintMargin;
  const size_t first = size_t(page - 1) * size_t(m_linesPerPage);
  const size_t end = std::min(first + size_t(m_linesPerPage), m_src.rows->Count());
  int y = kPrintMargin + kHeaderLines * m_src.lineHeight;
  for (size_t row = first; row < end; ++row) {
    int x = kPrintMargin;
    // The row's texts are made for the print alone.
    m_src.rows->ReadRow(row, m_row);
    for (size_t c = 0; c < m_src.columnWidths.size(); ++c) {
      const wxString& text = m_row.Text(int(c));
      if (!text.empty()) dc->DrawText(text, x, y);
      x += m_src.columnWidths[c];
    }
    y += m_src.lineHeight;
    DottedRule(*dc, kPrintMargin, right, y - 1);
  }
  dc->SetPen(*wxBLACK_PEN);
  return true;
}

PrintOutcome PrintEventList(wxPrinterBase& printer, wxWindow* parent, EventListPrintSource source, bool prompt) {
  if (!source.rows || source.rows->Count() == 0) return PrintOutcome::kNothingToPrint;
  if (!prompt) {
    // Without the dialog nobody chooses the pages: every page, which are never more
    // than the rows (the printout stops after its last page).
    wxPrintDialogData& pages = printer.GetPrintDialogData();
    pages.SetFromPage(1);
    pages.SetToPage(int(source.rows->Count()));
  }
  EventListPrintout printout(std::move(source));
  if (printer.Print(parent, &printout, prompt)) return PrintOutcome::kPrinted;
  if (wxPrinterBase::GetLastError() == wxPRINTER_CANCELLED) return PrintOutcome::kCancelled;
  AfxMessageBox("No printer found!", MB_ICONERROR);
  return PrintOutcome::kFailed;
}

}  // namespace vigil
