/*
 * Sends each message box to the installed sink, or to standard error when none is set. The sink is
 * shared by all threads and guarded by g_sinkMutex. Both answer functions look at the button bits
 * of the style alone, so icon bits do not change the result.
 */
#include "platform/message_box.h"

#include <cstdio>
#include <mutex>

namespace vigil {
namespace {

std::mutex g_sinkMutex;
MessageSink g_sink;

void WriteToStandardError(const MessageRequest& request) {
  std::fprintf(stderr, "%s%s%s\n", request.caption.utf8_str().data(),
               request.caption.empty() ? "" : ": ", request.text.utf8_str().data());
}

int DefaultSink(const MessageRequest& request) {
  WriteToStandardError(request);
  return FirstButtonAnswer(request.style);
}

}  // namespace

int FirstButtonAnswer(unsigned style) {
  switch (style & MB_BUTTON_MASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDYES;
    case MB_RETRYCANCEL:
      return IDRETRY;
    case MB_ABORTRETRYIGNORE:
      return IDABORT;
    default:
      return IDOK;
  }
}

// Style 0x24 masks to 4, MB_YESNO: closed it gives IDCANCEL, although the box has no such button,
// while FirstButtonAnswer gives IDYES.
int ClosedBoxAnswer(unsigned style) {
  switch (style & MB_BUTTON_MASK) {
    case MB_OK:
      return IDOK;
    case MB_ABORTRETRYIGNORE:
      return IDABORT;
    default:
      return IDCANCEL;
  }
}

int ReportAsClosedOnStandardError(const MessageRequest& request) {
  WriteToStandardError(request);
  return ClosedBoxAnswer(request.style);
}

MessageSink SetMessageSink(MessageSink sink) {
  std::lock_guard<std::mutex> lock(g_sinkMutex);
  MessageSink previous = std::move(g_sink);
  g_sink = std::move(sink);
  return previous;
}

int MessageBox(const wxString& text, const wxString& caption, unsigned style) {
  MessageSink sink;
  {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    // The copy lets the sink run without the lock, so a box that waits long blocks no other
    // thread, and a sink may itself call MessageBox or SetMessageSink.
    sink = g_sink;
  }
  MessageRequest request{text, caption, style};
  return sink ? sink(request) : DefaultSink(request);
}

int AfxMessageBox(const wxString& text, unsigned style) {
  return MessageBox(text, wxString(), style);
}

}  // namespace vigil
