#pragma once
// The modeless "Inside Area Guest" window: the guests inside the area, one row per slot
// with its entry time, kept in "GuestSta.dat" across openings and restarts; each exit
// logged in "GuestReport.txt"; the details button writes "Guest.txt" and opens it. The
// list shows its rows in the event lists' font ("UserFont.dat") when that file is there.
#include <wx/datetime.h>
#include <wx/dialog.h>
#include <wx/font.h>

#include <cstdint>
#include <functional>

#include "link/control/guest_slots.h"

class wxListCtrl;
class wxListEvent;

namespace vigil {

struct GuestMonitorContext {
  wxString dataFolder;                            // ends in "/"
  std::function<wxString(int address)> userName;  // empty when the user cannot be read
  // Reads the event lists' font file at `path` from its start into `font`; false when
  // the file cannot be opened (the list then keeps the window's font).
  std::function<bool(const wxString& path, wxFont& font)> readListFont;
  std::function<wxDateTime()> now = [] { return wxDateTime::Now(); };
  std::function<void()> closed;  // the window was closed (then destroyed)
};

class CDlgGuest : public wxDialog {
 public:
  enum { IDD = 1718, IDC_LIST = 1956, IDC_DETAILS = 2040 };
  // The window's title in the string table.
  static constexpr uint32_t IDS_TITLE = 10363;

  // Creates the window (not yet shown), loads or resets "GuestSta.dat" and fills the list.
  CDlgGuest(wxWindow* owner, GuestMonitorContext context);

  // A guest came in or went out (slots 200 and above are ignored).
  void GuestEnter(int slot);
  void GuestExit(int slot);
  // Writes "Guest.txt" from the rows shown; false after an error box.
  bool WriteDetails();
  // Writes the details and opens them with the desktop's viewer.
  void OnDetails();

  // The rows' slot texts, in display order.
  std::vector<wxString> RowSlots() const;
  wxString GuestListPath() const { return m_context.dataFolder + "Guest.txt"; }

 private:
  void RefreshGuestList();
  void AddGuestRow(int slot);
  void RemoveGuestRow(int slot);
  void PlaceWindow(wxWindow* owner);
  void OnListKey(wxListEvent& event);
  void ReportError(const wxString& error);
  // A write of "GuestSta.dat" or "GuestReport.txt" that failed or went through: a
  // failure is told once, and again only after that file has been written since.
  void NoteWrite(bool written, bool& failing, const wxString& error);

  GuestMonitorContext m_context;
  GuestSlots m_slots;
  bool m_slotsFailing = false, m_reportFailing = false;
  wxListCtrl* m_list = nullptr;
};

}  // namespace vigil
