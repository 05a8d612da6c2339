#pragma once
// Remembers which of the program's other top-level windows (a dialog, a tool window)
// was active last, so that the main window can bring it to the front with itself.
#include <wx/eventfilter.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

namespace vigil {

class LastActivePopup : public wxEventFilter {
 public:
  // Watches the activations of every top-level window except `owner`.
  explicit LastActivePopup(const wxTopLevelWindow& owner);
  ~LastActivePopup() override;
  LastActivePopup(const LastActivePopup&) = delete;
  LastActivePopup& operator=(const LastActivePopup&) = delete;

  // The window active last, while it is shown; else none.
  wxTopLevelWindow* Find() const;

  int FilterEvent(wxEvent& event) override;

 private:
  const wxTopLevelWindow& m_owner;
  wxWeakRef<wxTopLevelWindow> m_last;
};

}  // namespace vigil
