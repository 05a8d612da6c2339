// A minimal desktop clipboard manager for the tests, on the display of $DISPLAY. It owns
// CLIPBOARD_MANAGER; when a program asks it to keep the clipboard (SAVE_TARGETS), it
// fetches the clipboard's UTF-8 text and confirms, and once the window of that program
// is gone it owns CLIPBOARD itself and serves the text. It reports on its output:
//   ready                          it owns CLIPBOARD_MANAGER
//   store <targets> <n>            a program asked it to keep the clipboard ("all" or
//                                  the target names asked for); n bytes were fetched
//   serving                        the asking program's window is gone; it serves CLIPBOARD
// It ends when its input closes.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

Display* g_display = nullptr;
Window g_window = 0;
Atom g_clipboard, g_manager, g_saveTargets, g_targets, g_utf8, g_property;

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// The names of the ATOM list in `property` of `window`, or "all" when none was given.
std::string TargetNames(Window window, Atom property) {
  if (property == None) return "all";
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string names;
  if (XGetWindowProperty(g_display, window, property, 0, 1024, False, XA_ATOM, &type, &format, &count,
                         &after, &data) == Success && data) {
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) {
      char* name = XGetAtomName(g_display, atoms[i]);
      names += (names.empty() ? "" : ",") + std::string(name ? name : "?");
      if (name) XFree(name);
    }
    XFree(data);
  }
  return names.empty() ? "none" : names;
}

// Waits for the next event of the display, or for the input to close (false).
bool NextEvent(XEvent& event) {
  while (!XPending(g_display)) {
    pollfd fds[2] = {{ConnectionNumber(g_display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) {
      char c;
      if (read(STDIN_FILENO, &c, 1) <= 0) return false;
    }
  }
  XNextEvent(g_display, &event);
  return true;
}

// Fetches the clipboard's UTF-8 text from its owner; empty when it gives none.
std::string FetchText() {
  XConvertSelection(g_display, g_clipboard, g_utf8, g_property, g_window, CurrentTime);
  XEvent event;
  while (NextEvent(event)) {
    if (event.type != SelectionNotify || event.xselection.selection != g_clipboard) continue;
    if (event.xselection.property == None) return {};
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(g_display, g_window, g_property, 0, 1 << 24, True, AnyPropertyType, &type,
                           &format, &count, &after, &data) == Success && data) {
      text.assign(reinterpret_cast<const char*>(data), count);
      XFree(data);
    }
    return text;
  }
  return {};
}

void Answer(const XSelectionRequestEvent& request, Atom property) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = property;
  reply.xselection.time = request.time;
  XSendEvent(g_display, request.requestor, False, NoEventMask, &reply);
  XFlush(g_display);
}

// A window that is gone by the time it is named is no reason to stop.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main() {
  g_display = XOpenDisplay(nullptr);
  if (!g_display) return 1;
  XSetErrorHandler(&IgnoreError);
  g_window = XCreateSimpleWindow(g_display, DefaultRootWindow(g_display), 0, 0, 1, 1, 0, 0, 0);
  g_clipboard = XInternAtom(g_display, "CLIPBOARD", False);
  g_manager = XInternAtom(g_display, "CLIPBOARD_MANAGER", False);
  g_saveTargets = XInternAtom(g_display, "SAVE_TARGETS", False);
  g_targets = XInternAtom(g_display, "TARGETS", False);
  g_utf8 = XInternAtom(g_display, "UTF8_STRING", False);
  g_property = XInternAtom(g_display, "VIGIL_KEPT", False);
  XSetSelectionOwner(g_display, g_manager, g_window, CurrentTime);
  if (XGetSelectionOwner(g_display, g_manager) != g_window) return 1;
  Say("ready");

  std::string kept;
  Window keptFrom = None;
  XEvent event;
  while (NextEvent(event)) {
    if (event.type == DestroyNotify && event.xdestroywindow.window == keptFrom) {
      keptFrom = None;
      XSetSelectionOwner(g_display, g_clipboard, g_window, CurrentTime);
      XFlush(g_display);
      Say("serving");
      continue;
    }
    if (event.type != SelectionRequest) continue;
    const XSelectionRequestEvent& request = event.xselectionrequest;
    if (request.selection == g_manager && request.target == g_saveTargets) {
      const std::string targets = TargetNames(request.requestor, request.property);
      kept = FetchText();
      keptFrom = request.requestor;
      XSelectInput(g_display, keptFrom, StructureNotifyMask);
      Answer(request, request.property);
      Say("store " + targets + " " + std::to_string(kept.size()));
    } else if (request.selection == g_clipboard && request.target == g_targets) {
      const Atom offered[] = {g_targets, g_utf8};
      XChangeProperty(g_display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 2);
      Answer(request, request.property);
    } else if (request.selection == g_clipboard && request.target == g_utf8) {
      XChangeProperty(g_display, request.requestor, request.property, g_utf8, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(kept.data()), static_cast<int>(kept.size()));
      Answer(request, request.property);
    } else {
      Answer(request, None);
    }
  }
  XCloseDisplay(g_display);
  return 0;
}
