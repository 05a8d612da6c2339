/*
 * Diverts OK-only messages raised during a tick into m_kept, then queues their boxes, with m_open
 * holding each text until its box has closed.
 */
#include "eventlog/ui/live_notices.h"

#include <cstdio>
#include <thread>

namespace vigil {

LiveNotices::Capture::Capture(LiveNotices& notices) {
  // Only the list's own thread is held by its tick: other threads' messages and
  // questions go on as before.
  m_previous = SetMessageSink([&notices, this, thread = std::this_thread::get_id()](const MessageRequest& request) {
    if ((request.style & MB_BUTTON_MASK) == MB_OK && std::this_thread::get_id() == thread) {
      notices.m_kept.push_back(request);
      return int(IDOK);
    }
    // Questions need an answer now, so they go to the earlier sink, or without one to stderr.
    if (m_previous) return m_previous(request);
    std::fprintf(stderr, "%s\n", static_cast<const char*>(request.text.utf8_str()));
    return FirstButtonAnswer(request.style);
  });
}

// Nested captures must end in reverse order, since each puts back the sink it found.
LiveNotices::Capture::~Capture() { SetMessageSink(m_previous); }

void LiveNotices::Add(const wxString& text, unsigned style) { m_kept.push_back({text, wxString(), style}); }

void LiveNotices::ShowLater(wxEvtHandler& handler) {
  for (MessageRequest& request : m_kept) {
    if (!m_open->insert(request.text).second) continue;
    handler.CallAfter([open = m_open, request] {
      MessageBox(request.text, request.caption, request.style);
      open->erase(request.text);
    });
  }
  m_kept.clear();
}

}  // namespace vigil
