#pragma once
// The messages of today's list itself (a lost or returned database, a read that fails,
// a picture mark not written) never hold the list: those raised while a tick reads are
// kept and shown once the list's timer runs again, each at most once at a time, so the
// list reads on while a message waits for the operator and a later tick cannot stack a
// second box for the same fact. A message that asks a question is shown at once, as
// before.
#include "platform/message_box.h"

#include <wx/event.h>
#include <wx/string.h>

#include <memory>
#include <set>
#include <vector>

namespace vigil {

class LiveNotices {
 public:
  // Keeps the plain messages (an OK button only) raised while it lives.
  class Capture {
   public:
    explicit Capture(LiveNotices& notices);
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

   private:
    MessageSink m_previous;
  };

  // Adds a message of the list's own.
  void Add(const wxString& text, unsigned style);
  // Shows the kept messages after the current event, through `handler`; a message whose
  // text is already waiting for the operator is dropped.
  void ShowLater(wxEvtHandler& handler);
  bool Empty() const { return m_kept.empty(); }

 private:
  std::vector<MessageRequest> m_kept;
  // The texts queued or open, shared with the queued calls, which may outlive the list.
  std::shared_ptr<std::set<wxString>> m_open = std::make_shared<std::set<wxString>>();
};

}  // namespace vigil
