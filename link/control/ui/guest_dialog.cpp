/*
 * Keeps a window listing the guests now inside, one row per occupied slot. GuestEnter and
 * GuestExit update the stored slots first and the rows after, while the details button turns the
 * rows shown into a text file and opens it. Stored slots and visible rows can differ, since the
 * Delete key removes rows only. Write failures of the slot file and the report file pass through
 * NoteWrite, each with its own flag, so a lasting failure does not raise a box for every guest.
 */
#include "link/control/ui/guest_dialog.h"

#include "link/control/ui/guest_labels.h"
#include <wx/button.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include "link/control/guest_placement.h"
#include "link/control/guest_report.h"
#include "link/control/ole_date.h"
#include "platform/message_box.h"
#include "platform/system_error.h"
#include "resources/string_table.h"
#include "widgets/shell_open.h"

namespace vigil {

namespace {

// The zero padding makes text order equal number order: "00009" sorts before "00010". AddGuestRow
// relies on this.
wxString SlotText(int slot) { return wxString::Format("%05d", slot); }

ScreenRect ToScreen(const wxRect& r) { return {r.x, r.y, r.width, r.height}; }

double OleNow(const wxDateTime& now) {
  double date = 0;
  OleDateFromTime(now, date);
  return date;
}

}  // namespace

// The wx parent is null, so the owner serves only to place the window and does not destroy it
// along with itself.
CDlgGuest::CDlgGuest(wxWindow* owner, GuestMonitorContext context)
    : wxDialog(nullptr, IDD, LoadResString(IDS_TITLE), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_context(std::move(context)) {
  m_list = new wxListCtrl(this, IDC_LIST, wxDefaultPosition, wxSize(240, 320),
                          wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
  // The font is set before the window is fitted to its contents. When the file gives none, the
  // list keeps its default.
  wxFont listFont;
  if (m_context.readListFont && m_context.readListFont(m_context.dataFolder + "UserFont.dat", listFont))
    m_list->SetFont(listFont);
  m_list->AppendColumn(LoadResString(IDS_GUEST_INDEX), wxLIST_FORMAT_CENTRE, 70);
  m_list->AppendColumn(LoadResString(IDS_GUEST_TIME), wxLIST_FORMAT_LEFT, 150);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(m_list, 1, wxEXPAND | wxALL, 8);
  top->Add(new wxButton(this, IDC_DETAILS, LoadResString(IDS_GUEST_DETAILS)), 0,
           wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizerAndFit(top);

  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnDetails(); }, IDC_DETAILS);
  m_list->Bind(wxEVT_LIST_KEY_DOWN, &CDlgGuest::OnListKey, this);
  // Escape and the close box end the window: the owner is told, then it goes.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE)
      Close();
    else
      event.Skip();
  });
  // The owner is told before Destroy so that it can drop its pointer. Destroy deletes the object,
  // so the window must be created with new.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    if (m_context.closed) m_context.closed();
    Destroy();
  });

  wxString error;
  // NoteWrite takes the error by reference, so it sees the text that the call in its first
  // argument has filled in.
  NoteWrite(m_slots.Open(m_context.dataFolder + "GuestSta.dat", m_context.now(), error), m_slotsFailing,
            error);
  RefreshGuestList();
  PlaceWindow(owner);
}

void CDlgGuest::ReportError(const wxString& error) {
  MessageBox(error, wxString(), MB_OK | MB_ICONERROR);
}

// Reports only the change from working to failing. Fail, fail, success, fail gives two boxes: at
// the first and at the last failure.
void CDlgGuest::NoteWrite(bool written, bool& failing, const wxString& error) {
  if (!written && !failing) ReportError(error);
  failing = !written;
}

void CDlgGuest::RefreshGuestList() {
  for (int slot = 0; slot < kGuestSlots; ++slot) {
    if (m_slots.Inside(slot))
      AddGuestRow(slot);
    else
      RemoveGuestRow(slot);
  }
}

// Scans the whole list for the slot and remembers the place after the last smaller text. With
// 00003 and 00007 listed, 00005 goes in at row 1.
void CDlgGuest::AddGuestRow(int slot) {
  const wxString text = SlotText(slot);
  long at = 0;
  for (long row = 0; row < m_list->GetItemCount(); ++row) {
    const wxString shown = m_list->GetItemText(row);
    if (shown == text) return;  // listed already: its time stays as shown
    if (shown < text) at = row + 1;
  }
  const wxDateTime entry = m_slots.EntryTime(slot);
  const long row = m_list->InsertItem(at, text);
  // An entry time that is not valid shows as a fixed placeholder.
  m_list->SetItem(row, 1, entry.IsValid() ? entry.Format("%H:%M:%S") : wxString("-1:-1:-1"));
}

void CDlgGuest::RemoveGuestRow(int slot) {
  const long row = m_list->FindItem(-1, SlotText(slot));
  if (row != wxNOT_FOUND) m_list->DeleteItem(row);
}

void CDlgGuest::GuestEnter(int slot) {
  if (slot < 0 || slot >= kGuestSlots) return;
  wxString error;
  NoteWrite(m_slots.Enter(slot, m_context.now(), error), m_slotsFailing, error);
  AddGuestRow(slot);
}

// The report line is made and appended while the slot still holds its entry time; only then is the
// slot given up. A failed report write does not stop the exit.
void CDlgGuest::GuestExit(int slot) {
  if (slot < 0 || slot >= kGuestSlots) return;
  const wxDateTime now = m_context.now();
  const GuestSlotRecord& record = m_slots.Record(slot);
  const wxString line = GuestReportLine(slot, m_context.userName(slot), m_slots.EntryTime(slot),
                                        now, GuestTimeInside(record.entryTime, OleNow(now)));
  wxString error;
  NoteWrite(AppendGuestReport(m_context.dataFolder + "GuestReport.txt", line, error), m_reportFailing, error);
  error.clear();
  NoteWrite(m_slots.Exit(slot, error), m_slotsFailing, error);
  // Does nothing if the operator has already hidden the row.
  RemoveGuestRow(slot);
}

std::vector<wxString> CDlgGuest::RowSlots() const {
  std::vector<wxString> rows;
  for (long row = 0; row < m_list->GetItemCount(); ++row) rows.push_back(m_list->GetItemText(row));
  return rows;
}

// Works from the rows, so guests hidden with the Delete key are left out of the file. The current
// time is taken once, so all stays are measured to the same moment.
bool CDlgGuest::WriteDetails() {
  const double now = OleNow(m_context.now());
  std::vector<wxString> lines;
  for (const wxString& text : RowSlots()) {
    long slot = 0;
    if (!text.ToLong(&slot) || slot < 0 || slot >= kGuestSlots) continue;
    const int s = static_cast<int>(slot);
    lines.push_back(GuestListLine(s, m_context.userName(s), m_slots.EntryTime(s),
                                  GuestTimeInside(m_slots.Record(s).entryTime, now)));
  }
  wxString error;
  if (WriteGuestList(GuestListPath(), lines, error)) return true;
  ReportError(error);
  return false;
}

// The list is shown in the operator's text editor; when none can be started the box
// gives the system's reason, captioned with the command line ("Guest.txt" stays).
void CDlgGuest::OnDetails() {
  if (!WriteDetails()) return;
  int error = 0;
  if (!widgets::OpenInTextEditor(GuestListPath(), &error))
    ShowSystemErrorMessage(error, widgets::TextEditorCommandLine(GuestListPath()));
}

// The Delete key hides the selected rows; the guests stay inside and come back at the
// next opening.
void CDlgGuest::OnListKey(wxListEvent& event) {
  if (event.GetKeyCode() != WXK_DELETE) {
    event.Skip();
    return;
  }
  // Runs from the last row up, because deleting a row shifts those below it.
  for (long row = m_list->GetItemCount() - 1; row >= 0; --row) {
    if (m_list->GetItemState(row, wxLIST_STATE_SELECTED)) m_list->DeleteItem(row);
  }
}

// Uses the display that holds the owner, or the first display when none is found. A minimised
// owner counts as not shown, and without an owner the work area stands in for its rectangle.
void CDlgGuest::PlaceWindow(wxWindow* owner) {
  const int index = wxDisplay::GetFromWindow(owner ? owner : this);
  const wxRect work =
      wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
  const bool ownerShown =
      owner && owner->IsShown() &&
      !(owner->IsTopLevel() && static_cast<wxTopLevelWindow*>(owner)->IsIconized());
  const wxSize size = GetSize();
  const ScreenPoint p = GuestWindowPosition(ToScreen(owner ? owner->GetScreenRect() : work),
                                            ownerShown, ToScreen(work), size.x, size.y);
  Move(p.x, p.y);
}

}  // namespace vigil
