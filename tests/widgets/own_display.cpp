/*
 * Acts on the X server through a connection separate from the toolkit's, so a test can send input
 * or read the screen while the toolkit handles no events. Pointer and key input goes through the
 * XTest library loaded at run time, while close requests and property reads first ask the toolkit
 * for the window's X id. The calls that send finish with XSync, so the server has processed the
 * requests on return. A missing display, library or function is reported as false or an empty
 * result.
 */
#include "own_display.h"

#include <dlfcn.h>

#include <X11/Xlib.h>

#include <wx/window.h>

namespace vigil::widgets::test {

namespace {

// The test extension's calls, reached by name (its headers are not installed).
using FakeMotion = int (*)(Display*, int screen, int x, int y, unsigned long delay);
using FakeButton = int (*)(Display*, unsigned int button, Bool press, unsigned long delay);
using FakeKey = int (*)(Display*, unsigned int keycode, Bool press, unsigned long delay);

// The toolkit's calls that give a window's X window, reached by name.
using WidgetWindow = void* (*)(void* widget);
using WindowXid = unsigned long (*)(void* window);

}  // namespace

// A null name takes the display from the DISPLAY variable. Either member may end up null without
// an error here, which is why the methods test them before use.
OwnDisplay::OwnDisplay() : m_display(XOpenDisplay(nullptr)), m_xtest(dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL)) {}

OwnDisplay::~OwnDisplay() {
  // The connection closes before the library is unloaded, because an X extension library may have
  // hooked its own code into the closing of the display.
  if (m_display) XCloseDisplay(m_display);
  if (m_xtest) dlclose(m_xtest);
}

wxImage OwnDisplay::Picture(const wxRect& rect) { return m_display ? ReadScreen(m_display, rect) : wxImage(); }

bool OwnDisplay::Click(const wxPoint& at) { return Clicks(at, 1); }

bool OwnDisplay::DoubleClick(const wxPoint& at) { return Clicks(at, 2); }

// A count of 2 sends one motion, then press, release, press, release with no delay, and stops at
// the first call that fails.
bool OwnDisplay::Clicks(const wxPoint& at, int count) {
  if (!m_display || !m_xtest) return false;
  const auto motion = reinterpret_cast<FakeMotion>(dlsym(m_xtest, "XTestFakeMotionEvent"));
  const auto button = reinterpret_cast<FakeButton>(dlsym(m_xtest, "XTestFakeButtonEvent"));
  if (!motion || !button) return false;
  // Screen -1 means the screen the pointer is on.
  bool sent = motion(m_display, -1, at.x, at.y, 0);
  for (int i = 0; i < count && sent; ++i) sent = button(m_display, 1, True, 0) && button(m_display, 1, False, 0);
  // Without this the requests could stay in Xlib's buffer; False keeps events already queued.
  XSync(m_display, False);
  return sent;
}

bool OwnDisplay::MovePointer(const wxPoint& at) {
  if (!m_display || !m_xtest) return false;
  const auto motion = reinterpret_cast<FakeMotion>(dlsym(m_xtest, "XTestFakeMotionEvent"));
  if (!motion) return false;
  const bool sent = motion(m_display, -1, at.x, at.y, 0);
  XSync(m_display, False);
  return sent;
}

bool OwnDisplay::PressKey(const char* key) {
  if (!m_display || !m_xtest) return false;
  const auto fake = reinterpret_cast<FakeKey>(dlsym(m_xtest, "XTestFakeKeyEvent"));
  const KeySym symbol = XStringToKeysym(key);
  // Code 0 covers both an unknown key name and a symbol that no key on this keyboard carries.
  const unsigned int code = symbol == NoSymbol ? 0 : XKeysymToKeycode(m_display, symbol);
  if (!fake || code == 0) return false;
  const bool sent = fake(m_display, code, True, 0) && fake(m_display, code, False, 0);
  XSync(m_display, False);
  return sent;
}

bool OwnDisplay::AskToClose(wxWindow* window) {
  const auto widgetWindow = reinterpret_cast<WidgetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
  const auto xid = reinterpret_cast<WindowXid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
  if (!m_display || !widgetWindow || !xid || !window->GetHandle()) return false;
  void* gdkWindow = widgetWindow(window->GetHandle());
  // A widget has no window until it is realized.
  if (!gdkWindow) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = xid(gdkWindow);
  event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // Success means that the request was sent, not that the window has closed; its close handler may
  // still veto.
  const bool sent = XSendEvent(m_display, event.xclient.window, False, NoEventMask, &event) != 0;
  XSync(m_display, False);
  return sent;
}

std::vector<long> OwnDisplay::Property(wxWindow* window, const char* name) {
  const auto widgetWindow = reinterpret_cast<WidgetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
  const auto xid = reinterpret_cast<WindowXid>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
  if (!m_display || !widgetWindow || !xid || !window->GetHandle()) return {};
  void* gdkWindow = widgetWindow(window->GetHandle());
  if (!gdkWindow) return {};
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> items;
  // A property that does not exist also returns 0, but with format 0, so the format test leaves
  // the list empty. At most 1024 items are read.
  if (XGetWindowProperty(m_display, xid(gdkWindow), XInternAtom(m_display, name, False), 0, 1024, False,
                         AnyPropertyType, &type, &format, &count, &after, &data) == 0 &&
      data && format == 32) {
    const long* values = reinterpret_cast<const long*>(data);  // Xlib gives 32-bit items as longs
    items.assign(values, values + count);
  }
  if (data) XFree(data);
  return items;
}

std::string OwnDisplay::AtomName(long atom) {
  if (!m_display) return {};
  char* name = XGetAtomName(m_display, static_cast<Atom>(atom));
  std::string text = name ? name : "";
  if (name) XFree(name);
  return text;
}

}  // namespace vigil::widgets::test
