#include "test_window_manager.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace vigil::test {

namespace {

// Windows vanish while they are looked at; such errors are not the test's concern.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

bool g_redirectRefused = false;
int NoteRedirectRefused(Display*, XErrorEvent* error) {
  if (error->error_code == BadAccess) g_redirectRefused = true;
  return 0;
}

// The UTF-8 title of `window`.
std::string TitleOf(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024,
                         False, XInternAtom(display, "UTF8_STRING", False), &type, &format,
                         &count, &after, &data) == Success &&
      data) {
    title.assign(reinterpret_cast<const char*>(data), count);
    XFree(data);
    return title;
  }
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name) {
    title = name;
    XFree(name);
  }
  return title;
}

// The top-level window titled `title`, or None.
Window FindTitled(Display* display, const std::string& title) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  Window found = None;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    return None;
  for (unsigned i = 0; i < count && found == None; ++i)
    if (TitleOf(display, children[i]) == title) found = children[i];
  if (children) XFree(children);
  return found;
}

// The WM_STATE of `window` (NormalState, IconicState), or WithdrawnState without one.
long WmState(Display* display, Window window) {
  const Atom atom = XInternAtom(display, "WM_STATE", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long state = WithdrawnState;
  if (XGetWindowProperty(display, window, atom, 0, 2, False, atom, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    if (count >= 1 && format == 32) state = reinterpret_cast<const long*>(data)[0];
    XFree(data);
  }
  return state;
}

// Whether `window` asks to come up minimised (WM_HINTS initial_state).
bool StartsIconic(Display* display, Window window) {
  XWMHints* hints = XGetWMHints(display, window);
  const bool iconic = hints && (hints->flags & StateHint) && hints->initial_state == IconicState;
  if (hints) XFree(hints);
  return iconic;
}

// What a title bar's close button has the window manager send: WM_DELETE_WINDOW.
bool SendCloseRequest(Display* display, const std::string& title) {
  const Window window = FindTitled(display, title);
  if (window == None) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
  return true;
}

}  // namespace

TestWindowManager::TestWindowManager() {
  XInitThreads();
  m_managing = XOpenDisplay(nullptr);
  m_asking = XOpenDisplay(nullptr);
  if (!m_managing || !m_asking) return;
  XSetErrorHandler(NoteRedirectRefused);
  XSelectInput(m_managing, DefaultRootWindow(m_managing),
               SubstructureRedirectMask | SubstructureNotifyMask);
  XSync(m_managing, False);
  const bool refused = g_redirectRefused;
  XSetErrorHandler(IgnoreXError);
  if (refused || ::pipe2(m_stop, O_CLOEXEC) != 0) return;
  m_thread = std::thread([this] { Manage(); });
}

TestWindowManager::~TestWindowManager() {
  bool managingInUse = false;
  if (m_thread.joinable()) {
    const char byte = 0;
    if (::write(m_stop[1], &byte, 1) == 1) {
      m_thread.join();
    } else {
      // The thread cannot be told to stop: it keeps its connection.
      m_thread.detach();
      managingInUse = true;
    }
  }
  for (int fd : m_stop)
    if (fd >= 0 && !managingInUse) ::close(fd);
  if (m_asking) XCloseDisplay(m_asking);
  if (m_managing && !managingInUse) XCloseDisplay(m_managing);
}

void TestWindowManager::Manage() {
  pollfd fds[2] = {{ConnectionNumber(m_managing), POLLIN, 0}, {m_stop[0], POLLIN, 0}};
  for (;;) {
    while (XPending(m_managing) > 0) {
      XEvent event;
      XNextEvent(m_managing, &event);
      OnEvent(event);
    }
    XFlush(m_managing);
    if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
    if (fds[1].revents) return;
  }
}

void TestWindowManager::OnEvent(XEvent& event) {
  switch (event.type) {
    case MapRequest: {
      // A window that comes out of the withdrawn state comes up as its hints ask: one
      // that asks to start minimised is only marked iconic. Mapping an iconic window
      // restores it.
      const Window window = event.xmaprequest.window;
      if (WmState(m_managing, window) == WithdrawnState && StartsIconic(m_managing, window)) {
        SetState(window, IconicState);
        break;
      }
      XMapWindow(m_managing, window);
      SetState(window, NormalState);
      break;
    }
    case ConfigureRequest: {
      const XConfigureRequestEvent& request = event.xconfigurerequest;
      XWindowChanges changes{request.x, request.y, request.width, request.height,
                             request.border_width, request.above, request.detail};
      XConfigureWindow(m_managing, request.window, static_cast<unsigned>(request.value_mask),
                       &changes);
      break;
    }
    case ClientMessage:
      if (event.xclient.message_type == XInternAtom(m_managing, "WM_CHANGE_STATE", False) &&
          event.xclient.data.l[0] == IconicState) {
        m_iconifiedByUs.insert(event.xclient.window);
        XUnmapWindow(m_managing, event.xclient.window);
        SetState(event.xclient.window, IconicState);
      }
      break;
    case UnmapNotify: {
      const Window window = event.xunmap.window;
      // The unmap this manager made for an iconify; any other (the program's own, or
      // the synthetic one that announces a withdrawal) withdraws the window.
      if (!event.xunmap.send_event && m_iconifiedByUs.erase(window) > 0) break;
      m_iconifiedByUs.erase(window);
      XDeleteProperty(m_managing, window, XInternAtom(m_managing, "WM_STATE", False));
      break;
    }
    default:
      break;
  }
}

void TestWindowManager::SetState(Window window, long state) {
  const Atom atom = XInternAtom(m_managing, "WM_STATE", False);
  const long data[2] = {state, None};
  XChangeProperty(m_managing, window, atom, atom, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data), 2);
}

TestWindowManager::WindowId TestWindowManager::FindWindow(const std::string& title) {
  return FindTitled(m_asking, title);
}

TestWindowManager::State TestWindowManager::StateOf(const std::string& title) {
  const Window window = FindWindow(title);
  if (window == None) return State::kNoWindow;
  switch (WmState(m_asking, window)) {
    case NormalState: return State::kNormal;
    case IconicState: return State::kIconic;
    default: return State::kWithdrawn;
  }
}

bool TestWindowManager::Close(const std::string& title) { return SendCloseRequest(m_asking, title); }

bool TestWindowManager::Restore(const std::string& title) {
  const Window window = FindWindow(title);
  if (window == None) return false;
  // Redirected to the manager as a map request, as a task bar's request would be.
  XMapWindow(m_asking, window);
  XFlush(m_asking);
  return true;
}

bool TestWindowManager::Iconify(const std::string& title) {
  const Window window = FindWindow(title);
  if (window == None) return false;
  // The request a title bar's button makes: WM_CHANGE_STATE to the root window.
  const bool sent = XIconifyWindow(m_asking, window, DefaultScreen(m_asking)) != 0;
  XFlush(m_asking);
  return sent;
}

bool AskToClose(const std::string& title) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XSetErrorHandler(IgnoreXError);
  const bool sent = SendCloseRequest(display, title);
  XCloseDisplay(display);
  return sent;
}

}  // namespace vigil::test
